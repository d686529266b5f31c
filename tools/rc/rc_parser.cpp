/*
 * Reads a token list by recursive descent and adds the resources it finds to the script. A single
 * cursor is passed by reference from function to function, and each reader leaves it just after
 * what it has read. Numbers go through an expression parser with one function for each precedence
 * level, then through a range check that makes the later narrowing lossless. Dialogs, menus,
 * accelerator tables and pictures are built in local objects and appended only when complete,
 * while strings go straight into the script's map. A fault throws RcError with a token's position,
 * and nothing here catches it or tries to carry on.
 */
#include "rc_parser.h"

#include <strings.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "rc_bmp.h"
#include "styles.h"

namespace {

// The token list must not be empty and must finish with an end token: Peek falls back on the last
// token, and the main loop stops only at that kind. The list must also outlive the parser, which
// holds a reference to it.
struct Parser {
    const std::vector<RcToken> &tokens;
    size_t at = 0;
    RcScript *script;
};

// Looking past the end gives the last token, so callers need no bounds check. The reference points
// into the token list rather than at the cursor, so it still names the same token after the cursor
// moves; many callers keep one to report faults with.
const RcToken &Peek(const Parser &p, size_t ahead = 0) {
    size_t i = p.at + ahead;
    return i < p.tokens.size() ? p.tokens[i] : p.tokens.back();
}

// The cursor stops on the last token: with 5 tokens it never goes beyond index 4, and further
// calls keep answering the end token. Loops must therefore test for the end themselves, not count
// on running out.
const RcToken &Next(Parser &p) {
    const RcToken &t = Peek(p);
    if (p.at < p.tokens.size() - 1) p.at++;
    return t;
}

bool SameWord(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Quoted text never counts as a keyword, so a string reading "END" cannot close a block.
bool IsKeyword(const RcToken &t, const char *word) {
    return t.kind == RcTokenIdent && SameWord(t.text, word);
}

bool IsPunct(const RcToken &t, char c) {
    return t.kind == RcTokenPunct && t.text.size() == 1 && t.text[0] == c;
}

std::string Describe(const RcToken &t) {
    switch (t.kind) {
    case RcTokenEnd: return "the end of the script";
    case RcTokenNumber: return "number " + t.text;
    case RcTokenString: return "text \"" + t.text + "\"";
    case RcTokenIdent: return "'" + t.text + "'";
    case RcTokenPunct: return "'" + t.text + "'";
    }
    return "?";
}

[[noreturn]] void Fail(const RcToken &t, const std::string &message) {
    throw RcError(t.pos, message);
}

[[noreturn]] void Expected(const RcToken &t, const std::string &what) {
    Fail(t, "expected " + what + ", found " + Describe(t));
}

void ExpectComma(Parser &p) {
    if (!IsPunct(Peek(p), ',')) Expected(Peek(p), "','");
    Next(p);
}

// For optional parts. Once the comma is taken, the part behind it is no longer optional, and a
// missing one is a fault.
bool TakeComma(Parser &p) {
    if (!IsPunct(Peek(p), ',')) return false;
    Next(p);
    return true;
}

void ExpectBegin(Parser &p) {
    const RcToken &t = Peek(p);
    if (!IsKeyword(t, "BEGIN") && !IsPunct(t, '{')) Expected(t, "BEGIN");
    Next(p);
}

// Only looks. The block's reader takes the closing token with its own Next after its loop. The end
// of the script is not a block end, so each loop has to catch that case separately.
bool AtBlockEnd(const Parser &p) {
    const RcToken &t = Peek(p);
    return IsKeyword(t, "END") || IsPunct(t, '}');
}

// An empty text is accepted here; callers that need a non-empty one test for it afterwards.
std::string ExpectText(Parser &p, const std::string &what) {
    const RcToken &t = Peek(p);
    if (t.kind != RcTokenString) Expected(t, what);
    Next(p);
    return t.text;
}

// ---- numeric expressions, with C's operators and precedence ----

int64_t ParseOr(Parser &p);

int64_t ParsePrimary(Parser &p) {
    const RcToken &t = Next(p);
    if (t.kind == RcTokenNumber) return t.number;
    if (IsPunct(t, '(')) {
        // Parentheses start again at the lowest precedence, so they may hold any expression,
        // including one with '|' inside a style list.
        int64_t v = ParseOr(p);
        if (!IsPunct(Peek(p), ')')) Expected(Peek(p), "')'");
        Next(p);
        return v;
    }
    // Macros have been expanded by now, so a word left in a number's place had no definition. That
    // is why the message points at the headers.
    if (t.kind == RcTokenIdent)
        Fail(t, "'" + t.text + "' is not a number (is it defined in an included header?)");
    Expected(t, "a number");
}

int64_t ParseUnary(Parser &p) {
    if (IsPunct(Peek(p), '-')) {
        Next(p);
        // Calls itself rather than ParsePrimary so that signs can be stacked: "- -5" gives 5.
        return -ParseUnary(p);
    }
    if (IsPunct(Peek(p), '+')) {
        Next(p);
        return ParseUnary(p);
    }
    if (IsPunct(Peek(p), '~')) {
        Next(p);
        // Inverted as 32 bits and widened without a sign: ~0 gives 4294967295, not -1, and ~0xF
        // gives 0xFFFFFFF0. A range that ends at 65535 refuses such a value unless it is masked
        // first.
        return (int64_t)(~(uint32_t)ParseUnary(p));
    }
    return ParsePrimary(p);
}

// Values stay within a comfortable band so that no operation overflows;
// everything a script means fits in 32 bits.
int64_t Checked(const RcToken &at, int64_t v) {
    if (v > 0xFFFFFFFFll || v < -0xFFFFFFFFll) Fail(at, "value out of range");
    return v;
}

// The loop folds from the left, as C does: 100 / 10 / 5 is 2, not 50. Division drops the fraction
// towards zero.
int64_t ParseMul(Parser &p) {
    int64_t v = ParseUnary(p);
    while (IsPunct(Peek(p), '*') || IsPunct(Peek(p), '/')) {
        const RcToken &op = Next(p);
        int64_t r = ParseUnary(p);
        if (op.text == "*") {
            v = Checked(op, v * r);
        } else {
            // Tested before the division, because dividing an integer by zero is undefined in C++.
            // The quotient needs no band check, as it is never larger in magnitude than the
            // dividend.
            if (r == 0) Fail(op, "division by zero");
            v = v / r;
        }
    }
    return v;
}

int64_t ParseAdd(Parser &p) {
    int64_t v = ParseMul(p);
    while (IsPunct(Peek(p), '+') || IsPunct(Peek(p), '-')) {
        const RcToken &op = Next(p);
        int64_t r = ParseMul(p);
        // Folding into v keeps subtraction left to right: 10 - 4 - 3 gives 3. The operator's own
        // token is kept so that an overflowing sum is reported where it happens.
        v = Checked(op, op.text == "+" ? v + r : v - r);
    }
    return v;
}

int64_t ParseAnd(Parser &p) {
    int64_t v = ParseAdd(p);
    while (IsPunct(Peek(p), '&')) {
        Next(p);
        // The bit operators work on 32-bit words, so a negative operand becomes its two's
        // complement and the result is never negative: -1 & 0xFF gives 255.
        v = (int64_t)((uint32_t)v & (uint32_t)ParseAdd(p));
    }
    return v;
}

int64_t ParseXor(Parser &p) {
    int64_t v = ParseAnd(p);
    while (IsPunct(Peek(p), '^')) {
        Next(p);
        v = (int64_t)((uint32_t)v ^ (uint32_t)ParseAnd(p));
    }
    return v;
}

// The lowest level, and so the entry point for a whole expression. Style lists enter one level
// lower to keep '|' for themselves.
int64_t ParseOr(Parser &p) {
    int64_t v = ParseXor(p);
    while (IsPunct(Peek(p), '|')) {
        Next(p);
        v = (int64_t)((uint32_t)v | (uint32_t)ParseXor(p));
    }
    return v;
}

int64_t ParseInRange(Parser &p, int64_t lo, int64_t hi, const std::string &what) {
    // Kept before parsing so that the fault points at the expression's first token, not at
    // whatever follows it. Both bounds are allowed values.
    const RcToken &start = Peek(p);
    int64_t v = ParseOr(p);
    if (v < lo || v > hi)
        Fail(start, what + " " + std::to_string(v) + " out of range " + std::to_string(lo) + ".." +
                        std::to_string(hi));
    return v;
}

int16_t ParseCoord(Parser &p, const char *what) {
    return (int16_t)ParseInRange(p, -32768, 32767, what);
}

uint16_t ParseId(Parser &p, const char *what) { return (uint16_t)ParseInRange(p, 0, 65535, what); }

// A 32-bit word written as a signed or an unsigned number.
uint32_t ParseWord32(Parser &p, const char *what) {
    // The cast makes the two spellings meet: -1 and 0xFFFFFFFF give the same word.
    return (uint32_t)ParseInRange(p, -2147483648ll, 4294967295ll, what);
}

// Style lists: "A | B | NOT C". Bits after NOT are removed from the style.
struct StyleBits {
    uint32_t set = 0;
    // Gathered apart from set and applied after it, so NOT wins wherever it stands: "A | NOT A"
    // and "NOT A | A" both leave A out.
    uint32_t cleared = 0;
};

StyleBits ParseStyleList(Parser &p) {
    StyleBits bits;
    for (;;) {
        bool negate = false;
        if (IsKeyword(Peek(p), "NOT")) {
            Next(p);
            negate = true;
        }
        const RcToken &start = Peek(p);
        // Starts below ParseOr so that '|' is left for this loop and NOT governs one term only. To
        // remove several bits with one NOT, the script writes them in parentheses, as in "NOT (A |
        // B)".
        int64_t v = ParseXor(p);
        if (v < -2147483648ll || v > 4294967295ll) Fail(start, "style out of range");
        if (negate)
            bits.cleared |= (uint32_t)v;
        else
            bits.set |= (uint32_t)v;
        if (!IsPunct(Peek(p), '|')) return bits;
        Next(p);
    }
}

// The style of a typed statement: its default, changed by the list given.
// Where the class keeps a counted type field, a type in the list replaces
// the default's type instead of being or-ed into it.
uint32_t ApplyStyle(uint32_t base, uint32_t typeMask, const StyleBits &bits) {
    // CTEXT with SS_RIGHT shows the need: SS_CENTER is 1 and SS_RIGHT is 2, and or-ing them would
    // give 3, which is SS_ICON. Clearing the field first leaves 2. A type whose value is 0, such
    // as SS_LEFT, does not trigger this, and a typeMask of 0 turns it off.
    if (bits.set & typeMask) base &= ~typeMask;
    return (base | bits.set) & ~bits.cleared;
}

// ---- names ----

RcName ParseName(Parser &p, const char *what) {
    RcName n;
    const RcToken &t = Peek(p);
    // An unquoted word and a quoted text give the same kind of name, so ABOUT and "about" refer to
    // the same resource.
    if (t.kind == RcTokenIdent || t.kind == RcTokenString) {
        if (t.text.empty()) Fail(t, std::string("empty ") + what + " name");
        n.isText = true;
        n.text = t.text;
        Next(p);
        return n;
    }
    // Starts at 1, so the 0 of an unset RcName can never be a name from a script.
    n.number = (uint16_t)ParseInRange(p, 1, 65535, std::string(what) + " number");
    return n;
}

// Kinds are compared first: the number 5 and the text "5" are different names.
bool SameName(const RcName &a, const RcName &b) {
    if (a.isText != b.isText) return false;
    return a.isText ? SameWord(a.text, b.text.c_str()) : a.number == b.number;
}

std::string NameText(const RcName &n) {
    return n.isText ? "\"" + n.text + "\"" : std::to_string(n.number);
}

std::string PosText(const SourcePos &pos) { return pos.file + ":" + std::to_string(pos.line); }

template <typename T>
void CheckUnique(const std::vector<T> &list, const RcName &name, const RcToken &at,
                 const char *kind) {
    // Looks only at resources already finished, in the list it is given. A dialog and a menu may
    // thus share a name, while two dialogs may not.
    for (const T &other : list)
        if (SameName(other.name, name))
            Fail(at, std::string(kind) + " " + NameText(name) + " is defined twice (first at " +
                         PosText(other.pos) + ")");
}

// ---- string tables ----

void ParseStringTable(Parser &p) {
    ExpectBegin(p);
    while (!AtBlockEnd(p)) {
        const RcToken &start = Peek(p);
        // AtBlockEnd is false at the end token, so without this test ParseId would complain of a
        // missing number instead of a missing END.
        if (start.kind == RcTokenEnd) Expected(start, "END");
        uint16_t id = ParseId(p, "string id");
        TakeComma(p);
        std::string text = ExpectText(p, "the string's text");
        // The map is shared by all string tables of the script, so an id must be unique across
        // them, not just within one block.
        auto found = p.script->strings.find(id);
        if (found != p.script->strings.end())
            Fail(start, "string " + std::to_string(id) + " is defined twice (first at " +
                            PosText(found->second.pos) + ")");
        p.script->strings[id] = RcString{text, start.pos};
    }
    Next(p);
}

// ---- menus ----

bool TakeMenuOption(Parser &p, uint32_t *flags) {
    static const struct {
        const char *word;
        uint32_t flag;
    } options[] = {
        {"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},         {"CHECKED", MF_CHECKED},
        {"MENUBREAK", MF_MENUBREAK}, {"MENUBARBREAK", MF_MENUBARBREAK}, {"HELP", MF_HELP},
    };
    // The comma before an option is looked past but not taken. If no option follows, the cursor
    // has not moved, and ParseMenuItems can report the leftover comma.
    size_t ahead = IsPunct(Peek(p), ',') ? 1 : 0;
    const RcToken &t = Peek(p, ahead);
    for (const auto &o : options) {
        if (IsKeyword(t, o.word)) {
            // Steps over the option and its comma, if there was one. The matched token is a word,
            // so the end token still lies ahead.
            p.at += ahead + 1;
            *flags |= o.flag;
            return true;
        }
    }
    return false;
}

void ParseMenuItems(Parser &p, std::vector<RcMenuItem> *items) {
    ExpectBegin(p);
    while (!AtBlockEnd(p)) {
        // At the end of the script this yields the end token, which is neither MENUITEM nor POPUP
        // and so ends in the last branch as a fault.
        const RcToken &t = Next(p);
        RcMenuItem item;
        if (IsKeyword(t, "MENUITEM")) {
            if (IsKeyword(Peek(p), "SEPARATOR")) {
                Next(p);
                item.separator = true;
                item.flags = MF_SEPARATOR;
            } else {
                item.text = ExpectText(p, "the item's text or SEPARATOR");
                ExpectComma(p);
                item.id = ParseId(p, "menu command");
                // Each turn takes one option and adds its flag, until something else follows;
                // repeating an option changes nothing.
                while (TakeMenuOption(p, &item.flags)) {
                }
            }
        } else if (IsKeyword(t, "POPUP")) {
            item.text = ExpectText(p, "the popup's text");
            item.flags = MF_POPUP;
            while (TakeMenuOption(p, &item.flags)) {
            }
            // Reads the nested block with its END, so the cursor comes back on the item after the
            // popup.
            ParseMenuItems(p, &item.items);
        } else {
            Expected(t, "MENUITEM, POPUP or END");
        }
        // A comma still here means that the word behind it was not an option. For `MENUITEM
        // "Open", 5, BOLD` the loop stops before the comma, and the message names BOLD, one token
        // further on.
        if (IsPunct(Peek(p), ',')) Fail(Peek(p), "unknown menu option " + Describe(Peek(p, 1)));
        items->push_back(item);
    }
    Next(p);
}

// ---- accelerators ----

void ParseAccelerators(Parser &p, RcAccelTable *table) {
    ExpectBegin(p);
    while (!AtBlockEnd(p)) {
        const RcToken &event = Peek(p);
        if (event.kind == RcTokenEnd) Expected(event, "END");
        RcAccel a;
        // What the key means depends on VIRTKEY, which comes later in the statement, so its text
        // or number is held here until the options have been read.
        std::string keyText;
        bool isText = event.kind == RcTokenString;
        int64_t keyNumber = 0;
        if (isText) {
            keyText = event.text;
            Next(p);
        } else {
            keyNumber = ParseInRange(p, 1, 255, "key code");
        }
        ExpectComma(p);
        a.command = ParseId(p, "command");
        bool virtualKey = false, ascii = false;
        while (TakeComma(p)) {
            const RcToken &opt = Next(p);
            if (IsKeyword(opt, "VIRTKEY"))
                virtualKey = true;
            else if (IsKeyword(opt, "ASCII"))
                ascii = true;
            else if (IsKeyword(opt, "NOINVERT"))
                a.flags |= FNOINVERT;
            else if (IsKeyword(opt, "ALT"))
                a.flags |= FALT;
            else if (IsKeyword(opt, "SHIFT"))
                a.flags |= FSHIFT;
            else if (IsKeyword(opt, "CONTROL"))
                a.flags |= FCONTROL;
            else
                Expected(opt, "VIRTKEY, ASCII, NOINVERT, ALT, SHIFT or CONTROL");
        }
        // ASCII sets no flag, since a character key is the default; the word serves only to refuse
        // a contradiction with VIRTKEY.
        if (virtualKey && ascii) Fail(event, "an accelerator is either VIRTKEY or ASCII");
        if (virtualKey) a.flags |= FVIRTKEY;
        // A character accelerator matches a typed character, and the
        // character already carries Shift and Control.
        if (!virtualKey && (a.flags & (FSHIFT | FCONTROL)))
            Fail(event, "SHIFT and CONTROL need VIRTKEY");
        if (isText) {
            // A lone "^" has size 1 and falls through to the next branch as an ordinary character.
            if (keyText.size() == 2 && keyText[0] == '^') {
                char c = (char)std::toupper((unsigned char)keyText[1]);
                if (virtualKey) Fail(event, "a \"^x\" key is a character; it cannot be VIRTKEY");
                if (c < 'A' || c > 'Z') Fail(event, "\"^\" must be followed by a letter");
                // Gives the control character that the keyboard sends: "^C" and "^c" both become
                // 3, and "^Z" becomes 26.
                a.key = (uint16_t)(c - 'A' + 1);
            } else if (keyText.size() == 1) {
                unsigned char c = (unsigned char)keyText[0];
                if (virtualKey) {
                    // Letter and digit keys are their upper-case characters.
                    if (!std::isalnum(c))
                        Fail(event, "with VIRTKEY the key text must be a letter or a digit; "
                                    "name other keys with VK_ codes");
                    c = (unsigned char)std::toupper(c);
                }
                // Without VIRTKEY the case is kept, so "a" is 97 and "A" is 65, two separate keys.
                // With it both become 65.
                a.key = c;
            } else {
                Fail(event, "the key text \"" + keyText + "\" must be one character or \"^x\"");
            }
        } else {
            a.key = (uint16_t)keyNumber;
        }
        for (const RcAccel &other : table->entries)
            if (other.key == a.key && (other.flags & ~FNOINVERT) == (a.flags & ~FNOINVERT))
                Fail(event, "this key is already given command " + std::to_string(other.command) +
                                " in this table");
        table->entries.push_back(a);
    }
    Next(p);
}

// ---- dialogs ----

struct ControlKind {
    const char *keyword;
    const char *className;
    uint32_t style;  // WS_CHILD | WS_VISIBLE come on top
    // The bits that hold a counted type, for ApplyStyle; 0 where the class has no such field here.
    uint32_t typeMask;
    // When false, the statement starts with the id and the item keeps an empty text.
    bool hasText;
};

// ParseControl takes the first row whose keyword matches. A further statement of the same shape
// needs only a row here; CONTROL and ICON have other operand orders and are handled in code.
const ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, SS_TYPEMASK, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, SS_TYPEMASK, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, SS_TYPEMASK, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, BS_TYPEMASK, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, BS_TYPEMASK, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, BS_TYPEMASK, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, BS_TYPEMASK, true},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, BS_TYPEMASK, true},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, BS_TYPEMASK, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, BS_TYPEMASK, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, ES_ALIGNMASK, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, 0, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, CBS_TYPEMASK, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, 0, false},
};

const char *const kBuiltinClasses[] = {"BUTTON",  "STATIC",   "EDIT",
                                       "LISTBOX", "COMBOBOX", "SCROLLBAR"};

const uint32_t kChildVisible = WS_CHILD | WS_VISIBLE;

// -1 marks a control that needs no id of its own. It is not folded into 65535, which counts as an
// ordinary id and may appear once per dialog.
int ParseControlId(Parser &p) { return (int)ParseInRange(p, -1, 65535, "control id"); }

void ParseRect(Parser &p, RcDialogItem *item) {
    item->x = ParseCoord(p, "x");
    ExpectComma(p);
    item->y = ParseCoord(p, "y");
    ExpectComma(p);
    item->cx = ParseCoord(p, "width");
    ExpectComma(p);
    item->cy = ParseCoord(p, "height");
}

// "[, style [, exstyle]]" after a typed statement's rectangle.
void ParseTypedTail(Parser &p, uint32_t base, uint32_t typeMask, RcDialogItem *item) {
    StyleBits bits;
    if (TakeComma(p)) {
        bits = ParseStyleList(p);
        // An extended style can be given only after a style list, because its place is counted by
        // commas.
        if (TakeComma(p)) item->exStyle = ParseWord32(p, "extended style");
    }
    item->style = ApplyStyle(base | kChildVisible, typeMask, bits);
}

// The caller has already taken the keyword, so the cursor stands on the first operand. The
// position of id and class differs between CONTROL, ICON and the table's statements, hence the
// three branches.
RcDialogItem ParseControl(Parser &p, const RcToken &keyword) {
    RcDialogItem item;
    if (IsKeyword(keyword, "CONTROL")) {
        item.text.isText = true;
        item.text.text = ExpectText(p, "the control's text");
        ExpectComma(p);
        item.id = ParseControlId(p);
        ExpectComma(p);
        const RcToken &cls = Next(p);
        if (cls.kind != RcTokenString && cls.kind != RcTokenIdent) Expected(cls, "a class name");
        if (cls.text.empty()) Fail(cls, "empty class name");
        item.className = cls.text;
        // Class names match without regard to case, so the built-in ones are stored in one
        // spelling: "button" becomes BUTTON. Other classes keep the script's spelling.
        for (const char *builtin : kBuiltinClasses)
            if (SameWord(cls.text, builtin)) item.className = builtin;
        ExpectComma(p);
        // There is no default type to replace, so the mask is 0. The child and visible bits are a
        // base like any other, and "NOT WS_VISIBLE" in the list removes the latter.
        item.style = ApplyStyle(kChildVisible, 0, ParseStyleList(p));
        ExpectComma(p);
        ParseRect(p, &item);
        if (TakeComma(p)) item.exStyle = ParseWord32(p, "extended style");
        return item;
    }
    if (IsKeyword(keyword, "ICON")) {
        // ICON picture, id, x, y [, cx, cy [, style [, exstyle]]]
        item.className = "STATIC";
        // Names the picture instead of giving a caption, so it may be a number. It is not looked
        // up among the script's icons here.
        item.text = ParseName(p, "icon");
        ExpectComma(p);
        item.id = ParseControlId(p);
        ExpectComma(p);
        item.x = ParseCoord(p, "x");
        ExpectComma(p);
        item.y = ParseCoord(p, "y");
        StyleBits bits;
        // Without a size, cx and cy stay 0 and the default style applies; a style can be given
        // only after both.
        if (TakeComma(p)) {
            item.cx = ParseCoord(p, "width");
            ExpectComma(p);
            item.cy = ParseCoord(p, "height");
            if (TakeComma(p)) {
                bits = ParseStyleList(p);
                if (TakeComma(p)) item.exStyle = ParseWord32(p, "extended style");
            }
        }
        item.style = ApplyStyle(SS_ICON | kChildVisible, SS_TYPEMASK, bits);
        return item;
    }
    for (const ControlKind &kind : kControlKinds) {
        if (!IsKeyword(keyword, kind.keyword)) continue;
        item.className = kind.className;
        item.text.isText = true;
        if (kind.hasText) {
            item.text.text = ExpectText(p, "the control's text");
            ExpectComma(p);
        }
        item.id = ParseControlId(p);
        ExpectComma(p);
        ParseRect(p, &item);
        ParseTypedTail(p, kind.style, kind.typeMask, &item);
        return item;
    }
    Expected(keyword, "a control statement or END");
}

void ParseDialog(Parser &p, RcDialog *d) {
    d->x = ParseCoord(p, "x");
    ExpectComma(p);
    d->y = ParseCoord(p, "y");
    ExpectComma(p);
    d->cx = ParseCoord(p, "width");
    ExpectComma(p);
    d->cy = ParseCoord(p, "height");

    bool hasStyle = false, hasCaption = false, hasFont = false;
    // Used only when the script has no STYLE. A STYLE list replaces this default entirely and does
    // not add to it.
    uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    // The optional statements may come in any order; the first token that starts none of them ends
    // the loop and has to be BEGIN.
    for (;;) {
        const RcToken &t = Peek(p);
        if (IsKeyword(t, "STYLE")) {
            Next(p);
            if (hasStyle) Fail(t, "STYLE given twice");
            hasStyle = true;
            style = ApplyStyle(0, 0, ParseStyleList(p));
        } else if (IsKeyword(t, "EXSTYLE")) {
            Next(p);
            d->exStyle = ParseWord32(p, "extended style");
        } else if (IsKeyword(t, "CAPTION")) {
            Next(p);
            hasCaption = true;
            d->caption = ExpectText(p, "the caption's text");
        } else if (IsKeyword(t, "FONT")) {
            Next(p);
            hasFont = true;
            d->fontPointSize = (int)ParseInRange(p, 1, 1000, "font size");
            ExpectComma(p);
            d->fontFace = ExpectText(p, "the font's face name");
            if (d->fontFace.empty()) Fail(t, "empty font face name");
            if (TakeComma(p)) {
                d->fontWeight = (int)ParseInRange(p, 0, 1000, "font weight");
                if (TakeComma(p)) {
                    d->fontItalic = (int)ParseInRange(p, 0, 1, "italic flag");
                    if (TakeComma(p))
                        d->fontCharSet = (int)ParseInRange(p, 0, 255, "character set");
                }
            }
        } else if (IsKeyword(t, "MENU")) {
            Next(p);
            d->hasMenu = true;
            d->menu = ParseName(p, "menu");
        } else if (IsKeyword(t, "CLASS")) {
            Next(p);
            d->hasClass = true;
            const RcToken &cls = Next(p);
            if ((cls.kind != RcTokenString && cls.kind != RcTokenIdent) || cls.text.empty())
                Expected(cls, "a class name");
            d->className = cls.text;
        } else {
            break;
        }
    }
    // Done after the loop because STYLE may come after CAPTION or FONT, and its assignment would
    // wipe out bits added earlier.
    if (hasCaption) style |= WS_CAPTION;
    // DS_SETFONT tells whoever reads the dialog template that font fields follow, so the bit must
    // agree with the FONT statement even when the STYLE list says otherwise.
    if (hasFont)
        style |= DS_SETFONT;
    else
        style &= ~DS_SETFONT;
    d->style = style;

    ExpectBegin(p);
    std::set<int> ids;
    while (!AtBlockEnd(p)) {
        const RcToken &keyword = Next(p);
        if (keyword.kind == RcTokenEnd) Expected(keyword, "END");
        RcDialogItem item = ParseControl(p, keyword);
        // insert reports false in second when the id was already in the set. The set lives as long
        // as this dialog, so other dialogs may use the same ids.
        if (item.id != -1 && !ids.insert(item.id).second)
            Fail(keyword,
                 "control id " + std::to_string(item.id) + " is used twice in this dialog");
        d->items.push_back(item);
    }
    Next(p);
}

// ---- pictures ----

std::string FolderOf(const std::string &file) {
    size_t slash = file.rfind('/');
    // The slash is kept so that a file name can be appended directly: "res/app.rc" gives "res/". A
    // bare "app.rc" gives an empty string, and the picture is then sought from the working
    // directory.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

void ParsePicture(Parser &p, RcPicture *pic, bool forIcon) {
    const RcToken &t = Peek(p);
    std::string file = ExpectText(p, "the picture's file name");
    if (file.empty()) Fail(t, "empty file name");
    pic->path = file[0] == '/' ? file : FolderOf(t.pos.file) + file;
    std::ifstream in(pic->path, std::ios::binary);
    if (!in) Fail(t, "cannot open \"" + pic->path + "\"");
    pic->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) Fail(t, "cannot read \"" + pic->path + "\"");
    // An empty answer means that the picture was accepted; otherwise the text says what is wrong
    // and is passed on with the path.
    std::string fault = RcCheckBmp(pic->bytes, forIcon);
    if (!fault.empty()) Fail(t, "\"" + pic->path + "\": " + fault);
    p.script->inputs.push_back(pic->path);
}

void ParseResource(Parser &p) {
    const RcToken &first = Peek(p);
    // Must be tested before ParseName, which would take the bare word as a resource's name; string
    // tables have none.
    if (IsKeyword(first, "STRINGTABLE")) {
        Next(p);
        ParseStringTable(p);
        return;
    }
    RcName name = ParseName(p, "resource");
    const RcToken &type = Next(p);
    if (IsKeyword(type, "DIALOG")) {
        // Runs before the body is read, so a repeated name is reported at once and at the name
        // itself.
        CheckUnique(p.script->dialogs, name, first, "dialog");
        RcDialog d;
        d.name = name;
        d.pos = first.pos;
        ParseDialog(p, &d);
        p.script->dialogs.push_back(d);
    } else if (IsKeyword(type, "MENU")) {
        CheckUnique(p.script->menus, name, first, "menu");
        RcMenu m;
        m.name = name;
        m.pos = first.pos;
        ParseMenuItems(p, &m.items);
        p.script->menus.push_back(m);
    } else if (IsKeyword(type, "ACCELERATORS")) {
        CheckUnique(p.script->accelerators, name, first, "accelerator table");
        RcAccelTable a;
        a.name = name;
        a.pos = first.pos;
        ParseAccelerators(p, &a);
        p.script->accelerators.push_back(a);
    } else if (IsKeyword(type, "BITMAP") || IsKeyword(type, "ICON")) {
        bool icon = IsKeyword(type, "ICON");
        // Icons and bitmaps share the code below but live in separate lists, so one name may serve
        // for both.
        std::vector<RcPicture> &list = icon ? p.script->icons : p.script->bitmaps;
        CheckUnique(list, name, first, icon ? "icon" : "bitmap");
        RcPicture pic;
        pic.name = name;
        pic.pos = first.pos;
        ParsePicture(p, &pic, icon);
        list.push_back(pic);
    } else if (type.kind == RcTokenIdent) {
        Fail(type, "unknown resource type '" + type.text + "'");
    } else {
        Expected(type, "a resource type (DIALOG, MENU, ACCELERATORS, BITMAP, ICON)");
    }
}

}  // namespace

// Adds to the script without clearing it first. Each round either takes tokens or throws, so the
// loop reaches the end token. After a throw, the resources finished earlier are still in the
// script.
void RcParse(const std::vector<RcToken> &tokens, RcScript *script) {
    Parser p{tokens, 0, script};
    while (Peek(p).kind != RcTokenEnd) ParseResource(p);
}
