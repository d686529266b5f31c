// The standard controls inside a modeless dialog: what reaches the parent
// (notifications only for the user's actions), what each control holds,
// and the pixels of the statics that must leave the dialog's drawing alone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

// Puts standard controls into small modeless dialogs, works them with injected input and direct
// messages, and checks what the parent hears, what the controls hold and which pixels they draw.
// HostProc records the parent's messages in the single Host returned by H(), which the fixture
// resets before each test. Open creates the dialog, delivers its first messages and clears the
// recorded notes and draws, so that Count starts from nothing. Injected input only waits in the
// queue until Run or Pump delivers it, so the tests act, run and then check. Steps for an open
// drop-down list are queued with Then before the click that opens it.
struct Note {
    UINT msg;
    int id;
    int code;
    // Scroll position, filled for scroll messages; commands store 0.
    int pos;
};

struct Host {
    std::vector<Note> notes;
    std::vector<DRAWITEMSTRUCT> draws;
    // Set by a test around its own call that changes the text, so HostProc can tell an EN_CHANGE
    // sent during that call from one that arrives later.
    int inSetText = 0;
    int changesInsideSetText = 0;
    bool paintRed = false;
    // In the dialog's client coordinates, as HostProc fills it through the paint DC.
    RECT redArea = {0, 0, 0, 0};
    int mouseDowns = 0;
};

// One instance lives for the whole test program, so what a test leaves here would reach the next
// one if SetUp did not replace it.
Host &H() {
    static Host h;
    return h;
}

// Returns TRUE for the messages it has dealt with and FALSE to leave a message to the dialog's
// default handling.
INT_PTR HostProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host &h = H();
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        // A control packs its id into the low word and the notification code into the high word.
        h.notes.push_back({msg, LOWORD(wParam), HIWORD(wParam), 0});
        if (HIWORD(wParam) == EN_CHANGE && h.inSetText) ++h.changesInsideSetText;
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll message carries the bar's handle instead of its id. The position is 16 bits
        // wide and the cast to short keeps its sign: -8 travels as 65528 and would be stored as
        // that without the cast.
        h.notes.push_back({msg, GetDlgCtrlID((HWND)lParam), LOWORD(wParam), (short)HIWORD(wParam)});
        return TRUE;
    // The structure is copied, because tests read it after the message has returned.
    case WM_DRAWITEM: h.draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT *>(lParam)); return TRUE;
    case WM_LBUTTONDOWN: ++h.mouseDowns; return TRUE;
    case WM_PAINT:
        // Leaves before BeginPaint, so the update region is still there for the default painting.
        if (!h.paintRed) return FALSE;
        {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(dlg, &ps);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dc, &h.redArea, red);
            // The brush was passed to FillRect and not selected into the DC, so it can be deleted
            // before EndPaint.
            DeleteObject(red);
            EndPaint(dlg, &ps);
        }
        return TRUE;
    default: return FALSE;
    }
}

class Controls : public DialogTest {
protected:
    HWND dlg = nullptr;

    void SetUp() override {
        DialogTest::SetUp();
        H() = Host{};
    }
    void TearDown() override {
        // Goes before the base tear-down, which resets the window system. IsWindow covers a dialog
        // that is already gone.
        if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
        DialogTest::TearDown();
    }
    HWND Open(TemplateBuilder &b) {
        // A modeless dialog is shown on creation only if its template has this style. The builder
        // is changed in place, which is why it is taken by reference.
        b.tpl.style |= WS_VISIBLE;
        dlg = CreateDialogIndirectParam(nullptr, b.Get(), nullptr, HostProc, 0);
        EXPECT_NE(dlg, nullptr);
        Pump();
        // Drops what creation and the first painting caused. mouseDowns, paintRed and redArea are
        // left as the test set them.
        H().notes.clear();
        H().draws.clear();
        return dlg;
    }
    // For scroll messages the code is the request, such as SB_LINELEFT, and msg must be given,
    // since the default counts commands only.
    static int Count(int id, int code, UINT msg = WM_COMMAND) {
        int n = 0;
        for (const Note &note : H().notes)
            n += note.msg == msg && note.id == id && note.code == code;
        return n;
    }
    // Messages of a modeless dialog go through IsDialogMessage, as the
    // program's loop hands them.
    void Run() {
        MSG m;
        int n = 0;
        // The limit ends the loop if messages keep coming, so the test fails on its checks instead
        // of hanging.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && ++n < 10000)
            if (!IsDialogMessage(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    }
};

TEST_F(Controls, ButtonsNotifyOnlyForClicks) {
    TemplateBuilder b(160, 80);
    b.Add("BUTTON", "&Push", 10, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14)
        .Add("BUTTON", "&Auto", 11, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 50, 10)
        .Add("BUTTON", "Off", 12, BS_PUSHBUTTON | WS_DISABLED, 5, 40, 50, 14);
    Open(b);
    HWND push = GetDlgItem(dlg, 10), check = GetDlgItem(dlg, 11), off = GetDlgItem(dlg, 12);
    // The cases share one dialog and run in order, so checkAfter follows the box from case to
    // case: set by message, cleared by CheckDlgButton, toggled on by BM_CLICK, toggled off by the
    // mouse, then left alone by the cases for the other buttons.
    struct Case {
        const char *what;
        std::function<void()> act;
        int id;
        int clicks;
        UINT checkAfter;
    } cases[] = {
        {"BM_SETCHECK", [&] { SendMessage(check, BM_SETCHECK, BST_CHECKED, 0); }, 11, 0,
         BST_CHECKED},
        {"CheckDlgButton", [&] { CheckDlgButton(dlg, 11, BST_UNCHECKED); }, 11, 0, BST_UNCHECKED},
        {"BM_CLICK", [&] { SendMessage(check, BM_CLICK, 0, 0); }, 11, 1, BST_CHECKED},
        {"mouse click", [&] { ClickOn(check); }, 11, 1, BST_UNCHECKED},
        {"press, leave, release",
         [&] {
             POINT c = CentreOf(push);
             Press(c.x, c.y);
             // Moves with the left button still held, so the release happens outside the button
             // and must not count as a click.
             MoveTo(c.x + 200, c.y + 100, BACKEND_BUTTON_LEFT);
             Release(c.x + 200, c.y + 100);
         },
         10, 0, BST_UNCHECKED},
        {"space bar",
         [&] {
             // The space bar goes to the focused window, so the button needs the focus first.
             SetFocus(push);
             Key(VK_SPACE);
         },
         10, 1, BST_UNCHECKED},
        {"disabled button clicked", [&] { ClickOn(off); }, 12, 0, BST_UNCHECKED},
        {"BM_CLICK on a disabled button", [&] { SendMessage(off, BM_CLICK, 0, 0); }, 12, 0,
         BST_UNCHECKED},
    };
    for (const Case &c : cases) {
        H().notes.clear();
        c.act();
        Run();
        EXPECT_EQ(Count(c.id, BN_CLICKED), c.clicks) << c.what;
        EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), (LRESULT)c.checkAfter) << c.what;
        // Checked after each case, because a button that kept the mouse capture would take the
        // clicks meant for the next one.
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

// A group box made before the buttons it frames lies above them in the
// sibling order; clicks inside it must still reach the buttons.
TEST_F(Controls, GroupBoxLetsClicksThroughToWhatItFrames) {
    TemplateBuilder b(160, 80);
    // The box is added first and spans 2 to 122 across and 2 to 62 down, so both radio buttons lie
    // inside it.
    b.Add("BUTTON", "Where", 30, BS_GROUPBOX, 2, 2, 120, 60)
        .Add("BUTTON", "&File", 31, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 10, 14, 60, 10)
        .Add("BUTTON", "&Printer", 32, BS_AUTORADIOBUTTON, 10, 30, 60, 10);
    Open(b);
    H().notes.clear();
    ClickOn(GetDlgItem(dlg, 32));
    Run();
    EXPECT_EQ(Count(32, BN_CLICKED), 1);
    // An auto radio button checks itself when clicked; HostProc sets no check marks.
    EXPECT_EQ(IsDlgButtonChecked(dlg, 32), (UINT)BST_CHECKED);
    EXPECT_EQ(Count(30, BN_CLICKED), 0);
}

TEST_F(Controls, OwnerDrawnButtonsAreToldTheirState) {
    TemplateBuilder b(160, 80);
    b.Add("BUTTON", "", 20, BS_OWNERDRAW | WS_TABSTOP, 5, 5, 30, 20)
        .Add("BUTTON", "", 21, BS_OWNERDRAW | WS_TABSTOP, 40, 5, 30, 20);
    Open(b);
    HWND a = GetDlgItem(dlg, 20);
    // Searches backwards for the button's latest draw and gives -1 if there is none. The test
    // comes before the decrement, so an empty list ends the loop without an index wrapping round.
    auto lastState = [](int id) -> int {
        for (size_t i = H().draws.size(); i-- > 0;)
            if ((int)H().draws[i].CtlID == id) return (int)H().draws[i].itemState;
        return -1;
    };
    POINT c = CentreOf(a);
    Press(c.x, c.y);
    // Run comes between press and release so that the pressed look is drawn and recorded before
    // the button goes up.
    Run();
    int pressed = lastState(20);
    Release(c.x, c.y);
    Run();
    int released = lastState(20);
    // Has to stop the test: -1 has all its bits set and would pass the flag checks on the pressed
    // state.
    ASSERT_NE(pressed, -1) << "the parent draws the button";
    EXPECT_TRUE(pressed & ODS_SELECTED);
    EXPECT_TRUE(pressed & ODS_FOCUS) << "a press gives the focus";
    EXPECT_FALSE(released & ODS_SELECTED);
    EXPECT_EQ(Count(20, BN_CLICKED), 1);
    H().draws.clear();
    EnableWindow(a, FALSE);
    UpdateWindow(a);
    Run();
    EXPECT_TRUE(lastState(20) & ODS_DISABLED);
    for (const DRAWITEMSTRUCT &d : H().draws) {
        EXPECT_EQ(d.CtlType, (UINT)ODT_BUTTON);
        EXPECT_EQ(d.hwndItem, GetDlgItem(dlg, (int)d.CtlID));
    }
}

TEST_F(Controls, StaticsAreTransparentToTheMouseUnlessTheyNotify) {
    TemplateBuilder b(160, 80);
    b.Add("STATIC", "Plain", 30, SS_LEFT, 5, 5, 60, 10)
        .Add("STATIC", "Notifies", 31, SS_LEFT | SS_NOTIFY, 5, 25, 60, 10);
    Open(b);
    ClickOn(GetDlgItem(dlg, 30));
    Run();
    EXPECT_EQ(H().mouseDowns, 1) << "the dialog gets the press on a plain static";
    EXPECT_EQ(Count(30, STN_CLICKED), 0);
    ClickOn(GetDlgItem(dlg, 31));
    Run();
    // Still 1 from the first click: the notifying static took this press itself and the dialog did
    // not see it.
    EXPECT_EQ(H().mouseDowns, 1);
    EXPECT_EQ(Count(31, STN_CLICKED), 1);
}

TEST_F(Controls, AFrameStaticDrawsOnlyItsFrame) {
    TemplateBuilder b(160, 80);
    b.Add("STATIC", "", 40, SS_BLACKFRAME, 10, 10, 60, 30)
        .Add("STATIC", "", 41, SS_GRAYRECT, 80, 10, 30, 30);
    // Set before the dialog opens, while redArea is still empty, so the first paint fills nothing.
    // The area can be worked out only once the controls have their places.
    H().paintRed = true;
    Open(b);
    HWND frame = GetDlgItem(dlg, 40), rect = GetDlgItem(dlg, 41);
    RECT fr, rr;
    GetWindowRect(frame, &fr);
    GetWindowRect(rect, &rr);
    // The dialog paints red over both statics' areas; the frame keeps it inside.
    POINT o = At(dlg, 0, 0);
    // Window rectangles are in screen coordinates, so the dialog's client origin is taken off. The
    // area runs from the frame's top left to the filled rectangle's bottom right and so covers
    // both controls.
    H().redArea = RECT{fr.left - o.x, fr.top - o.y, rr.right - o.x, rr.bottom - o.y};
    InvalidateRect(dlg, nullptr, TRUE);
    Pump();
    // The pixels are read from the composed screen, so painting has to finish and be composed
    // first.
    WindowComposeNow();
    // Red at one pixel in from the left and top means the frame is a single pixel thick. The
    // filled rectangle must show its own colour over the dialog's red.
    struct Probe {
        const char *what;
        int x, y;
        COLORREF colour;
    } probes[] = {
        {"frame edge", fr.left, (fr.top + fr.bottom) / 2, GetSysColor(COLOR_WINDOWFRAME)},
        {"inside the frame", (fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2, RGB(255, 0, 0)},
        {"just inside the edge", fr.left + 1, fr.top + 1, RGB(255, 0, 0)},
        {"filled rectangle", (rr.left + rr.right) / 2, (rr.top + rr.bottom) / 2,
         GetSysColor(COLOR_BTNSHADOW)},
    };
    for (const Probe &p : probes) EXPECT_EQ(ScreenReadPixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(Controls, EditChangeIsSentInsideSetTextAndForTyping) {
    TemplateBuilder b(160, 80);
    b.Add("EDIT", "", 50, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 80, 12)
        .Add("EDIT", "", 51, WS_TABSTOP | WS_BORDER, 5, 25, 80, 12);
    Open(b);
    H().inSetText = 1;
    // The flag is up only during this call, so a notification that was queued and delivered later
    // would not be counted.
    SetDlgItemText(dlg, 50, "12.5");
    H().inSetText = 0;
    EXPECT_EQ(H().changesInsideSetText, 1) << "synchronous, before SetDlgItemText returns";
    char text[32];
    GetDlgItemText(dlg, 50, text, sizeof text);
    EXPECT_STREQ(text, "12.5");
    EXPECT_EQ(SendDlgItemMessage(dlg, 50, EM_GETMODIFY, 0, 0), 0) << "set by the program";

    // With TRUE as the last argument the message takes a control's handle. The focus goes to the
    // other box first, so that coming back is a real change of focus, which selects the text.
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, 51), TRUE);
    H().notes.clear();
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, 50), TRUE);
    Run();
    EXPECT_EQ(Count(50, EN_SETFOCUS), 1);
    Type("7");  // replaces the selection the focus change made
    Run();
    GetDlgItemText(dlg, 50, text, sizeof text);
    EXPECT_STREQ(text, "7");
    EXPECT_EQ(Count(50, EN_CHANGE), 1);
    EXPECT_EQ(SendDlgItemMessage(dlg, 50, EM_GETMODIFY, 0, 0), 1);
    // Run hands the key to IsDialogMessage, which turns Tab into a move to the next tab stop.
    Key(VK_TAB);
    Run();
    EXPECT_EQ(Count(50, EN_KILLFOCUS), 1);
    EXPECT_EQ(Count(51, EN_SETFOCUS), 1);
}

TEST_F(Controls, EditSelectionLimitAndClipboard) {
    TemplateBuilder b(160, 80);
    b.Add("EDIT", "", 50, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 80, 12);
    Open(b);
    HWND edit = GetDlgItem(dlg, 50);
    SetFocus(edit);
    // selA and selB go to EM_SETSEL as they stand, so equal values place the caret without
    // selecting. With "abcdef" and 1 to 3, "bc" is selected and typing "XY" gives "aXYdef".
    struct Case {
        const char *what;
        const char *start;
        int selA, selB;
        std::function<void()> act;
        const char *result;
    } cases[] = {
        {"typing replaces the selection", "abcdef", 1, 3, [] { Type("XY"); }, "aXYdef"},
        {"backspace removes the selection", "abcdef", 2, 4, [] { Key(VK_BACK); }, "abef"},
        {"backspace before the caret", "abc", 3, 3, [] { Key(VK_BACK); }, "ab"},
        {"delete after the caret", "abc", 0, 0, [] { Key(VK_DELETE); }, "bc"},
        {"end -1 selects to the end", "abcdef", 2, -1, [] { Type("Z"); }, "abZ"},
        {"start -1 removes the selection and keeps the caret", "abc", 0, 3,
         [edit] {
             // Drops the selection of all three characters but leaves the caret at 3, so the typed
             // letter is appended.
             SendMessage(edit, EM_SETSEL, (WPARAM)-1, 0);
             Type("Z");
         },
         "abcZ"},
        {"copy then paste", "hello", 0, 2,
         [edit] {
             SendMessage(edit, WM_COPY, 0, 0);
             // Moves the caret to the end first; otherwise the paste would replace the selected
             // "he" with itself.
             SendMessage(edit, EM_SETSEL, 5, 5);
             SendMessage(edit, WM_PASTE, 0, 0);
         },
         "hellohe"},
        {"cut and paste with the keys", "hello", 0, 1,
         [] {
             // One key at a time: the character a key makes is queued
             // behind input already waiting.
             Key('X', BACKEND_MOD_CONTROL);
             Pump();
             Key(VK_END);
             Key('V', BACKEND_MOD_CONTROL);
         },
         "elloh"},
        {"replace by the program", "abc", 1, 2,
         [edit] { SendMessage(edit, EM_REPLACESEL, TRUE, (LPARAM) "123"); }, "a123c"},
    };
    char text[64];
    for (const Case &c : cases) {
        // Each case starts from its own text, so the cases do not depend on each other's results.
        SetWindowText(edit, c.start);
        SendMessage(edit, EM_SETSEL, (WPARAM)c.selA, c.selB);
        c.act();
        Run();
        GetWindowText(edit, text, sizeof text);
        EXPECT_STREQ(text, c.result) << c.what;
    }
    // The limit: typing stops at it and the parent hears EN_MAXTEXT.
    SetWindowText(edit, "");
    // Set after the table, so the limit cannot cut the texts of the cases above.
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    H().notes.clear();
    Type("123456");
    Run();
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "1234");
    // At least one, since two characters are refused and the test does not settle whether each is
    // reported.
    EXPECT_GE(Count(50, EN_MAXTEXT), 1);
    // Starts from a value that cannot be right, so an EM_GETSEL that wrote nothing would be
    // noticed.
    DWORD a = 9, z = 9;
    SendMessage(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&z);
    EXPECT_EQ(a, 4u);
    EXPECT_EQ(z, 4u);
}

TEST_F(Controls, SingleLineEditScrollsToKeepTheCaretInView) {
    TemplateBuilder b(160, 80);
    b.Add("EDIT", "", 50, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 40, 12);
    Open(b);
    HWND edit = GetDlgItem(dlg, 50);
    SetFocus(edit);
    // A mark at the start, blanks far past the box's width, a mark at the end.
    Type("I                                                  I");
    Run();
    UpdateWindow(edit);
    WindowComposeNow();
    RECT r;
    GetWindowRect(edit, &r);
    // Counts pixels of exactly the text colour in columns x0 up to but not including x1. Three
    // rows are skipped at the top and bottom to keep the border out of the count.
    auto inkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = x0; x < x1; ++x)
                n += ScreenReadPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT);
        return n;
    };
    int width = r.right - r.left;
    EXPECT_EQ(inkIn(r.left + 3, r.left + width / 3), 0)
        << "the first mark has scrolled out at the left";
    EXPECT_GT(inkIn(r.left + width / 3, r.right - 2), 0)
        << "the last mark (and the caret) are in view";
    // Home brings the start back.
    Key(VK_HOME);
    Run();
    UpdateWindow(edit);
    WindowComposeNow();
    EXPECT_GT(inkIn(r.left + 2, r.left + width / 3), 0);
}

TEST_F(Controls, MultiLineEditJoinsLinesWithCrLf) {
    TemplateBuilder b(160, 100);
    b.Add("EDIT", "", 60,
          WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL, 5, 5,
          120, 40)
        .Add("EDIT", "", 61, WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY, 5, 50, 120, 30)
        .Add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 85, 40, 12);
    Open(b);
    HWND edit = GetDlgItem(dlg, 60), view = GetDlgItem(dlg, 61);
    // Gives the box the focus through the dialog, so the typing that follows reaches it.
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)edit, TRUE);
    Run();
    Type("one");
    Key(VK_RETURN);  // wanted by the box: a new line, not the OK button
    // The character a key makes is queued behind waiting input, so the line break is delivered
    // before the next text is typed.
    Run();
    Type("two");
    Run();
    char text[64];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "one\r\ntwo");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 5);
    // EM_LINELENGTH takes a character index, not a line number: 5 lies in "two", which has 3
    // characters.
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 5, 0), 3);
    EXPECT_EQ(Count(IDOK, BN_CLICKED), 0);
    // A lone line feed from the program becomes CR LF as well.
    SetWindowText(view, "a\nb\r\nc");
    GetWindowText(view, text, sizeof text);
    // The lone line feed gained a CR, while the pair that was already complete was not doubled.
    EXPECT_STREQ(text, "a\r\nb\r\nc");
    EXPECT_EQ(SendMessage(view, EM_GETLINECOUNT, 0, 0), 3);
    // Read-only: the user cannot change it.
    SetFocus(view);
    Type("x");
    Key(VK_BACK);
    Run();
    GetWindowText(view, text, sizeof text);
    EXPECT_STREQ(text, "a\r\nb\r\nc");
}

TEST_F(Controls, ListBoxSelectionNotifiesOnlyForTheUser) {
    TemplateBuilder b(160, 100);
    // Without LBS_NOTIFY the list sends no selection or double-click notifications. It is not
    // sorted either, so rows stay where they are put.
    b.Add("LISTBOX", "", 70, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_USETABSTOPS, 5,
          5, 80, 60);
    Open(b);
    HWND list = GetDlgItem(dlg, 70);
    for (const char *s : {"alpha\t1", "beta\t2", "gamma\t3"})
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
    // Returns the new row's index. The order is now alpha, inserted, beta, gamma.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 1, (LPARAM) "inserted"), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    char text[32];
    // The result is the text's length with the tab counted: four letters, a tab and a digit make
    // 6.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 2, (LPARAM)text), 6);
    EXPECT_STREQ(text, "beta\t2");
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    Run();
    EXPECT_EQ(Count(70, LBN_SELCHANGE), 0) << "LB_SETCURSEL sends no notification";
    SetFocus(list);
    // Moves from row 2 to row 3, the last one.
    Key(VK_DOWN);
    Run();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Count(70, LBN_SELCHANGE), 1);
    Key(VK_DOWN);  // already at the end: no change, no notification
    Run();
    EXPECT_EQ(Count(70, LBN_SELCHANGE), 1);
    // A double click on the first row.
    RECT row;
    SendMessage(list, LB_GETITEMRECT, 0, (LPARAM)&row);
    // The item's rectangle is in the list's client coordinates, and injected clicks need screen
    // coordinates.
    POINT p = At(list, 10, (row.top + row.bottom) / 2);
    Click(p.x, p.y);
    // Moves the script's time on a little, little enough for the two clicks to count as a double
    // click.
    Steps().now += 100;
    Click(p.x, p.y);
    Run();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Count(70, LBN_DBLCLK), 1);
    // Deleting the selected item leaves no selection; reset empties it.
    SendMessage(list, LB_DELETESTRING, 0, 0);
    // The row that moves up into the deleted one's place does not inherit the selection.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Three rows are left, so index 7 is out of range and is refused.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 7, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, (LPARAM)text), LB_ERR);
}

TEST_F(Controls, AWindowsOwnScrollBarScrollsTheList) {
    TemplateBuilder b(160, 100);
    b.Add("LISTBOX", "", 70, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 5, 5, 80, 40);
    Open(b);
    HWND list = GetDlgItem(dlg, 70);
    char row[16];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(row, sizeof row, "row %d", i);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)row);
    }
    int lo = -1, hi = -1;
    GetScrollRange(list, SB_VERT, &lo, &hi);
    // The range ends at the largest possible top row, so the rest of the 20 rows are those that
    // fit. If hi were 15, five rows would show.
    int visible = (int)(20 - hi);
    EXPECT_EQ(lo, 0);
    EXPECT_GT(hi, 0) << "more rows than fit";
    RECT bar, win;
    WindowScrollBarRect(list, SB_VERT, &bar);
    GetWindowRect(list, &win);
    // The bar's rectangle is relative to the window's corner, so it is shifted to screen
    // coordinates for the clicks.
    OffsetRect(&bar, win.left, win.top);
    ASSERT_FALSE(IsRectEmpty(&bar));
    int x = (bar.left + bar.right) / 2;
    Click(x, bar.bottom - 3);  // the down arrow
    Run();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    // Goes up from the bottom by the bar's width, taken as the arrow's height, and 3 pixels more,
    // to land in the track just above the arrow.
    Click(x, bar.bottom - (bar.right - bar.left) - 3);  // the track below the thumb
    Run();
    // A page moves by the number of visible rows from top row 1 and stops at the end of the range.
    // With hi at 15 and five rows visible that gives row 6.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), std::min(1 + visible, hi));
    Click(x, bar.top + 3);  // the up arrow
    Run();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), std::min(1 + visible, hi) - 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR) << "scrolling selects nothing";
}

TEST_F(Controls, ListBoxRedrawCanBeHeldBack) {
    TemplateBuilder b(160, 100);
    b.Add("LISTBOX", "", 70, LBS_NOTIFY | WS_BORDER, 5, 5, 80, 60);
    Open(b);
    HWND list = GetDlgItem(dlg, 70);
    // Clears any update region left from opening, so one found below could only come from the
    // added rows.
    UpdateWindow(dlg);
    UpdateWindow(list);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 5; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "row");
    RECT upd;
    EXPECT_FALSE(GetUpdateRect(list, &upd, FALSE)) << "nothing is repainted while redraw is off";
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetUpdateRect(list, &upd, FALSE));
}

TEST_F(Controls, DropDownListComboBox) {
    TemplateBuilder b(160, 120);
    b.Add("COMBOBOX", "", 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, 5, 80, 60);
    Open(b);
    HWND combo = GetDlgItem(dlg, 80);
    for (const char *s : {"Red", "Green", "Blue"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    // Starts non-empty, so the empty string below shows that GetWindowText really wrote to the
    // buffer.
    char text[32] = "x";
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "no selection at first";
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "");
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "Green");
    Run();
    EXPECT_EQ(Count(80, CBN_SELCHANGE), 0);
    SendMessage(combo, CB_SETCURSEL, (WPARAM)-1, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // The face is as tall as one row: the template's height was for the list.
    RECT face;
    GetWindowRect(combo, &face);
    EXPECT_LT(face.bottom - face.top, 30);
    // Keys change the selection as the user's choice.
    SetFocus(combo);
    // Nothing is selected at this point, so Down chooses the first row.
    Key(VK_DOWN);
    Run();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Count(80, CBN_SELCHANGE), 1);
    // Dropped with the mouse: the list opens below and a click chooses.
    H().notes.clear();
    int rowHeight = 0;
    {
        HDC dc = GetDC(combo);
        // Measures with the combo box's own font, as the click below is placed by row height. The
        // old font goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessage(combo, WM_GETFONT, 0, 0));
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        rowHeight = (int)tm.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(combo, dc);
    }
    bool dropped = false;
    // Queued before the click, because the step has to run while the list is open, when its loop
    // has no more input waiting.
    Then([&] {
        dropped = SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        // Skips the face, one pixel of border and two rows, then goes half a row down. With rows
        // 13 pixels high that is 1 + 26 + 6 = 33 below the face.
        int y = face.bottom + 1 + rowHeight * 2 + rowHeight / 2;  // the third row, "Blue"
        Click(face.left + 10, y);
    });
    ClickOn(combo);
    Run();
    EXPECT_TRUE(dropped);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Count(80, CBN_DROPDOWN), 1);
    EXPECT_EQ(Count(80, CBN_SELCHANGE), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    // Escape leaves the list without a change.
    H().notes.clear();
    // Queued ahead of the click for the same reason: the key has to arrive while the list is open.
    Then([] { Key(VK_ESCAPE); });
    ClickOn(combo);
    Run();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Count(80, CBN_SELCHANGE), 0);
    EXPECT_EQ(Count(80, CBN_SELENDCANCEL), 1);
}

// The scroll style of a combo box is its dropped list's; an edit the list
// covered gets its border back when the list closes.
TEST_F(Controls, DroppedListLeavesNoMarks) {
    TemplateBuilder b(160, 120);
    b.Add("COMBOBOX", "", 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, 5, 80, 80)
        .Add("EDIT", "", 81, WS_BORDER | WS_TABSTOP, 5, 30, 60, 12);
    Open(b);
    HWND combo = GetDlgItem(dlg, 80), edit = GetDlgItem(dlg, 81);
    // The template asks for WS_VSCROLL, but the combo box must not keep it in its own style.
    EXPECT_FALSE(GetWindowLong(combo, GWL_STYLE) & WS_VSCROLL) << "no bar beside the face";
    for (const char *s : {"one", "two", "three", "four", "five", "six"})
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    RECT face, er;
    GetWindowRect(combo, &face);
    GetWindowRect(edit, &er);
    bool covered = false;
    Then([&] {
        // Looks just inside the edit's corner while the list is open; finding another window there
        // shows that the edit is covered. Without that the border checks below would prove
        // nothing.
        HWND popup = WindowFromPoint(POINT{er.left + 2, er.top + 2});
        covered = popup && popup != edit;
        Key(VK_ESCAPE);
    });
    ClickOn(combo);
    Run();
    // Repaints what the list uncovered before the screen is composed and read.
    UpdateWindow(dlg);
    UpdateWindow(edit);
    WindowComposeNow();
    EXPECT_TRUE(covered) << "the list lay over the edit";
    const COLORREF border = GetSysColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(ScreenReadPixel(er.left, (er.top + er.bottom) / 2), border) << "left border";
    EXPECT_EQ(ScreenReadPixel((er.left + er.right) / 2, er.top), border) << "top border";
}

TEST_F(Controls, ScrollBarControlRangesBelowZeroAndReportsRequests) {
    TemplateBuilder b(200, 100);
    b.Add("SCROLLBAR", "", 90, SBS_HORZ | WS_TABSTOP, 5, 5, 150, 10);
    Open(b);
    HWND bar = GetDlgItem(dlg, 90);
    SetScrollRange(bar, SB_CTL, -8, 40, FALSE);
    SetScrollPos(bar, SB_CTL, -20, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), -8) << "held within the range";
    SetScrollPos(bar, SB_CTL, 100, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
    int lo = 0, hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, -8);
    EXPECT_EQ(hi, 40);
    // All the clicks below count on this position. HostProc records requests without moving the
    // bar, so it holds from case to case.
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    RECT r;
    GetWindowRect(bar, &r);
    int midY = (r.top + r.bottom) / 2;
    struct Case {
        const char *what;
        std::function<void()> act;
        int request;
    } cases[] = {
        {"left arrow", [&] { Click(r.left + 3, midY); }, SB_LINELEFT},
        {"right arrow", [&] { Click(r.right - 3, midY); }, SB_LINERIGHT},
        {"page right of the thumb", [&] { Click(r.right - 30, midY); }, SB_PAGERIGHT},
        {"Home key",
         [&] {
             SetFocus(bar);
             Key(VK_HOME);
         },
         SB_TOP},
        {"End key", [&] { Key(VK_END); }, SB_BOTTOM},
    };
    for (const Case &c : cases) {
        H().notes.clear();
        c.act();
        Run();
        EXPECT_EQ(Count(90, c.request, WM_HSCROLL), 1) << c.what;
        // Each finished action ends with one SB_ENDSCROLL after its request.
        EXPECT_EQ(Count(90, SB_ENDSCROLL, WM_HSCROLL), 1) << c.what;
    }
    // Dragging the thumb: positions while it moves, the last one at release.
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &si);
    int arrow = r.bottom - r.top;
    // The distance the thumb's left edge can travel: the bar's width less two square arrows and
    // the thumb itself.
    int track = (r.right - r.left) - 2 * arrow - arrow;  // thumb as wide as the bar is high
    // Position 0 is 8 steps into a range of 48, a sixth of the way along; half an arrow more aims
    // at the thumb's middle. For a bar 225 by 16 the track is 177, so the point is 16 + 29 + 8 =
    // 53 from the left.
    int thumbX = r.left + arrow + track * (0 - (-8)) / 48 + arrow / 2;
    H().notes.clear();
    Press(thumbX, midY);
    MoveTo(r.right - arrow - 2, midY, BACKEND_BUTTON_LEFT);
    Release(r.right - arrow - 2, midY);
    Run();
    EXPECT_GE(Count(90, SB_THUMBTRACK, WM_HSCROLL), 1);
    ASSERT_EQ(Count(90, SB_THUMBPOSITION, WM_HSCROLL), 1);
    // Lies outside the range of -8 to 40, so it cannot be mistaken for a reported position.
    int released = -99;
    for (const Note &n : H().notes)
        if (n.code == SB_THUMBPOSITION) released = n.pos;
    EXPECT_EQ(released, 40) << "dragged to the far end";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the owner moves the position, not the bar";
}

}  // namespace
