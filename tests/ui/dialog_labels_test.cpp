// Every one-line label of the program's dialogs shows its whole text in the
// dialog's font: a label narrower than its text is cut off on the screen.
#include <gtest/gtest.h>

#include <string>

#include "controls/control_library.h"
#include "frame_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/resource_tables.h"
#include "platform/resources.h"

namespace {

// Handles no message, so every dialog gets the default treatment and its labels keep the text of
// the template.
INT_PTR CALLBACK Plain(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

bool IsTextLabel(HWND control) {
    char cls[32] = "";
    GetClassName(control, cls, sizeof cls);
    // The comparison is case-sensitive, hence both spellings. The style test then leaves out the
    // icons, bitmaps and frames that share the class with text labels.
    if (std::string(cls) != "Static" && std::string(cls) != "STATIC") return false;
    DWORD kind = (DWORD)GetWindowLong(control, GWL_STYLE) & SS_TYPEMASK;
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
           kind == SS_LEFTNOWORDWRAP;
}

using DialogLabels = FrameFixture;

TEST_F(DialogLabels, EveryOneLineLabelHoldsItsText) {
    // The address of this variable serves as a distinct module handle; nothing is read through it.
    static char token;
    HINSTANCE program = reinterpret_cast<HINSTANCE>(&token);
    // This has to precede the loop, because a dialog fails to open if one of its controls has an
    // unregistered class.
    CC_Init(program);
    for (int d = 0; d < TesmarResourceTable.dialogCount; d++) {
        const DialogTemplate *tpl = &TesmarResourceTable.dialogs[d];
        SCOPED_TRACE(tpl->caption);
        HWND dialog = CreateDialogIndirectParam(program, tpl, nullptr, Plain, 0);
        ASSERT_NE(dialog, nullptr);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[256] = "";
            GetWindowText(c, text, sizeof text);
            if (!IsTextLabel(c) || !text[0]) continue;
            HDC dc = GetDC(c);
            // A fresh device context holds the default font, so the label's own font is selected
            // before measuring and the old one put back before release.
            HGDIOBJ old = SelectObject(dc, (HFONT)SendMessage(c, WM_GETFONT, 0, 0));
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            RECT need = {0, 0, 0, 0};
            // DT_CALCRECT draws nothing and only stretches the empty rectangle to the size of the
            // text on one line.
            DrawText(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
            SelectObject(dc, old);
            ReleaseDC(c, dc);
            RECT has;
            GetClientRect(c, &has);
            // With a text height of 16, a label 32 high is skipped and one 31 high is still
            // measured.
            if (has.bottom >= 2 * tm.tmHeight) continue;  // wraps onto more lines
            EXPECT_LE(need.right, has.right) << '"' << text << '"';
        }
        DestroyWindow(dialog);
    }
}

}  // namespace
