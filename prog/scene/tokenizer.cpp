#include "scene/tokenizer.h"

#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

#include "scene/keyword_table.h"

char TokenText[TOKEN_MAX_LENGTH + 1];
int TokenAtEnd = 0;

namespace {

const int FormFeed = '\f';

// One character of the input with the form-feed rule applied: a form feed
// followed by a second one or by the end of the file marks the end of the
// input; before any other character it is dropped.
int InputChar(FILE *file) {
    int ch = std::getc(file);
    if (ch != FormFeed) return ch;
    int next = std::getc(file);
    if (next == FormFeed) return EOF;
    return next;
}

bool IsSeparator(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '=';
}

bool IsCommentStart(int ch) { return ch == ';' || ch == '#'; }

// Skips the rest of a comment line; returns the character that ended it
// (CR, LF or EOF).
int CommentSkip(FILE *file) {
    int ch;
    do {
        ch = InputChar(file);
    } while (ch != EOF && ch != '\r' && ch != '\n');
    return ch;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Length of the leading decimal number of text: an optional sign, digits
// with an optional point (or a point and digits), an optional exponent that
// has at least one digit. 0 when text does not start with one.
size_t DecimalLength(const char *text) {
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (text[i] == '.') {
        ++i;
        while (IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') ++j;
        if (IsDigit(text[j])) {
            while (IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

enum class Conversion { None, Ok, OutOfRange };

// Converts the leading decimal number of text; *length receives its length.
Conversion DecimalConvert(const char *text, double *value, size_t *length) {
    *length = DecimalLength(text);
    if (*length == 0) return Conversion::None;
    // from_chars is locale-independent but takes no '+'.
    const char *first = text[0] == '+' ? text + 1 : text;
    const char *last = text + *length;
    std::from_chars_result result = std::from_chars(first, last, *value);
    if (result.ec == std::errc::result_out_of_range) return Conversion::OutOfRange;
    if (result.ec != std::errc() || result.ptr != last) return Conversion::None;
    return Conversion::Ok;
}

}  // namespace

// Skips separators and comments; the first character of the next token, or
// EOF (with TokenAtEnd set) when the input is exhausted.
int TokenStart(FILE *file) {
    for (;;) {
        int ch = InputChar(file);
        if (ch == EOF) {
            TokenAtEnd = 1;
            return EOF;
        }
        if (IsCommentStart(ch)) {
            if (CommentSkip(file) == EOF) {
                TokenAtEnd = 1;
                return EOF;
            }
            continue;
        }
        if (!IsSeparator(ch)) return ch;
    }
}

// The rest of a token that starts with ch, into TokenText; its length.
int PlainTokenRead(FILE *file, int ch) {
    int length = 0;
    for (;;) {
        if (length < TOKEN_MAX_LENGTH) TokenText[length++] = static_cast<char>(ch);
        ch = InputChar(file);
        if (ch == EOF) {
            TokenAtEnd = 1;
            break;
        }
        if (IsSeparator(ch)) break;
        if (IsCommentStart(ch)) {
            if (CommentSkip(file) == EOF) TokenAtEnd = 1;
            break;
        }
    }
    TokenText[length] = '\0';
    return length;
}

const char kQuote = '"';
const char kEscape = '\\';

// A quoted token after its opening quote, up to the closing one (or the end
// of the input), with the escapes undone.
std::string QuotedTokenRead(FILE *file) {
    std::string text;
    for (;;) {
        int ch = InputChar(file);
        if (ch == EOF) {
            TokenAtEnd = 1;
            break;
        }
        if (ch == kQuote) break;
        if (ch == kEscape) {
            const int next = InputChar(file);
            if (next == EOF) {
                TokenAtEnd = 1;
                text += kEscape;
                break;
            }
            // Only a quote and the escape itself are escaped; any other
            // backslash stands for itself.
            if (next != kQuote && next != kEscape) text += kEscape;
            ch = next;
        }
        text += static_cast<char>(ch);
    }
    return text;
}

// What the plain tokenizer would split or cut: a text holding any of these,
// or longer than a token, is written in quotes.
bool NeedsQuotes(const std::string &text) {
    if (text.size() > TOKEN_MAX_LENGTH) return true;
    for (char c : text)
        if (IsSeparator(c) || IsCommentStart(c) || c == FormFeed || c == kQuote) return true;
    return false;
}

int TokenRead(FILE *file) {
    TokenText[0] = '\0';
    if (TokenAtEnd) return 0;
    const int ch = TokenStart(file);
    return ch == EOF ? 0 : PlainTokenRead(file, ch);
}

int TokenReadText(FILE *file, std::string *text) {
    TokenText[0] = '\0';
    text->clear();
    if (TokenAtEnd) return 0;
    const int ch = TokenStart(file);
    if (ch == EOF) return 0;
    if (ch == kQuote) {
        *text = QuotedTokenRead(file);
        return 2;
    }
    PlainTokenRead(file, ch);
    *text = TokenText;
    return 1;
}

std::string TokenQuote(const std::string &text) {
    if (text.empty() || !NeedsQuotes(text)) return text;
    std::string quoted(1, kQuote);
    for (char c : text) {
        if (c == kQuote || c == kEscape) quoted += kEscape;
        quoted += c;
    }
    quoted += kQuote;
    return quoted;
}

KeywordEntry *TokenReadBool(FILE *file, int *out) {
    if (TokenRead(file) == 0) return nullptr;
    KeywordEntry *entry = KeywordLookup(TokenText);
    if (entry == nullptr) return nullptr;
    if (entry->Code < KwFirstValue) return entry;
    if (entry->Code == KwTrue || entry->Code == KwOn)
        *out = 1;
    else if (entry->Code == KwFalse || entry->Code == KwOff)
        *out = 0;
    return nullptr;
}

int TokenToNumber(const char *text, double *out) {
    double value = 0.0;
    size_t length;
    switch (DecimalConvert(text, &value, &length)) {
    case Conversion::Ok: *out = value; return 1;
    case Conversion::OutOfRange: *out = 0.0; return 0;
    case Conversion::None: break;
    }
    *out = 0.0;
    return 1;
}

int TokenIsNumber(const char *text, double *out) {
    double value = 0.0;
    size_t length;
    if (DecimalConvert(text, &value, &length) != Conversion::Ok || text[length] != '\0') return 0;
    *out = value;
    return 1;
}

int TokenNext(FILE *file, int *atEnd) {
    int length = TokenRead(file);
    if (TokenAtEnd) *atEnd = 1;
    return length;
}

KeywordEntry *TokenKeyword() { return KeywordLookup(TokenText); }

int TokenNumber(double *out) { return TokenToNumber(TokenText, out); }

int TokenLength() { return static_cast<int>(std::strlen(TokenText)); }

int TokenCopy(char *dst, int capacity) {
    size_t length = std::strlen(TokenText);
    if (capacity <= 0 || length >= static_cast<size_t>(capacity)) return 0;
    std::memcpy(dst, TokenText, length + 1);
    return 1;
}
