// The Annotations dialog.
#include "ui/annotations_dialog.h"

#include <cstdlib>

#include "annotation.h"
#include "core/str_dup.h"
#include "dlgdefs.h"
#include "platform/controls.h"
#include "ui/color_chooser.h"
#include "ui/overlay_dialog_common.h"
#include "view.h"

namespace {

// The longest text taken from a field, in characters.
const int kTextLength = 254;

// The member pointer lets one loop serve all three texts of whichever View is being edited.
struct TextField {
    int Edit, Font;
    Annotation View::*Text;
};
const TextField kFields[3] = {
    {IDC_ANNOT_TITLE, IDC_ANNOT_TITLE_FONT, &View::Title},
    {IDC_ANNOT_SUBTITLE, IDC_ANNOT_SUBTITLE_FONT, &View::Subtitle},
    {IDC_ANNOT_NOTE, IDC_ANNOT_NOTE_FONT, &View::Comment},
};

// Null until WM_INITDIALOG has stored the View, and also when the dialog was opened without one.
View *EditedView(HWND dialog) {
    return reinterpret_cast<View *>(GetWindowLongPtr(dialog, DWLP_USER));
}

void Show(HWND dialog, View *view) {
    for (const TextField &f : kFields) {
        const char *text = (view->*f.Text).Text;
        SetDlgItemText(dialog, f.Edit, text ? text : "");
    }
    // One check box stands for all three texts: it is read from the title's flag, and Take writes
    // it to each of them.
    CheckDlgButton(dialog, IDC_ANNOT_SHOW, (view->Title.Flags & AnnotationShown) ? BST_CHECKED : 0);
}

void Take(HWND dialog, View *view) {
    bool shown = IsDlgButtonChecked(dialog, IDC_ANNOT_SHOW) != 0;
    for (const TextField &f : kFields) {
        Annotation &a = view->*f.Text;
        if (shown)
            a.Flags |= AnnotationShown;
        else
            a.Flags &= ~AnnotationShown;
        char text[kTextLength + 1] = "";
        // Longer input is cut to the buffer's 254 characters plus the terminator. An empty field
        // yields an empty string.
        GetDlgItemText(dialog, f.Edit, text, sizeof text);
        // The annotation owns its text, so the old string is freed before a fresh copy takes its
        // place.
        std::free(a.Text);
        a.Text = StrDup(text);
    }
}

void Command(HWND dialog, View *view, int id) {
    for (const TextField &f : kFields)
        if (id == f.Font) {
            OverlayFontChoose(dialog, &(view->*f.Text).Font);
            return;
        }
    switch (id) {
    case IDC_OVERLAY_COLOR: {
        // The title's colour is the starting choice, and the chosen one goes to all three texts.
        // It is written to the View at once, while texts and the shown flag wait for OK.
        COLORREF color = view->Title.Color;
        if (ChooseColorDialog(dialog, &color))
            view->Title.Color = view->Subtitle.Color = view->Comment.Color = color;
        return;
    }
    case IDOK:
        OverlayDialogTakeFocusedField(dialog);
        Take(dialog, view);
        EndDialog(dialog, 1);
        return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    }
}

}  // namespace

INT_PTR AnnotationsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        View *view = reinterpret_cast<View *>(lParam);
        // Stored before the null test, so EditedView gives later commands the same answer.
        SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)view);
        if (!view) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        Show(dialog, view);
        return TRUE;
    }
    case WM_COMMAND: {
        View *view = EditedView(dialog);
        // Without a View there is nothing to edit, so the command is left unhandled.
        if (!view) return FALSE;
        Command(dialog, view, LOWORD(wParam));
        return TRUE;
    }
    }
    return FALSE;
}
