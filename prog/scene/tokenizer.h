// The tokenizer of the program's text files. Only one file is read at a
// time: from KeywordTableInit to the reader's close, the current token and
// the end flag are global.
#ifndef TESMAR_SCENE_TOKENIZER_H
#define TESMAR_SCENE_TOKENIZER_H

#include <cstdio>
#include <string>

#include "keyword.h"

#define TOKEN_MAX_LENGTH 255

// The current token, upper-cased in place once it has been looked up.
extern char TokenText[TOKEN_MAX_LENGTH + 1];
// Set when the input is exhausted; stays set until the next KeywordTableInit.
extern int TokenAtEnd;

// Reads the next token into TokenText and returns its length; 0 when the
// input is exhausted. Blanks, tabs, CR, LF and '=' separate tokens; ';' and
// '#' start a comment to the end of the line; two form feeds in a row end the
// input. A token that the end of the input closed is still returned (with
// TokenAtEnd set); longer tokens keep their first TOKEN_MAX_LENGTH characters.
int TokenRead(FILE *file);

// Reads the next token as TokenRead does, except that one starting with '"'
// runs to the next '"' that is not escaped: blanks, '=', ';', '#' and line
// ends inside it belong to it, and \" and \\ stand for '"' and '\' (any
// other backslash for itself). The token goes to *text whole, whatever its
// length. 0 when the input is exhausted, 1 for a plain token (also in
// TokenText), 2 for a quoted one (TokenText empty). An unclosed quote runs to
// the end of the input.
int TokenReadText(FILE *file, std::string *text);

// text as a token that TokenReadText gives back whole: as it is when the
// plain tokenizer would read it so (and when empty), else in quotes with '"'
// and '\' escaped.
std::string TokenQuote(const std::string &text);

// Reads one token as a boolean. "True"/"On" set *out to 1, "False"/"Off" to
// 0; other value words and unknown words leave it unchanged. A command word
// is returned unconsumed (still in TokenText) for the caller to handle next;
// every other case returns null.
KeywordEntry *TokenReadBool(FILE *file, int *out);

// *out = the text's leading decimal number, 0.0 when it has none ("nan",
// "inf" and hexadecimal forms are not numbers). Returns 0 only when the
// number is out of the range of a double (*out is then 0.0), else 1.
// Independent of the locale.
int TokenToNumber(const char *text, double *out);

// 1 when the whole text is a decimal number within range, its value in *out;
// else 0 and *out unchanged.
int TokenIsNumber(const char *text, double *out);

// TokenRead, and *atEnd = 1 when the input is exhausted afterwards (left as
// it was otherwise).
int TokenNext(FILE *file, int *atEnd);

// The table entry of the current token (upper-casing TokenText), or null.
KeywordEntry *TokenKeyword();

// TokenToNumber of the current token.
int TokenNumber(double *out);

int TokenLength();

// Copies the current token with its terminating zero into dst when its length
// is below capacity (1); else copies nothing (0).
int TokenCopy(char *dst, int capacity);

#endif
