// Message boxes: a modal dialog of the dialog manager with an icon drawn
// here, the text, and OK, OK and Cancel, or Yes and No. Every box is
// recorded for tests; on the headless backend (or with an answer set) the
// box only records and answers at once, since nobody could press a button.
#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/dialog_internal.h"
#include "platform/message_box.h"

namespace {

// Runs a message box from one call: MessageBox records the request, then either returns a ready
// answer or puts a BoxLayout on its own stack and creates a dialog around it. The layout's address
// travels as the dialog's init parameter to BoxProc, which keeps it in DWLP_USER, and LayOut
// builds and sizes the controls from it. A click ends the dialog with the button's id, which comes
// back through DialogRunModal as the result. The history, the set answer and the live switch are
// globals that outlast each box.
std::vector<MessageBoxRecord> g_history;
int g_answer = 0;
int g_live = -1;  // -1: by the backend; 0 or 1: as a test set it

constexpr int kIconSize = 32;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr int kTextId = 0xFFFF;

struct BoxLayout {
    std::string text;
    UINT type;
    int buttons[2];
    const char *labels[2];
    int buttonCount;
};

int FirstButtonResult(UINT type) { return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; }

bool Live() {
    if (g_live >= 0) return g_live != 0;
    return std::string(BackendName()) != "headless";
}

// The buttons of each kind of box, left to right.
struct ButtonSet {
    // Slots from count onward are filler: a lone OK has id 0 and a null label in slot 1, so loops
    // must stop at count.
    int buttons[2];
    const char *labels[2];
    int count;
};
constexpr ButtonSet kOkButtons = {{IDOK, 0}, {"OK", nullptr}, 1};
constexpr ButtonSet kOkCancelButtons = {{IDOK, IDCANCEL}, {"OK", "Cancel"}, 2};
constexpr ButtonSet kYesNoButtons = {{IDYES, IDNO}, {"&Yes", "&No"}, 2};

// The mask drops icon and default bits: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 4 and
// gives Yes/No. A value without a case here falls back to a lone OK.
const ButtonSet &ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return kOkCancelButtons;
    case MB_YESNO: return kYesNoButtons;
    default: return kOkButtons;
    }
}

BoxLayout LayoutFor(const char *text, UINT type) {
    BoxLayout s;
    s.text = text ? text : "";
    s.type = type;
    const ButtonSet &set = ButtonsFor(type);
    for (int i = 0; i < 2; ++i) {
        s.buttons[i] = set.buttons[i];
        s.labels[i] = set.labels[i];
    }
    s.buttonCount = set.count;
    return s;
}

// The negative height asks for a 22-pixel character height, not cell height. The font must be
// selected out before DeleteObject. Background mode and text colour stay changed on the DC.
void DrawGlyphText(HDC dc, const RECT &r, const char *glyph, COLORREF colour) {
    HFONT font = CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, "Liberation Sans");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT t = r;
    DrawText(dc, glyph, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

// Each case puts the old brush back itself, so the fill can be deleted at the end; an unknown icon
// leaves it null and draws nothing.
void DrawBoxIcon(HDC dc, UINT icon, int x, int y) {
    RECT r = {x, y, x + kIconSize, y + kIconSize};
    HPEN outline = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, outline);
    HBRUSH fill = nullptr;
    switch (icon) {
    case MB_ICONERROR: {
        fill = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        // A white cross, two pixels wide.
        HPEN cross = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
        // This displaces the outline pen, which has to go back in before the cross is deleted. The
        // strokes span 10 to 22, centred on 16 in the 32-pixel icon.
        SelectObject(dc, cross);
        MoveToEx(dc, x + 10, y + 10, nullptr);
        LineTo(dc, x + 22, y + 22);
        MoveToEx(dc, x + 22, y + 10, nullptr);
        LineTo(dc, x + 10, y + 22);
        SelectObject(dc, outline);
        DeleteObject(cross);
        break;
    }
    case MB_ICONWARNING: {
        fill = CreateSolidBrush(RGB(255, 255, 0));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        POINT tri[3] = {{x + kIconSize / 2, y + 1},
                        {x + kIconSize - 1, y + kIconSize - 2},
                        {x, y + kIconSize - 2}};
        Polygon(dc, tri, 3);
        SelectObject(dc, oldBrush);
        // Starting 8 pixels down centres the mark at y + 20 instead of y + 16, in the wider part
        // of the triangle.
        RECT t = {x, y + 8, x + kIconSize, y + kIconSize};
        DrawGlyphText(dc, t, "!", RGB(0, 0, 0));
        break;
    }
    case MB_ICONQUESTION:
    case MB_ICONINFORMATION: {
        fill = CreateSolidBrush(RGB(255, 255, 255));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        DrawGlyphText(dc, r, icon == MB_ICONQUESTION ? "?" : "i", RGB(0, 0, 128));
        break;
    }
    default: break;
    }
    SelectObject(dc, oldPen);
    DeleteObject(outline);
    if (fill) DeleteObject(fill);
}

void LayOut(HWND box, const BoxLayout *layout) {
    HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // Measured with the same font the label gets, or the text would not fit its control. Empty
    // text is measured as one space, so it still takes a line's height.
    RECT text = {0, 0, kMaxTextWidth, 0};
    DrawText(dc, layout->text.empty() ? " " : layout->text.c_str(), -1, &text,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    bool icon = (layout->type & MB_ICONMASK) != 0;
    int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    int textWidth = text.right - text.left, textHeight = text.bottom - text.top;
    int topHeight = std::max(textHeight, icon ? kIconSize : 0);
    // Two buttons take 2 * 75 + 8 = 158 pixels, so the client is at least 182 wide; a lone OK
    // needs 99 and is raised to the 160 minimum.
    int buttonsWidth = layout->buttonCount * kButtonWidth + (layout->buttonCount - 1) * kButtonGap;
    int clientWidth = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    clientWidth = std::max(clientWidth, 160);
    int buttonTop = kMargin + topHeight + kMargin;
    int clientHeight = buttonTop + kButtonHeight + kMargin;

    // Text shorter than the icon is centred beside it: a height of 16 gives 12 + (32 - 16) / 2 =
    // 20.
    int textTop = kMargin + (topHeight - textHeight) / 2;
    HWND label = CreateWindowEx(
        0, "STATIC", layout->text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft,
        textTop, textWidth, textHeight, box, (HMENU)(intptr_t)kTextId, nullptr, nullptr);
    SendMessage(label, WM_SETFONT, (WPARAM)font, FALSE);
    int x = (clientWidth - buttonsWidth) / 2;
    // MB_DEFBUTTON2 on a one-button box is ignored, since index 1 has no button to focus.
    int defaultIndex =
        ((layout->type & MB_DEFMASK) == MB_DEFBUTTON2 && layout->buttonCount > 1) ? 1 : 0;
    for (int i = 0; i < layout->buttonCount; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindowEx(0, "BUTTON", layout->labels[i], style, x, buttonTop, kButtonWidth,
                                kButtonHeight, box, (HMENU)(intptr_t)layout->buttons[i], nullptr,
                                nullptr);
        SendMessage(b, WM_SETFONT, (WPARAM)font, FALSE);
        x += kButtonWidth + kButtonGap;
    }
    SendMessage(box, DM_SETDEFID, (WPARAM)layout->buttons[defaultIndex], 0);

    // The sizes so far are client sizes; the box's own styles turn them into the window size that
    // SetWindowPos expects.
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLong(box, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLong(box, GWL_EXSTYLE));
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(box, GW_OWNER);
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
    // The clamp keeps the top-left corner on the screen: a 300-wide box over an owner spanning 0
    // to 200 would start at -50, and goes to 0.
    int left = std::max(0, (around.left + around.right - w) / 2);
    int top = std::max(0, (around.top + around.bottom - h) / 2);
    SetWindowPos(box, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    DialogSetFocus(box, GetDlgItem(box, layout->buttons[defaultIndex]));
}

INT_PTR BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, so the other messages test it first. It
    // points into MessageBox's stack frame, which lasts until the modal loop returns.
    const BoxLayout *layout = reinterpret_cast<const BoxLayout *>(GetWindowLongPtr(box, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtr(box, DWLP_USER, lParam);
        LayOut(box, reinterpret_cast<const BoxLayout *>(lParam));
        return FALSE;  // the default button has the focus already
    case WM_PAINT: {
        if (!layout) return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(box, &ps);
        UINT icon = layout->type & MB_ICONMASK;
        if (dc && icon) {
            RECT label;
            GetWindowRect(GetDlgItem(box, kTextId), &label);
            POINT p = {label.left, label.top};
            ScreenToClient(box, &p);
            int textHeight = label.bottom - label.top;
            // Centres the icon on text taller than itself: a label at y 12 and 80 high gives 12 +
            // 24 = 36. For shorter text the inner value is negative and the icon stays at the
            // margin.
            int y =
                kMargin + std::max(0, (textHeight - kIconSize) / 2 - std::max(0, p.y - kMargin));
            DrawBoxIcon(dc, icon, kMargin, y);
        }
        EndPaint(box, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!layout || HIWORD(wParam) != BN_CLICKED) return FALSE;
        int id = LOWORD(wParam);
        for (int i = 0; i < layout->buttonCount; ++i)
            if (layout->buttons[i] == id) {
                EndDialog(box, id);
                return TRUE;
            }
        // Escape and the close box: Cancel where there is one, OK for a
        // lone OK; a Yes/No box must be answered.
        if (id == IDCANCEL && layout->buttonCount == 1) EndDialog(box, IDOK);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Top-level windows of the program that a task-modal box disables.
std::vector<HWND> TaskWindows() {
    // Windows that are already disabled are left out, so the list holds just those whose state the
    // box would change.
    std::vector<HWND> list;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && IsWindowEnabled(h)) list.push_back(h);
    return list;
}

}  // namespace

int MessageBox(HWND owner, const char *text, const char *caption, UINT type) {
    const char *title = caption ? caption : "Error";
    g_history.push_back({owner, text ? text : "", title, type});
    MessageBeep(type);
    // A set answer wins even over a live box. Otherwise the first button is answered, whatever
    // MB_DEFBUTTON2 says.
    if (g_answer || !Live()) return g_answer ? g_answer : FirstButtonResult(type);

    ControlsRegisterClasses();
    BoxLayout layout = LayoutFor(text, type);
    HWND top = owner;
    // An owner may be a child control; climb to its top-level window, the one to be disabled. A
    // handle that is no window becomes null below, and the box then runs as if it had no owner.
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    if (top && !IsWindow(top)) top = nullptr;
    DialogTemplate tpl = {};
    // A Yes/No box gets no system menu, as it has no button that closing could stand for.
    tpl.style =
        WS_POPUP | WS_CAPTION | DS_MODALFRAME | ((type & MB_TYPEMASK) == MB_YESNO ? 0 : WS_SYSMENU);
    tpl.exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
    // A provisional size; LayOut replaces it once the text is measured.
    tpl.cx = 100;
    tpl.cy = 40;
    tpl.caption = title;
    // Taken before the dialog exists, because LayOut moves the focus to the default button.
    KeyboardPlace before = KeyboardPlaceNow();
    HWND box = DialogCreate(nullptr, &tpl, top, BoxProc, (LPARAM)&layout, true);
    if (!box) return 0;
    std::vector<HWND> disable;
    // MB_APPLMODAL is 0, so either modality bit leads here, system modal being handled like task
    // modal. A box without an owner does too.
    if ((type & MB_MODEMASK) != MB_APPLMODAL || !top) {
        disable = TaskWindows();
        // The owner goes first: it is the one activated when the box ends.
        if (top) disable.insert(disable.begin(), top);
    } else {
        disable = OwnerModalWindows(top, before);
    }
    std::vector<HWND> others;
    // The box already exists and may be in the list; disabling it would leave nobody able to
    // answer.
    for (HWND h : disable)
        if (h != box) others.push_back(h);
    INT_PTR r = DialogRunModal(box, others, before);
    // A negative result from the modal loop becomes 0, the same answer as a box that could not be
    // created.
    return r < 0 ? 0 : (int)r;
}

BOOL MessageBeep(UINT) { return TRUE; }

// A reference to the live list, not a copy: the next box or a clear changes it and can invalidate
// references to its records.
const std::vector<MessageBoxRecord> &MessageBoxHistory() { return g_history; }

void MessageBoxHistoryClear() { g_history.clear(); }

// The answer is not used up by a box; it holds for later ones until set back to 0.
void MessageBoxSetAnswer(int a) { g_answer = a; }

void MessageBoxSetLive(bool live) { g_live = live ? 1 : -1; }
