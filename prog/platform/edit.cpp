// The "EDIT" class: a single-line box that scrolls its text sideways to
// keep the caret in view, or a multi-line box (lines joined by CR LF,
// wrapped at the box's width unless it scrolls sideways, an optional
// vertical scroll bar, read-only and want-return styles). Selection,
// clipboard cut/copy/paste, a text limit, one step of undo. Every change of
// the text, also by WM_SETTEXT, sends EN_CHANGE to the parent before the
// call returns.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls_internal.h"

namespace {

// Serves both as the limit before one is set and as the ceiling for a requested one, so
// EM_GETLIMITTEXT answers this value for a box without a limit.
constexpr size_t kNoLimit = 0x7FFFFFFE;
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;

// A half-open byte range [start, end) into EditState::text. After a wrap the next line starts
// exactly at this end; after a typed break it starts one or two bytes later, so "ab\r\nc" gives
// {0, 2} and {4, 5}.
struct VisualLine {
    size_t start;
    size_t end;  // the break characters after it are not part of it
};

// Per-window state, created in WM_NCCREATE and deleted in WM_NCDESTROY. lines is derived from the
// text, the style, the box width and the font, so after a change to one of them Layout must run
// before LineOf, PosFromPoint or Paint reads it; stale ranges could point past the end of the
// text. caret and anchor are byte offsets from 0 to text.size(), in either order.
struct EditState {
    std::string text;
    size_t caret = 0;   // the moving end of the selection
    size_t anchor = 0;  // the fixed end
    // Checked by ReplaceSelection alone: text set as a whole through SetAllText may be longer, and
    // lowering the limit does not cut what is already there.
    size_t limit = kNoLimit;
    int scrollX = 0;    // single line: pixels hidden at the left
    int firstLine = 0;  // multi-line: the top visual line
    bool modified = false;
    bool focus = false;
    // True from a button press until the drag ends; mouse moves extend the selection only while it
    // is set.
    bool tracking = false;
    // Borrowed from the sender of WM_SETFONT: the box selects it but does not delete it.
    HFONT font = nullptr;
    // The whole text before the last undoable change, not a difference. It and undoCaret count
    // only while canUndo is true.
    std::string undoText;
    size_t undoCaret = 0;
    bool canUndo = false;
    std::vector<VisualLine> lines;
};

DWORD StyleOf(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
bool IsMulti(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

size_t SelStart(const EditState *st) { return std::min(st->caret, st->anchor); }
size_t SelEnd(const EditState *st) { return std::max(st->caret, st->anchor); }

// A memory DC with the box's font, for measuring.
struct Measure {
    // Owned by this object. The constructor keeps the object previously selected in old, and the
    // destructor puts it back before deleting the DC, so the font is not still selected when the
    // DC goes.
    HDC dc;
    HGDIOBJ old;
    int lineHeight;
    explicit Measure(const EditState *st) {
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, ControlFontOr(st->font));
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        // Callers divide by the line height, so a font that reports zero must still give at least
        // 1.
        lineHeight = tm.tmHeight > 0 ? (int)tm.tmHeight : 1;
    }
    ~Measure() {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // A copy would delete the same DC a second time.
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;
    int Width(const char *s, size_t n) const {
        if (n == 0) return 0;
        SIZE sz;
        GetTextExtentPoint32(dc, s, (int)n, &sz);
        return (int)sz.cx;
    }
};

// What is drawn for the text: stars for a password box.
std::string Shown(HWND hwnd, const std::string &text) {
    if (StyleOf(hwnd) & ES_PASSWORD) return std::string(text.size(), '*');
    return text;
}

// Answers how many bytes the line break at i takes: 2 for CR LF, 1 for a lone LF, 0 for anything
// else or the end of the text. A CR without an LF counts as an ordinary character.
size_t BreakLength(const std::string &t, size_t i) {
    if (i >= t.size()) return 0;
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') return 2;
    if (t[i] == '\n') return 1;
    return 0;
}

RECT TextArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -kMarginX, -kMarginY);
    // A box smaller than its margins would come out of InflateRect inverted; it is made empty
    // instead, so widths and heights derived from it are not negative.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Rebuilds lines from scratch. At least one entry results even for empty text, which LineOf,
// PosFromPoint and VerticalMove rely on when they index the list. A text ending in a break gets an
// empty last line: "a\r\n" gives {0, 1} and {3, 3}, so the caret has a line to stand on.
void Layout(HWND hwnd, EditState *st) {
    st->lines.clear();
    if (!IsMulti(hwnd)) {
        st->lines.push_back({0, st->text.size()});
        return;
    }
    const std::string &t = st->text;
    DWORD style = StyleOf(hwnd);
    // A box that scrolls sideways keeps each paragraph on one visual line.
    bool wrap = !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
    RECT area = TextArea(hwnd);
    int width = area.right - area.left;
    Measure m(st);
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < t.size() && BreakLength(t, end) == 0) ++end;
        // Wrap the paragraph [start, end) at blanks to the width.
        size_t lineStart = start;
        // The width test also stops wrapping in a box with no usable width, where a line for each
        // character would result.
        while (wrap && width > 0 && m.Width(t.c_str() + lineStart, end - lineStart) > width) {
            // One character is taken even if it is wider than the box; otherwise the line would be
            // empty and the loop would not advance.
            size_t fit = lineStart + 1;
            while (fit < end && m.Width(t.c_str() + lineStart, fit + 1 - lineStart) <= width) ++fit;
            // Without a blank in the part that fits, the word is cut where the width ends. With
            // one, the cut falls just after the last blank, which stays on the upper line: if five
            // characters of "aaa bbb" fit, fit is 5, the blank at index 3 makes cut 4, and the
            // lines are {0, 4} and {4, 7}.
            size_t cut = fit;
            for (size_t k = fit; k > lineStart; --k)
                if (t[k - 1] == ' ') {
                    cut = k;
                    break;
                }
            st->lines.push_back({lineStart, cut});
            lineStart = cut;
        }
        st->lines.push_back({lineStart, end});
        size_t br = BreakLength(t, end);
        if (br == 0) break;
        start = end + br;
    }
}

// Finds the line by comparing with the start of the following one. An offset at a wrap therefore
// belongs to the lower line, while one before or inside a CR LF belongs to the line it ends.
// Offsets past the last start give the last line.
int LineOf(const EditState *st, size_t pos) {
    for (size_t i = 0; i + 1 < st->lines.size(); ++i)
        if (pos < st->lines[i + 1].start) return (int)i;
    return (int)st->lines.size() - 1;
}

int VisibleLines(HWND hwnd, const EditState *st) {
    Measure m(st);
    RECT area = TextArea(hwnd);
    int n = (area.bottom - area.top) / m.lineHeight;
    // A box lower than one line still counts as showing one, so paging moves and the top-line
    // arithmetic keeps working.
    return n > 0 ? n : 1;
}

void UpdateScrollBar(HWND hwnd, EditState *st) {
    if (!IsMulti(hwnd) || !(StyleOf(hwnd) & WS_VSCROLL)) return;
    // The range holds top lines, not text lines: with 12 lines and 5 visible it is 0 to 7, and at
    // 7 the last line stands at the bottom.
    int maxTop = std::max(0, (int)st->lines.size() - VisibleLines(hwnd, st));
    SetScrollRange(hwnd, SB_VERT, 0, maxTop, FALSE);
    SetScrollPos(hwnd, SB_VERT, st->firstLine, TRUE);
}

// Moves the view by no more than bringing the caret back needs, plus a margin in a single-line
// box. It reads lines, so it must follow Layout when the text, size or font has changed.
void ScrollToCaret(HWND hwnd, EditState *st) {
    RECT area = TextArea(hwnd);
    int width = area.right - area.left;
    if (!IsMulti(hwnd)) {
        Measure m(st);
        std::string shown = Shown(hwnd, st->text);
        int x = m.Width(shown.c_str(), st->caret);
        // Jumps a quarter of the width beyond the need, so that typing at the edge does not scroll
        // at each character. With width 100, caret x 130 and scrollX 0, the new scrollX is 56 and
        // the caret appears at 74.
        if (x - st->scrollX > width - 1) st->scrollX = x - width + 1 + width / 4;
        if (x < st->scrollX) st->scrollX = std::max(0, x - width / 4);
        if (st->scrollX < 0) st->scrollX = 0;
        return;
    }
    int line = LineOf(st, st->caret);
    int visible = VisibleLines(hwnd, st);
    if (line < st->firstLine) st->firstLine = line;
    if (line >= st->firstLine + visible) st->firstLine = line - visible + 1;
    // Also pulls the top back after text was deleted, when the old top would leave blank rows
    // below the last line.
    int maxTop = std::max(0, (int)st->lines.size() - visible);
    st->firstLine = std::clamp(st->firstLine, 0, maxTop);
    UpdateScrollBar(hwnd, st);
}

// The common end of a text or size change. The order matters: the scroll position is computed from
// the new line list, and painting then uses both.
void Refresh(HWND hwnd, EditState *st) {
    Layout(hwnd, st);
    ScrollToCaret(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The character index nearest a client point.
size_t PosFromPoint(HWND hwnd, EditState *st, POINT p) {
    RECT area = TextArea(hwnd);
    Measure m(st);
    int line = 0;
    if (IsMulti(hwnd)) {
        int row = p.y - area.top;
        // Integer division rounds towards zero, so a point slightly above the area would otherwise
        // land on the top line. Giving it -1 selects the line above, which lets a drag out of the
        // top scroll the text.
        line = st->firstLine + (row < 0 ? -1 : row / m.lineHeight);
        line = std::clamp(line, 0, (int)st->lines.size() - 1);
    }
    const VisualLine &vl = st->lines[(size_t)line];
    std::string shown = Shown(hwnd, st->text);
    int x = p.x - area.left + (IsMulti(hwnd) ? 0 : st->scrollX);
    size_t best = vl.start;
    int prev = 0;
    for (size_t i = vl.start + 1; i <= vl.end; ++i) {
        int w = m.Width(shown.c_str() + vl.start, i - vl.start);
        // Stops at the first character whose middle, rounded up, lies right of the point. For a
        // character spanning 10 to 15 the boundary is 13: x 12 gives the offset before it, x 13
        // the one after.
        if (x < (prev + w) / 2 + (prev + w) % 2) break;
        best = i;
        prev = w;
    }
    return best;
}

// A parent's handler may destroy the box, so a second notification in a row must first check that
// the window still exists.
void Notify(HWND hwnd, int code) {
    if (IsWindow(hwnd)) ControlNotify(hwnd, code);
}

// Brings incoming text into the form the box stores: one line in a single-line box, CR LF breaks
// in a multi-line one, and the case or digits the style asks for. ReplaceSelection and SetAllText
// both pass their text through it.
std::string Filter(HWND hwnd, const std::string &in) {
    DWORD style = StyleOf(hwnd);
    std::string s;
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (!IsMulti(hwnd) && (c == '\r' || c == '\n'))
            break;  // a single line takes the first line
        // Looks at the input, not the output, to see whether the CR is already there: "a\nb"
        // becomes "a\r\nb" and "a\r\nb" stays as it is.
        if (IsMulti(hwnd) && c == '\n' && (i == 0 || in[i - 1] != '\r')) s += '\r';
        if (style & ES_UPPERCASE) c = (char)std::toupper((unsigned char)c);
        if (style & ES_LOWERCASE) c = (char)std::tolower((unsigned char)c);
        if ((style & ES_NUMBER) && !std::isdigit((unsigned char)c)) continue;
        s += c;
    }
    return s;
}

// Replaces the selection; answers false when nothing changed.
bool ReplaceSelection(HWND hwnd, EditState *st, const std::string &raw, bool keepUndo) {
    std::string ins = Filter(hwnd, raw);
    size_t a = SelStart(st), b = SelEnd(st);
    // Room is counted as if the selection were already gone. With limit 10, 12 characters and 5
    // selected, 7 remain and 3 may be inserted. The inner min keeps the unsigned subtraction from
    // wrapping when the text is already over the limit.
    size_t room = st->limit - std::min(st->limit, st->text.size() - (b - a));
    bool truncated = false;
    if (ins.size() > room) {
        ins.resize(room);
        // Never split a CR LF pair.
        if (!ins.empty() && ins.back() == '\r') ins.pop_back();
        truncated = true;
    }
    if (a == b && ins.empty()) {
        if (truncated) Notify(hwnd, EN_MAXTEXT);
        return false;
    }
    if (keepUndo) {
        st->undoText = st->text;
        st->undoCaret = st->caret;
        st->canUndo = true;
    }
    st->text.replace(a, b - a, ins);
    st->caret = st->anchor = a + ins.size();
    st->modified = true;
    Refresh(hwnd, st);
    // From here on only locals are used: the parent may destroy the box, and st with it, while
    // handling a notification.
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
    if (truncated) Notify(hwnd, EN_MAXTEXT);
    return true;
}

// Accepts offsets beyond the text and cuts them to its length. The caret is scrolled into view, so
// callers need not do that themselves.
void SetSelection(HWND hwnd, EditState *st, size_t anchor, size_t caret) {
    st->anchor = std::min(anchor, st->text.size());
    st->caret = std::min(caret, st->text.size());
    // Keep a CR LF pair whole.
    auto fix = [&](size_t &p) {
        // An offset between CR and LF moves back before the CR: in "ab\r\ncd", 3 becomes 2. An
        // edit there would otherwise leave half a break.
        if (p > 0 && p < st->text.size() && st->text[p - 1] == '\r' && st->text[p] == '\n') --p;
    };
    fix(st->anchor);
    fix(st->caret);
    ScrollToCaret(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Copy(EditState *st) {
    size_t a = SelStart(st), b = SelEnd(st);
    // With nothing selected the clipboard keeps its contents.
    if (a < b) ControlClipboardSetText(st->text.substr(a, b - a).c_str());
}

void Paste(HWND hwnd, EditState *st) {
    std::string s;
    if (!IsReadOnly(hwnd) && ControlClipboardGetText(&s)) ReplaceSelection(hwnd, st, s, true);
}

void Cut(HWND hwnd, EditState *st) {
    if (IsReadOnly(hwnd) || SelStart(st) == SelEnd(st)) return;
    Copy(st);
    ReplaceSelection(hwnd, st, "", true);
}

// The cast is needed because isalnum is undefined for negative values, which a signed char above
// 127 would give.
bool IsWordChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Skips separators first and then the word, so the result is a word's start: in "foo, bar", 8 goes
// to 5 and 5 goes to 0.
size_t WordLeft(const std::string &t, size_t p) {
    while (p > 0 && !IsWordChar(t[p - 1])) --p;
    while (p > 0 && IsWordChar(t[p - 1])) --p;
    return p;
}

// The mirror order, word first and then separators, also ends at a word's start: in "foo, bar", 0
// goes to 5.
size_t WordRight(const std::string &t, size_t p) {
    while (p < t.size() && IsWordChar(t[p])) ++p;
    while (p < t.size() && !IsWordChar(t[p])) ++p;
    return p;
}

// One caret step; a CR LF counts as a single character, so the caret does not stop inside it and
// Backspace removes both bytes.
size_t StepLeft(const std::string &t, size_t p) {
    if (p == 0) return 0;
    if (p >= 2 && t[p - 1] == '\n' && t[p - 2] == '\r') return p - 2;
    return p - 1;
}

size_t StepRight(const std::string &t, size_t p) {
    size_t br = BreakLength(t, p);
    if (br) return p + br;
    return std::min(t.size(), p + 1);
}

// The position on another visual line at the caret's x.
size_t VerticalMove(HWND hwnd, EditState *st, int delta) {
    int line = LineOf(st, st->caret);
    int target = std::clamp(line + delta, 0, (int)st->lines.size() - 1);
    // On the first or last line there is no line to move to, so the caret goes to the start or end
    // of the one it is on.
    if (target == line)
        return delta < 0 ? st->lines[(size_t)line].start : st->lines[(size_t)line].end;
    Measure m(st);
    std::string shown = Shown(hwnd, st->text);
    const VisualLine &cur = st->lines[(size_t)line];
    int x = m.Width(shown.c_str() + cur.start, st->caret - cur.start);
    RECT area = TextArea(hwnd);
    POINT p = {area.left + x,
               area.top + (target - st->firstLine) * m.lineHeight + m.lineHeight / 2};
    return PosFromPoint(hwnd, st, p);
}

void KeyDown(HWND hwnd, EditState *st, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const std::string &t = st->text;
    size_t p = st->caret;
    bool move = true;
    bool multi = IsMulti(hwnd);
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow on a selection only collapses it to the side of the arrow, even
        // with Ctrl held.
        if (!shift && SelStart(st) != SelEnd(st))
            p = SelStart(st);
        else
            p = ctrl ? WordLeft(t, p) : StepLeft(t, p);
        break;
    case VK_RIGHT:
        if (!shift && SelStart(st) != SelEnd(st))
            p = SelEnd(st);
        else
            p = ctrl ? WordRight(t, p) : StepRight(t, p);
        break;
    case VK_UP: p = multi ? VerticalMove(hwnd, st, -1) : StepLeft(t, p); break;
    case VK_DOWN: p = multi ? VerticalMove(hwnd, st, 1) : StepRight(t, p); break;
    case VK_PRIOR: p = multi ? VerticalMove(hwnd, st, -VisibleLines(hwnd, st)) : 0; break;
    case VK_NEXT: p = multi ? VerticalMove(hwnd, st, VisibleLines(hwnd, st)) : t.size(); break;
    case VK_HOME: p = (ctrl || !multi) ? 0 : st->lines[(size_t)LineOf(st, p)].start; break;
    case VK_END: p = (ctrl || !multi) ? t.size() : st->lines[(size_t)LineOf(st, p)].end; break;
    case VK_DELETE:
        move = false;
        if (IsReadOnly(hwnd)) break;
        if (shift) {
            Cut(hwnd, st);
        } else {
            // Makes a selection of the next character or break and deletes that. At the end of the
            // text the step goes nowhere, the selection stays empty and ReplaceSelection changes
            // nothing.
            if (SelStart(st) == SelEnd(st)) st->caret = StepRight(t, st->caret);
            ReplaceSelection(hwnd, st, "", true);
        }
        break;
    case VK_INSERT:
        move = false;
        if (ctrl) Copy(st);
        if (shift) Paste(hwnd, st);
        break;
    default: move = false; break;
    }
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends meet at
    // the new place.
    if (move) SetSelection(hwnd, st, shift ? st->anchor : p, p);
}

// Handles WM_CHAR, where Ctrl with a letter arrives as a control code from 1 to 26. Paste and Cut
// test the read-only style themselves; the other editing branches test it here.
void Char(HWND hwnd, EditState *st, WPARAM ch) {
    bool readOnly = IsReadOnly(hwnd);
    switch (ch) {
    case 1: SetSelection(hwnd, st, 0, st->text.size()); return;  // Ctrl+A
    case 3: Copy(st); return;                                    // Ctrl+C
    case 22: Paste(hwnd, st); return;                            // Ctrl+V
    case 24: Cut(hwnd, st); return;                              // Ctrl+X
    case 26:                                                     // Ctrl+Z
        SendMessage(hwnd, EM_UNDO, 0, 0);
        return;
    case '\b':
        if (readOnly) return;
        if (SelStart(st) == SelEnd(st)) {
            if (st->caret == 0) return;
            // Extends the selection back over one character or CR LF, so Backspace shares the
            // replacement path with its undo and notifications.
            st->anchor = StepLeft(st->text, st->caret);
        }
        ReplaceSelection(hwnd, st, "", true);
        return;
    case '\r':
    case '\n':
        if (!readOnly && IsMulti(hwnd)) ReplaceSelection(hwnd, st, "\r\n", true);
        return;
    case '\t':
        if (!readOnly && IsMulti(hwnd)) ReplaceSelection(hwnd, st, "\t", true);
        return;
    default: break;
    }
    // Each remaining character is stored as one byte, so codes above 0xFF are dropped together
    // with the control codes.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF || readOnly) return;
    ReplaceSelection(hwnd, st, std::string(1, (char)ch), true);
}

void Paint(HWND hwnd, EditState *st, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd) != 0;
    bool readOnly = IsReadOnly(hwnd);
    HBRUSH bg =
        ControlColourBrush(hwnd, dc, (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                           (readOnly || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
    // Fills the whole client area, margins included, since WM_ERASEBKGND is answered without
    // erasing.
    FillRect(dc, &client, bg);
    RECT area = TextArea(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOr(st->font));
    Measure m(st);
    std::string shown = Shown(hwnd, st->text);
    // An unfocused box hides its selection unless the style asks to keep it visible; the selection
    // itself remains.
    bool showSel = st->focus || (StyleOf(hwnd) & ES_NOHIDESEL);
    size_t sa = SelStart(st), sb = SelEnd(st);
    // Saved after the font is selected, so RestoreDC undoes the clipping and colours, and the
    // caller's font is put back separately.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    // Read after ControlColourBrush was given the DC, so that a text colour set during that call
    // takes effect.
    COLORREF textColour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    bool multi = IsMulti(hwnd);
    int first = multi ? st->firstLine : 0;
    for (size_t li = (size_t)first; li < st->lines.size(); ++li) {
        const VisualLine &vl = st->lines[li];
        int y = area.top + (int)(li - (size_t)first) * m.lineHeight;
        if (y >= area.bottom) break;
        int x0 = area.left - (multi ? 0 : st->scrollX);
        const char *line = shown.c_str() + vl.start;
        size_t n = vl.end - vl.start;
        SetTextColor(dc, textColour);
        TextOut(dc, x0, y, line, (int)n);
        if (showSel && sa < sb) {
            // Cuts the selection to this line; break characters lie outside the range and get no
            // highlight. A selection of 3 to 9 on a line {5, 12} paints 5 to 9.
            size_t a = std::max(sa, vl.start), b = std::min(sb, vl.end);
            if (a < b) {
                int xa = x0 + m.Width(line, a - vl.start);
                int xb = x0 + m.Width(line, b - vl.start);
                RECT sel = {xa, y, xb, y + m.lineHeight};
                FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                // The selected part is drawn again over the highlight, which covered the text
                // drawn first.
                TextOut(dc, xa, y, shown.c_str() + a, (int)(b - a));
            }
        }
        // The caret is a painted one-pixel bar, shown only without a selection. LineOf decides the
        // line, so an offset at a wrap is drawn once, on the lower line.
        if (st->focus && sa == sb && (int)li == LineOf(st, st->caret)) {
            int xc = x0 + m.Width(line, st->caret - vl.start);
            RECT caret = {xc, y, xc + 1, y + m.lineHeight};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    RestoreDC(dc, saved);
    SelectObject(dc, oldFont);
}

// Replaces everything and resets the caret, scrolling, modified flag and undo. It sends no
// notification: WM_SETTEXT adds them, while WM_CREATE leaves them out. A null text empties the
// box.
void SetAllText(HWND hwnd, EditState *st, const char *text) {
    std::string s = Filter(hwnd, text ? text : "");
    st->text = s;
    st->caret = st->anchor = 0;
    st->scrollX = 0;
    st->firstLine = 0;
    st->modified = false;
    st->canUndo = false;
    Refresh(hwnd, st);
}

void VScroll(HWND hwnd, EditState *st, int request) {
    int visible = VisibleLines(hwnd, st);
    int maxTop = std::max(0, (int)st->lines.size() - visible);
    int top = st->firstLine;
    switch (request) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= visible; break;
    case SB_PAGEDOWN: top += visible; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = maxTop; break;
    case SB_THUMBTRACK:
    // Takes the position from the scroll bar itself, not from the message.
    case SB_THUMBPOSITION: top = GetScrollPos(hwnd, SB_VERT); break;
    default: return;
    }
    top = std::clamp(top, 0, maxTop);
    if (top == st->firstLine) return;
    // The caret stays where it is, so it may be out of view until the next selection change or
    // edit scrolls back to it.
    st->firstLine = top;
    UpdateScrollBar(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT DlgCode(HWND hwnd, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG *m = reinterpret_cast<const MSG *>(lParam);
    // Asks the dialog to leave it the Return key, and only that message, so other keys keep their
    // dialog meaning. lParam may be null when the question is general.
    if (m && IsMulti(hwnd) && (StyleOf(hwnd) & ES_WANTRETURN) &&
        ((m->message == WM_KEYDOWN && m->wParam == VK_RETURN) ||
         (m->message == WM_CHAR && m->wParam == '\r')))
        code |= DLGC_WANTMESSAGE;
    return code;
}

// Copies at most size - 1 characters and a nul; a size of 0 writes nothing. Answers the characters
// copied without the nul.
int CopyOut(const std::string &s, char *out, size_t size) {
    if (!out || size == 0) return 0;
    size_t n = std::min(s.size(), size - 1);
    s.copy(out, n);
    out[n] = 0;
    return (int)n;
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditState *st = ControlStateOf<EditState>(hwnd);
    // Messages before the state is created or after it is removed get the default handling.
    if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        st = new EditState;
        ControlSetState(hwnd, st);
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        if (cs && cs->lpszName) st->text = cs->lpszName;
        // Gives the box a valid line list at once, before WM_CREATE runs the name through the
        // filter.
        Layout(hwnd, st);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
        // The window lets go of the state before it is deleted, so a later message finds none
        // instead of a dangling pointer.
        ControlSetState(hwnd, nullptr);
        delete st;
        ScrollForget(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: SetAllText(hwnd, st, std::string(st->text).c_str()); return 0;
    case WM_SIZE: Refresh(hwnd, st); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ControlPaint(hwnd, [&](HDC dc) { Paint(hwnd, st, dc); });
    case WM_SETFONT:
        st->font = (HFONT)wParam;
        Layout(hwnd, st);
        ScrollToCaret(hwnd, st);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_SETTEXT:
        SetAllText(hwnd, st, reinterpret_cast<const char *>(lParam));
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: return CopyOut(st->text, reinterpret_cast<char *>(lParam), wParam);
    case WM_GETTEXTLENGTH: return (LRESULT)st->text.size();
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DlgCode(hwnd, lParam);
    case WM_SETFOCUS:
        st->focus = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: KeyDown(hwnd, st, wParam); return 0;
    case WM_CHAR: Char(hwnd, st, wParam); return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // Changing the focus runs other handlers, which may destroy this box; the state is fetched
        // again before it is used.
        st = ControlStateOf<EditState>(hwnd);
        if (!st) return 0;
        POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        size_t pos = PosFromPoint(hwnd, st, p);
        SetSelection(hwnd, st, (wParam & MK_SHIFT) ? st->anchor : pos, pos);
        st->tracking = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        size_t pos = PosFromPoint(hwnd, st, p);
        size_t a = pos, b = pos;
        while (a > 0 && IsWordChar(st->text[a - 1])) --a;
        while (b < st->text.size() && IsWordChar(st->text[b])) ++b;
        SetSelection(hwnd, st, a, b);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->tracking) {
            POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            size_t pos = PosFromPoint(hwnd, st, p);
            // Moves within the same character are ignored, which saves repainting.
            if (pos != st->caret) SetSelection(hwnd, st, st->anchor, pos);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE: return ControlDragEnd(msg, &st->tracking);
    case WM_VSCROLL: VScroll(hwnd, st, LOWORD(wParam)); return 0;
    case WM_CUT: Cut(hwnd, st); return 0;
    case WM_COPY: Copy(st); return 0;
    case WM_PASTE: Paste(hwnd, st); return 0;
    case WM_CLEAR:
        if (!IsReadOnly(hwnd)) ReplaceSelection(hwnd, st, "", true);
        return 0;
    case WM_UNDO:
    case EM_UNDO: {
        if (!st->canUndo || IsReadOnly(hwnd)) return FALSE;
        std::string text = st->undoText;
        size_t caret = st->undoCaret;
        // Swaps the current and the saved text, and canUndo stays set, so a second undo brings the
        // change back.
        st->undoText = st->text;
        st->undoCaret = st->caret;
        st->text = text;
        st->caret = st->anchor = std::min(caret, st->text.size());
        st->modified = true;
        Refresh(hwnd, st);
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    }
    case EM_CANUNDO: return st->canUndo;
    case EM_EMPTYUNDOBUFFER: st->canUndo = false; return 0;
    case EM_GETSEL: {
        DWORD a = (DWORD)SelStart(st), b = (DWORD)SelEnd(st);
        if (wParam) *reinterpret_cast<DWORD *>(wParam) = a;
        if (lParam) *reinterpret_cast<DWORD *>(lParam) = b;
        // The packed answer holds 16 bits for each end and is capped at 0xFFFF; the pointers
        // receive the full values.
        return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
        long a = (long)(int)wParam, b = (long)(int)lParam;
        // A negative start removes the selection and leaves the caret in place; a negative end
        // means the end of the text. So 0 and -1 select everything.
        if (a < 0) {
            SetSelection(hwnd, st, st->caret, st->caret);
            return 0;
        }
        size_t end = b < 0 ? st->text.size() : (size_t)b;
        SetSelection(hwnd, st, (size_t)a, end);
        return 0;
    }
    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, st);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT *>(lParam) = TextArea(hwnd);
        return 0;
    case EM_GETMODIFY: return st->modified;
    case EM_SETMODIFY: st->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return (LRESULT)st->lines.size();
    case EM_GETFIRSTVISIBLELINE: return IsMulti(hwnd) ? st->firstLine : 0;
    case EM_LINEINDEX: {
        int line = (int)wParam < 0 ? LineOf(st, st->caret) : (int)wParam;
        if (line >= (int)st->lines.size()) return -1;
        return (LRESULT)st->lines[(size_t)line].start;
    }
    case EM_LINEFROMCHAR: {
        // A negative index asks about the caret's line. Larger indexes are cut to the text length
        // and so fall on the last line.
        size_t pos = (int)wParam < 0 ? st->caret : std::min((size_t)wParam, st->text.size());
        return LineOf(st, pos);
    }
    case EM_LINELENGTH: {
        size_t pos = (int)wParam < 0 ? st->caret : std::min((size_t)wParam, st->text.size());
        // The message passes a character index, not a line number; the answer is the length of the
        // visual line holding it, without its break.
        const VisualLine &vl = st->lines[(size_t)LineOf(st, pos)];
        return (LRESULT)(vl.end - vl.start);
    }
    case EM_GETLINE: {
        char *out = reinterpret_cast<char *>(lParam);
        if (!out || wParam >= st->lines.size()) return 0;
        WORD size;
        // The caller puts the buffer's capacity into its first two bytes. It is copied out before
        // the text overwrites it, and by memcpy because a char buffer need not be aligned for a
        // WORD.
        std::memcpy(&size, out, sizeof size);
        const VisualLine &vl = st->lines[wParam];
        size_t n = std::min<size_t>(vl.end - vl.start, size);
        st->text.copy(out, n, vl.start);  // no terminating nul, as callers of this message expect
        return (LRESULT)n;
    }
    case EM_REPLACESEL:
        // The program's own replacement works on read-only boxes too.
        ReplaceSelection(hwnd, st, lParam ? reinterpret_cast<const char *>(lParam) : "",
                         wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        // Zero removes the limit.
        st->limit = wParam ? std::min<size_t>((size_t)wParam, kNoLimit) : kNoLimit;
        return 0;
    case EM_GETLIMITTEXT: return (LRESULT)st->limit;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLong(hwnd, GWL_STYLE,
                      (LONG)(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
