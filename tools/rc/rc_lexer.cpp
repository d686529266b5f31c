/*
 * Makes one pass over preprocessed text and turns it into tokens. A single Cursor is handed by
 * reference to the readers, which take over at the first character of their token and leave it
 * just past the last one. Only the main loop counts newlines, while line markers reset the file
 * and line, so each token copies its position before it is read. A fault throws RcError at once
 * and no tokens are returned.
 */
#include "rc_lexer.h"

#include <algorithm>
#include <cctype>

namespace {

// Refers to the text and the file list without owning them, so both must outlive it. pos belongs
// to the character at `at`.
struct Cursor {
    const std::string &text;
    size_t at = 0;
    SourcePos pos;
    std::vector<std::string> *files;

    bool done() const { return at >= text.size(); }
    // Past the end this gives a nul, which belongs to no token, so loops that look ahead stop
    // there without a length test.
    char peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
};

// The character functions are undefined for negative values, which a plain char above 0x7F may
// have; hence the casts.
bool IsIdentStart(char c) { return std::isalpha((unsigned char)c) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

void NoteFile(Cursor &c, const std::string &file) {
    // The preprocessor's own pseudo-files are not inputs.
    if (file.empty() || file[0] == '<') return;
    // A header is named again after each return from a nested one; the search keeps one entry at
    // its first place.
    if (std::find(c.files->begin(), c.files->end(), file) == c.files->end())
        c.files->push_back(file);
}

// A marker line is `# <line> "<file>" <flags>` (or `#line <line> "<file>"`);
// it names the file and line of the line after it.
void ReadDirective(Cursor &c) {
    size_t end = c.text.find('\n', c.at);
    if (end == std::string::npos) end = c.text.size();
    std::string line = c.text.substr(c.at, end - c.at);
    c.at = end;  // the newline itself is counted by the caller

    size_t i = 1;
    auto skipBlanks = [&]() {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    };
    skipBlanks();
    if (line.compare(i, 4, "line") == 0) {
        i += 4;
        skipBlanks();
    } else if (line.compare(i, 6, "pragma") == 0) {
        // The position stays as it is, and the newline that follows counts as usual.
        return;  // pragmas of included headers mean nothing here
    }
    if (i >= line.size() || !std::isdigit((unsigned char)line[i]))
        throw RcError(c.pos, "unexpected preprocessor line \"" + line + "\"");
    // The marker `# 12 "a.rc"` leaves the line at 11, and its own newline makes that 12.
    long number = 0;
    while (i < line.size() && std::isdigit((unsigned char)line[i])) {
        number = number * 10 + (line[i] - '0');
        // Tested at every digit, so the number cannot overflow and still fits the int it is stored
        // in.
        if (number > 100000000) throw RcError(c.pos, "line marker out of range");
        i++;
    }
    skipBlanks();
    // The file name is optional; without it only the line changes.
    if (i < line.size() && line[i] == '"') {
        std::string file;
        i++;
        while (i < line.size() && line[i] != '"') {
            // A backslash makes the next character literal, so a doubled one in a path gives a
            // single one.
            if (line[i] == '\\' && i + 1 < line.size()) i++;
            file += line[i++];
        }
        c.pos.file = file;
        NoteFile(c, file);
    }
    // The newline that ends the marker moves on to the line it names.
    c.pos.line = (int)number - 1;
}

// Also serves for decimal and octal digits: ReadNumber rejects values that reach its base, and -1
// means no digit at all.
int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    ch = (char)std::tolower((unsigned char)ch);
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

RcToken ReadString(Cursor &c) {
    RcToken t;
    t.kind = RcTokenString;
    t.pos = c.pos;
    c.at++;  // opening quote
    for (;;) {
        // A text has to end on its own line. Errors use the place of the opening quote.
        if (c.done() || c.peek() == '\n') throw RcError(t.pos, "text not closed by '\"'");
        char ch = c.text[c.at++];
        if (ch == '"') {
            // Two quotes in a row stand for one quote inside the text.
            if (c.peek() == '"') {
                t.text += '"';
                c.at++;
                continue;
            }
            break;
        }
        if (ch != '\\') {
            t.text += ch;
            continue;
        }
        if (c.done()) throw RcError(t.pos, "text not closed by '\"'");
        char e = c.text[c.at++];
        int value = -1;
        switch (e) {
        case 'n': value = '\n'; break;
        case 't': value = '\t'; break;
        case 'r': value = '\r'; break;
        case 'a': value = '\a'; break;
        case 'b': value = '\b'; break;
        case 'f': value = '\f'; break;
        case 'v': value = '\v'; break;
        case '\\': value = '\\'; break;
        case '"': value = '"'; break;
        case '\'': value = '\''; break;
        case '?': value = '?'; break;
        case 'x': {
            int digits = 0;
            value = 0;
            // Takes two digits at most, unlike C: \x41B is the letter A followed by B.
            while (digits < 2 && HexValue(c.peek()) >= 0) {
                value = value * 16 + HexValue(c.text[c.at++]);
                digits++;
            }
            if (digits == 0) throw RcError(t.pos, "\\x without hexadecimal digits");
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                value = e - '0';
                // Up to three digits count: \101 is 64 + 1 = 65, the letter A, while \400 would be
                // 256 and is refused below.
                for (int digits = 1; digits < 3 && c.peek() >= '0' && c.peek() <= '7'; digits++)
                    value = value * 8 + (c.text[c.at++] - '0');
                if (value > 255) throw RcError(t.pos, "octal escape above \\377");
                break;
            }
            throw RcError(t.pos, std::string("unknown escape \\") + e + " in text");
        }
        // All spellings of zero end here, such as \0, \000 and \x00.
        if (value == 0) throw RcError(t.pos, "a text may not hold a nul character");
        t.text += (char)value;
    }
    return t;
}

RcToken ReadNumber(Cursor &c) {
    RcToken t;
    t.kind = RcTokenNumber;
    t.pos = c.pos;
    // Takes in letters and dots as well, so that 12ab or 1.5 fails as one bad number instead of
    // falling apart into several tokens.
    size_t start = c.at;
    while (IsIdentChar(c.peek()) || c.peek() == '.') c.at++;
    std::string word = c.text.substr(start, c.at - start);
    t.text = word;
    // Drop the C suffixes u and l (in any case and order), as in the headers.
    size_t end = word.size();
    // Neither letter is a hexadecimal digit, so this cannot eat into the value.
    while (end > 0 && (word[end - 1] == 'u' || word[end - 1] == 'U' || word[end - 1] == 'l' ||
                       word[end - 1] == 'L'))
        end--;
    std::string digits = word.substr(0, end);
    int base = 10;
    size_t i = 0;
    // A bare 0x is too short for this branch; it is taken as octal and fails at the x. A single 0
    // stays decimal, and 010 is 8.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        i = 1;
    }
    if (i >= digits.size() && !(base == 10 && !digits.empty()))
        throw RcError(t.pos, "bad number \"" + word + "\"");
    uint64_t value = 0;
    for (; i < digits.size(); i++) {
        int d = HexValue(digits[i]);
        if (d < 0 || d >= base) throw RcError(t.pos, "bad number \"" + word + "\"");
        value = value * (uint64_t)base + (uint64_t)d;
        // Tested after each digit, so the 64-bit value cannot wrap, however long the word is.
        if (value > 0xFFFFFFFFull)
            throw RcError(t.pos, "number \"" + word + "\" does not fit in 32 bits");
    }
    t.number = (int64_t)value;
    return t;
}

}  // namespace

std::vector<RcToken> RcTokenize(const std::string &text, const std::string &inputName,
                                std::vector<std::string> *files) {
    Cursor c{text, 0, SourcePos{inputName, 1}, files};
    std::vector<RcToken> out;
    // Blanks do not clear this, so an indented # still starts a directive. After a token on the
    // same line, # is an unexpected character.
    bool lineStart = true;
    while (!c.done()) {
        char ch = c.peek();
        if (ch == '\n') {
            c.pos.line++;
            c.at++;
            lineStart = true;
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v') {
            c.at++;
            continue;
        }
        if (ch == '#' && lineStart) {
            ReadDirective(c);
            continue;
        }
        lineStart = false;
        if (ch == '"') {
            out.push_back(ReadString(c));
        } else if (std::isdigit((unsigned char)ch)) {
            // Signs are not part of a number: -5 becomes a punctuation token and the number 5.
            out.push_back(ReadNumber(c));
        } else if (IsIdentStart(ch)) {
            RcToken t;
            t.kind = RcTokenIdent;
            t.pos = c.pos;
            size_t start = c.at;
            while (IsIdentChar(c.peek())) c.at++;
            t.text = text.substr(start, c.at - start);
            // L"..." would be a wide text, which this dialect does not have.
            if (c.peek() == '"' && t.text == "L")
                throw RcError(t.pos, "wide texts (L\"...\") are not supported");
            out.push_back(t);
        } else if (std::string(",|&^~+-*/(){}").find(ch) != std::string::npos) {
            RcToken t;
            t.kind = RcTokenPunct;
            t.text = std::string(1, ch);
            t.pos = c.pos;
            c.at++;
            out.push_back(t);
        } else {
            throw RcError(c.pos, std::string("unexpected character '") + ch + "'");
        }
    }
    // Carries the last position, so that an error about input that stops too early can still name
    // a file and line.
    RcToken end;
    end.kind = RcTokenEnd;
    end.pos = c.pos;
    out.push_back(end);
    return out;
}
