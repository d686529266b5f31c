// The layout and drawing of menu bars and popups: labels with their '&'
// mnemonics underlined, key names right-aligned after the '\t', check
// marks, popup arrows, separators, greyed items drawn dimmed and disabled
// ones drawn normally.
#include <strings.h>

#include <algorithm>

#include "platform/menu_internal.h"

namespace {

// Works out the rectangles of menu bar and popup items and paints the items into them. Both
// layouts return one rectangle per item, separators included, under the item's own index and
// relative to the menu's corner. The drawing functions run the layout again on each call instead
// of storing it, so painting follows the current items and fonts. When an MDI child is maximised,
// its system, minimise, restore and close boxes share the bar, and MenuBarInsets keeps the first
// row of labels clear of them.
constexpr int kBarPadding = 7;   // each side of a bar label
constexpr int kCheckSpace = 18;  // left of a popup label
constexpr int kArrowSpace = 18;  // right of a popup item
constexpr int kKeyGap = 24;      // between label and key name
constexpr int kSeparatorHeight = 8;
constexpr int kBorder = 2;

// A memory DC with the menu font selected, so text can be measured without a window. The
// destructor puts the old font back before deleting the DC. Copying is disabled because two copies
// would delete the same DC.
struct TextDc {
    HDC dc;
    HGDIOBJ old;
    TextDc() {
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, MenuFont());
    }
    ~TextDc() {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    TextDc(const TextDc &) = delete;
    TextDc &operator=(const TextDc &) = delete;
    // An empty string gives a zero size without calling DrawText, so items without a key name add
    // no key column. With prefix set, '&' is treated as a mnemonic mark and takes no width of its
    // own.
    SIZE Measure(const std::string &s, bool prefix) const {
        RECT r = {0, 0, 0, 0};
        if (!s.empty())
            DrawText(dc, s.c_str(), -1, &r,
                     DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    int Height() const {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        return (int)tm.tmHeight;
    }
};

int ItemHeight() {
    TextDc t;
    // Follows the system menu height unless the font needs more: a menu height of 20 and a
    // 13-pixel font give max(19, 17) = 19.
    return std::max(GetSystemMetrics(SM_CYMENU) - 1, t.Height() + 4);
}

}  // namespace

HFONT MenuFont() { return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Places labels from left to right and wraps them into further rows. The insets apply to the first
// row alone; later rows start at 0 and use the full width. A missing or empty menu still reports a
// height of one row.
std::vector<RECT> MenuBarLayout(HMENU menu, int width, int *height, int leftInset, int rightInset) {
    std::vector<RECT> rects;
    Menu *m = MenuOf(menu);
    int rowHeight = GetSystemMetrics(SM_CYMENU);
    if (!m) {
        if (height) *height = rowHeight;
        return rects;
    }
    TextDc t;
    int x = leftInset, y = 0;
    // The item count stands for "no help item found".
    size_t helpFrom = m->items.size();
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        int w = (it.flags & MF_SEPARATOR)
                    ? 8
                    : (int)t.Measure(MenuLabel(it.text), true).cx + 2 * kBarPadding;
        int rowEnd = y == 0 ? width - rightInset : width;
        // Wraps at a break flag or when the item would pass the row's end. With width 100 and
        // items of 40, 50 and 30, the third would end at 120 and starts a new row. The test on x
        // keeps an item wider than the row from wrapping when it is already at the row's start,
        // which would leave an empty row.
        if (i > 0 && ((it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) ||
                      (x + w > rowEnd && x > (y == 0 ? leftInset : 0)))) {
            x = 0;
            y += rowHeight;
        }
        if ((it.flags & MF_HELP) && helpFrom == m->items.size()) helpFrom = i;
        rects.push_back(RECT{x, y, x + w, y + rowHeight});
        x += w;
    }
    // The items from the first MF_HELP one on sit at the right of their row.
    if (helpFrom < rects.size()) {
        int row = rects[helpFrom].top;
        int right = row == 0 ? width - rightInset : width;
        // Goes from the last item back, packing each against the one to its right, so the group
        // keeps its order. In a bar 300 wide, a final help item at 40 to 80 moves to 260 to 300.
        for (size_t i = rects.size(); i-- > helpFrom;) {
            if (rects[i].top != row) continue;
            int w = rects[i].right - rects[i].left;
            // An item is not pushed left of where the help group begins, which matters when the
            // row is too full.
            if (right - w >= rects[helpFrom].left) {
                rects[i].left = right - w;
                rects[i].right = right;
                right -= w;
            }
        }
    }
    if (height) *height = y + rowHeight;
    return rects;
}

// Lays items out in columns, each as wide as its own widest label and key name need. The size may
// be null when the caller wants just the rectangles.
std::vector<RECT> MenuPopupLayout(HMENU menu, SIZE *size) {
    std::vector<RECT> rects;
    Menu *m = MenuOf(menu);
    if (!m) {
        if (size) *size = SIZE{2 * kBorder + 40, 2 * kBorder + 8};
        return rects;
    }
    TextDc t;
    int itemHeight = ItemHeight();
    // Columns begin at MF_MENUBREAK / MF_MENUBARBREAK items.
    std::vector<size_t> columnStarts = {0};
    // Starts at 1 because the first column begins at item 0 anyway; a break flag on that item
    // would otherwise make an empty column.
    for (size_t i = 1; i < m->items.size(); ++i)
        if (m->items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK)) columnStarts.push_back(i);
    // The closing entry marks the end of the last column. An empty menu becomes one column without
    // items.
    columnStarts.push_back(m->items.size());
    rects.resize(m->items.size());
    int x = kBorder, tallest = 0;
    for (size_t c = 0; c + 1 < columnStarts.size(); ++c) {
        int labelWidth = 0, keyWidth = 0;
        for (size_t i = columnStarts[c]; i < columnStarts[c + 1]; ++i) {
            const MenuItem &it = m->items[i];
            if (it.flags & MF_SEPARATOR) continue;
            // The widest label and the widest key name may come from different items; measuring
            // them apart keeps the two from overlapping in any row.
            labelWidth = std::max(labelWidth, (int)t.Measure(MenuLabel(it.text), true).cx);
            keyWidth = std::max(keyWidth, (int)t.Measure(MenuKeyText(it.text), false).cx);
        }
        // A label width of 80 and a key width of 40 give 18 + 80 + 24 + 40 + 18 = 180. Without key
        // names the gap is dropped too, and a 10-pixel label gives 46, which is raised to 60.
        int width = kCheckSpace + labelWidth + (keyWidth ? kKeyGap + keyWidth : 0) + kArrowSpace;
        width = std::max(width, 60);
        int y = kBorder;
        for (size_t i = columnStarts[c]; i < columnStarts[c + 1]; ++i) {
            int h = (m->items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : itemHeight;
            rects[i] = RECT{x, y, x + width, y + h};
            y += h;
        }
        tallest = std::max(tallest, y);
        // Leaves two pixels between columns but none after the last; MenuDrawPopup draws the
        // MF_MENUBARBREAK line in that gap.
        x += width + (c + 2 < columnStarts.size() ? 2 : 0);
    }
    // The lower limit gives an empty menu a visible box of 64 by 12.
    if (size) *size = SIZE{x + kBorder, std::max(tallest, kBorder + 8) + kBorder};
    return rects;
}

// Looks for an MDI client among the frame's direct children and asks it for its active child. The
// child field stays null unless that child is maximised, and callers test it before using the
// rectangles.
BarChildBoxes MenuBarChildBoxes(HWND frame, int width) {
    BarChildBoxes b = {};
    for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16];
        GetClassName(c, cls, sizeof cls);
        if (strcasecmp(cls, MDICLIENT_CLASS) != 0) continue;
        BOOL maximised = FALSE;
        HWND active = (HWND)SendMessage(c, WM_MDIGETACTIVE, 0, (LPARAM)&maximised);
        if (active && maximised) b.child = active;
    }
    if (!b.child) return b;
    int h = GetSystemMetrics(SM_CYMENU);
    // With a menu height of 20 and a width of 400, each box is 18 square: close spans 381 to 399,
    // restore 361 to 379 and minimise 343 to 361. Restore and minimise touch, while close stands
    // two pixels apart.
    int side = h - 2;
    b.sys = RECT{1, 1, 1 + side, 1 + side};
    int right = width - 1;
    b.close = RECT{right - side, 1, right, 1 + side};
    right -= side + 2;
    b.restore = RECT{right - side, 1, right, 1 + side};
    right -= side;
    b.minimize = RECT{right - side, 1, right, 1 + side};
    return b;
}

void MenuDrawChildBoxes(HDC dc, const RECT &bar, const BarChildBoxes &boxes) {
    if (!boxes.child) return;
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // Takes its rectangle by value, moves it from bar-relative to DC coordinates, and returns the
    // moved copy so the glyph can be placed inside it.
    auto box = [&](RECT r) {
        OffsetRect(&r, bar.left, bar.top);
        DrawButtonFace(dc, r, false, false);
        return r;
    };
    auto bar1 = [&](int x0, int y0, int x1, int y1) {
        RECT line = {x0, y0, x1, y1};
        DrawFill(dc, line, ink);
    };
    RECT s = box(boxes.sys);
    bar1(s.left + 4, (s.top + s.bottom) / 2 - 1, s.right - 4, (s.top + s.bottom) / 2 + 1);
    RECT mn = box(boxes.minimize);
    bar1(mn.left + 4, mn.bottom - 6, mn.right - 5, mn.bottom - 4);
    RECT rs = box(boxes.restore);
    RECT back = {rs.left + 6, rs.top + 3, rs.right - 3, rs.bottom - 7};
    RECT front = {rs.left + 3, rs.top + 6, rs.right - 6, rs.bottom - 3};
    FrameRect(dc, &back, GetSysColorBrush(COLOR_BTNTEXT));
    // Filling the front window hides the part of the back one behind it, so the order of these
    // three calls matters.
    DrawFill(dc, front, GetSysColor(COLOR_BTNFACE));
    FrameRect(dc, &front, GetSysColorBrush(COLOR_BTNTEXT));
    RECT cl = box(boxes.close);
    // Draws both diagonals of the cross together, one pixel row per pass; an 18-pixel box gets ten
    // rows.
    for (int i = 0; i < cl.right - cl.left - 8; ++i) {
        bar1(cl.left + 4 + i, cl.top + 4 + i, cl.left + 6 + i, cl.top + 5 + i);
        bar1(cl.right - 6 - i, cl.top + 4 + i, cl.right - 4 - i, cl.top + 5 + i);
    }
}

void MenuDrawBar(HMENU menu, HDC dc, const RECT &r, int hot, bool pressed,
                 const BarChildBoxes &boxes) {
    // The background and child boxes are painted before the menu is looked up, so they appear even
    // without a valid menu.
    DrawFill(dc, r, GetSysColor(COLOR_MENU));
    MenuDrawChildBoxes(dc, r, boxes);
    Menu *m = MenuOf(menu);
    if (!m) return;
    int height = 0;
    int left = 0, right = 0;
    // The layout must get the insets that belong to these boxes, or the labels would be drawn
    // under them or away from the places used for measuring.
    MenuBarInsets(boxes, r.right - r.left, &left, &right);
    std::vector<RECT> rects = MenuBarLayout(menu, r.right - r.left, &height, left, right);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        // A separator takes up room in the bar but nothing is drawn for it.
        if (it.flags & MF_SEPARATOR) continue;
        RECT box = rects[i];
        OffsetRect(&box, r.left, r.top);
        if ((int)i == hot) {
            // The open (or keyboard-selected) entry is drawn sunken.
            if (pressed) {
                RECT e = box;
                FrameRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
                // The bottom and right edges are painted over the shadow frame, leaving top and
                // left dark, which gives the sunken look.
                RECT lit = {e.left + 1, e.bottom - 1, e.right, e.bottom};
                DrawFill(dc, lit, GetSysColor(COLOR_BTNHIGHLIGHT));
                RECT lit2 = {e.right - 1, e.top + 1, e.right, e.bottom};
                DrawFill(dc, lit2, GetSysColor(COLOR_BTNHIGHLIGHT));
            } else {
                FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            }
        }
        RECT text = box;
        // The label shifts with the pressed look; the frame itself stays put.
        if ((int)i == hot && pressed) OffsetRect(&text, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        DrawControlText(dc, MenuLabel(it.text).c_str(), text,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE, (it.flags & MF_GRAYED) != 0);
    }
    SelectObject(dc, old);
}

// Paints into a DC whose origin is the popup's corner; size should be the one MenuPopupLayout
// reported, as the border and column lines run to its edges.
void MenuDrawPopup(HMENU menu, HDC dc, const SIZE &size, int hot) {
    RECT all = {0, 0, size.cx, size.cy};
    DrawButtonFace(dc, all, false, false);
    Menu *m = MenuOf(menu);
    if (!m) return;
    std::vector<RECT> rects = MenuPopupLayout(menu, nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        RECT box = rects[i];
        if (i > 0 && (it.flags & MF_MENUBARBREAK)) {
            // The line lies in the two-pixel gap before the column and runs the popup's full inner
            // height, however short the column is.
            RECT bar = {box.left - 2, kBorder, box.left - 1, size.cy - kBorder};
            DrawFill(dc, bar, GetSysColor(COLOR_BTNSHADOW));
        }
        if (it.flags & MF_SEPARATOR) {
            int y = (box.top + box.bottom) / 2 - 1;
            // A dark line above a light one makes an etched groove. The separator then skips the
            // rest of the loop, so it is not highlighted even if it is the hot index.
            RECT a = {box.left + 1, y, box.right - 1, y + 1};
            RECT b = {box.left + 1, y + 1, box.right - 1, y + 2};
            DrawFill(dc, a, GetSysColor(COLOR_BTNSHADOW));
            DrawFill(dc, b, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool isHot = (int)i == hot;
        bool greyed = (it.flags & MF_GRAYED) != 0;
        COLORREF textColour = GetSysColor(isHot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (isHot) DrawFill(dc, box, GetSysColor(COLOR_HIGHLIGHT));
        // A greyed item under the highlight gets plain grey text, and emboss below is off for it.
        // The embossed look is kept for greyed items on the normal background.
        if (greyed && isHot) textColour = GetSysColor(COLOR_GRAYTEXT);
        if (it.flags & MF_CHECKED) {
            RECT check = {box.left, box.top, box.left + kCheckSpace, box.bottom};
            DrawCheckGlyph(dc, check, greyed ? GetSysColor(COLOR_GRAYTEXT) : textColour);
        }
        RECT label = box;
        label.left += kCheckSpace;
        label.right -= kArrowSpace;
        SetTextColor(dc, textColour);
        bool emboss = greyed && !isHot;
        DrawControlText(dc, MenuLabel(it.text).c_str(), label, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                        emboss);
        // The key name is drawn right-aligned in the same rectangle as the label; the width and
        // gap reserved by MenuPopupLayout keep the two apart.
        std::string keys = MenuKeyText(it.text);
        if (!keys.empty())
            DrawControlText(dc, keys.c_str(), label,
                            DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, emboss);
        if (it.popup) {
            RECT arrow = {box.right - kArrowSpace, box.top, box.right, box.bottom};
            DrawArrowGlyph(dc, arrow, 3, greyed ? GetSysColor(COLOR_GRAYTEXT) : textColour);
        }
    }
    SelectObject(dc, old);
}

// Turns the box positions into the room the first row must leave free. With the left box ending at
// 19, minimise starting at 343 and a width of 400, left is 21 and right is 59, so labels stop at
// 341, two pixels before the minimise box.
void MenuBarInsets(const BarChildBoxes &boxes, int width, int *left, int *right) {
    *left = boxes.child ? boxes.sys.right + 2 : 0;
    *right = boxes.child ? width - boxes.minimize.left + 2 : 0;
}
