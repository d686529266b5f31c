// Splitting preprocessed script text into tokens. The preprocessor's line
// markers are followed, so every token knows its original file and line.
#ifndef TESMAR_RC_LEXER_H
#define TESMAR_RC_LEXER_H

#include <cstdint>
#include <string>
#include <vector>

#include "rc_error.h"

enum RcTokenKind {
    RcTokenEnd,
    RcTokenNumber,
    RcTokenString,  // text holds the decoded bytes
    RcTokenIdent,
    RcTokenPunct,  // text holds the one character
};

struct RcToken {
    RcTokenKind kind = RcTokenEnd;
    std::string text;
    int64_t number = 0;
    SourcePos pos;
};

// Ends with one RcTokenEnd. `files` receives each file named by a line
// marker, once, in order of first appearance. Throws RcError.
std::vector<RcToken> RcTokenize(const std::string &text, const std::string &inputName,
                                std::vector<std::string> *files);

#endif
