/*
 * Shows a volume's comment in an edit box and stores the edited text back. WM_INITDIALOG puts the
 * volume's pointer in the dialog's DWLP_USER slot, and OK fetches it from there. The box's text
 * then has its line ends converted before it replaces the old comment.
 */
#include "ui/comment_dialog.h"

#include <cstdlib>
#include <cstring>

#include "core/error_box.h"
#include "dlgdefs.h"
#include "globals.h"
#include "platform/resources.h"
#include "scene/view_alloc.h"
#include "ui/dialog_run.h"
#include "view.h"
#include "volume.h"

namespace {

Volume *EditedVolume(HWND dialog) {
    return reinterpret_cast<Volume *>(GetWindowLongPtr(dialog, DWLP_USER));
}

std::string EditText(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_COMMENT_TEXT);
    const int length = box ? GetWindowTextLength(box) : 0;
    // The extra byte is for the terminator GetWindowText writes. The resize below cuts the string
    // at the first NUL, as the reported length may exceed what is copied.
    std::string text((size_t)length + 1, '\0');
    if (length > 0) GetWindowText(box, &text[0], length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The new comment is made before the old one is let go, so a failure
// loses nothing. An empty text leaves the volume without a comment.
bool CommentStore(Volume *volume, const std::string &text) {
    char *copy = nullptr;
    if (!text.empty()) {
        copy = static_cast<char *>(ViewAlloc(text.size() + 1));
        if (!copy) {
            ErrorBox("Couldn't allocate space for comment.", "Error");
            return false;
        }
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    // The comment comes from ViewAlloc and is released with free, so the two must remain a
    // matching pair.
    std::free(volume->Comment);
    volume->Comment = copy;
    return true;
}

}  // namespace

std::string CommentFromEditText(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        // Only a '\r' directly before '\n' is dropped: "a\r\nb" becomes "a\nb", while a lone '\r'
        // stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

INT_PTR CommentDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        Volume *volume = reinterpret_cast<Volume *>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)volume);
        if (!volume) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (volume->Comment) SetDlgItemText(dialog, IDC_COMMENT_TEXT, volume->Comment);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            Volume *volume = EditedVolume(dialog);
            if (volume && !CommentStore(volume, CommentFromEditText(EditText(dialog)))) return TRUE;
            EndDialog(dialog, volume ? 1 : 0);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

void CommentCommand(HWND window, View *view, int) {
    // view must not be null here; a null Volume is allowed, as the dialog then ends at once with
    // 0.
    DialogRun(window, DLG_COMMENT, CommentDlgProc, reinterpret_cast<LPARAM>(view->Volume),
              "Edit Comment");
}
