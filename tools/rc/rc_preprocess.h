// Running the C preprocessor over a script, keeping its line markers.
#ifndef TESMAR_RC_PREPROCESS_H
#define TESMAR_RC_PREPROCESS_H

#include <string>
#include <vector>

// Runs `cpp -E -x c -undef <flags> script` and answers true with its
// output; on failure the preprocessor has already said why on stderr.
bool RcPreprocess(const std::string &cpp, const std::vector<std::string> &flags,
                  const std::string &script, std::string *output);

#endif
