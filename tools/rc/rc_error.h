// Where a token came from, and the one kind of failure the compiler reports:
// a message tied to a place in an original (not preprocessed) file.
#ifndef TESMAR_RC_ERROR_H
#define TESMAR_RC_ERROR_H

#include <stdexcept>
#include <string>

struct SourcePos {
    std::string file;
    int line = 0;
};

struct RcError : std::runtime_error {
    SourcePos pos;
    RcError(const SourcePos &p, const std::string &message) : std::runtime_error(message), pos(p) {}
};

// "file:line: error: message", the form editors and build logs recognise.
std::string RcErrorText(const RcError &e);

#endif
