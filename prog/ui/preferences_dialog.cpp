/*
 * Runs the preferences dialog over two stores: the directories live in the settings file, while
 * gamma, wireframe, technique and progressive come from the running program. Open fills the
 * controls from both, and nothing but OK carries them back, through Apply. Apply checks the
 * directories, writes the file and then changes the globals and the open views, so a refusal in
 * either of the first two steps leaves the running program alone. PreferencesCommand reads the
 * file again after the dialog closes, which is how a newly typed directory reaches the rest of the
 * program.
 */
#include "ui/preferences_dialog.h"

#include <cstdio>
#include <string>

#include "controls/dialog_binding.h"
#include "core/c_locale_scope.h"
#include "core/error_box.h"
#include "core/view_settings.h"
#include "dlgdefs.h"
#include "globals.h"
#include "imaging/gamma.h"
#include "pixmap.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "scene/remembered_dirs.h"
#include "ui/dialog_run.h"
#include "ui/feedback_box.h"
#include "ui/settings.h"
#include "ui/view_window.h"
#include "view.h"
#include "volume.h"

namespace {

// Each directory box with its key and the name its messages give it.
struct DirBox {
    int Id;
    const char *Key;
    const char *Name;
};
// In the order the settings file is written.
const DirBox kDirBoxes[] = {
    {IDC_PREFS_VOLUME_DIR, "VolumeDir", "Data Directory"},
    {IDC_PREFS_VIEW_DIR, "ViewDir", "View/Colormap Directory"},
    {IDC_PREFS_IMAGE_DIR, "ImageDir", "Image/Movie Directory"},
};
constexpr int kDirTextSize = 512;  // at most 511 characters read or written
// The range the gamma control is set up with in Open.
constexpr float kGammaMin = 0.5f, kGammaMax = 2.5f;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Text past 511 characters is cut, which is still longer than a remembered directory may be, so
// DirsFit sees an overlong entry as too long instead of accepting a shortened one. The buffer
// starts empty, so a failed read gives an empty string.
std::string DirText(HWND dialog, int id) {
    char text[kDirTextSize] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

BOOL Open(HWND dialog, View *view) {
    const std::string programDir = SettingsProgramDir();
    for (const DirBox &box : kDirBoxes) {
        char text[kDirTextSize] = "";
        // The program's directory is the default for a key the file does not have.
        GetPrivateProfileString(SETTINGS_SECTION, box.Key, programDir.c_str(), text, sizeof text,
                                SETTINGS_FILE);
        SetDlgItemText(dialog, box.Id, text);
    }
    DlgFltSetup(dialog, IDC_PREFS_GAMMA, GammaGet(), kGammaMin, kGammaMax, "%3.1f");
    DlgFltSetStep(dialog, IDC_PREFS_GAMMA, 0.1f);
    // The box is the inverse of the solid mode; Apply turns it round again when it calls
    // BoxSetSolidMode.
    CheckDlgButton(dialog, IDC_PREFS_WIREFRAME, BoxIsSolid() ? BST_UNCHECKED : BST_CHECKED);
    // These two tests must stay the inverse of PreferencesTechnique, or opening the dialog and
    // pressing OK would change the technique. Technique 4, for example, leaves Optimize clear and
    // checks Diffusion, and that pair maps back to 4. A value outside the four known ones shows as
    // Optimize alone.
    CheckDlgButton(
        dialog, IDC_PREFS_OPTIMIZE,
        (ColorTechnique != TechniqueStandard && ColorTechnique != TechniqueStandardErrDiff)
            ? BST_CHECKED
            : BST_UNCHECKED);
    CheckDlgButton(
        dialog, IDC_PREFS_DIFFUSION,
        (ColorTechnique == TechniqueOctTreeErrDiff || ColorTechnique == TechniqueStandardErrDiff)
            ? BST_CHECKED
            : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PREFS_PROGRESSIVE, Progressive ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_PREFS_SAVE_DEFAULT), view != nullptr);
    // TRUE leaves the first keyboard focus to the dialog manager.
    return TRUE;
}

// Every directory fits what is kept, else a message naming the box and the
// focus there.
bool DirsFit(HWND dialog) {
    for (const DirBox &box : kDirBoxes) {
        if (RememberedDirFits(DirText(dialog, box.Id).c_str())) continue;
        char message[160];
        std::snprintf(message, sizeof message,
                      "The %s is longer than the %d characters Tesmar can keep.", box.Name,
                      REMEMBERED_DIR_SIZE - 1);
        // The message comes before SetFocus because a message box takes the focus while it is
        // open. The loop ends at the first overlong box, so one press of OK gives one message.
        ErrorBox(message, "Preferences");
        HWND edit = GetDlgItem(dialog, box.Id);
        SetFocus(edit);
        // Selects the whole text, so that typing replaces it.
        SendMessage(edit, EM_SETSEL, 0, -1);
        return false;
    }
    return true;
}

bool KeyWrite(const char *key, const char *value) {
    return WritePrivateProfileString(SETTINGS_SECTION, key, value, SETTINGS_FILE) != FALSE;
}

bool KeyWriteInt(const char *key, int value) {
    return KeyWrite(key, std::to_string(value).c_str());
}

// The settings as the dialog shows them; false, after a message, when the
// file cannot be written.
bool SettingsWrite(HWND dialog, float gamma, int technique, int progressive) {
    // Once a key fails, the && chains try no further key, and a single message at the end covers
    // whichever one it was.
    bool written = true;
    for (const DirBox &box : kDirBoxes)
        written = written && KeyWrite(box.Key, DirText(dialog, box.Id).c_str());
    char gammaText[32];
    {
        // snprintf takes its decimal mark from the locale. In the C locale a gamma of 1.8 is
        // written as 1.80, where a comma locale would give 1,80. The scope ends with the block, so
        // the message below is built in the user's locale.
        CLocaleScope c;
        std::snprintf(gammaText, sizeof gammaText, "%3.2f", (double)gamma);
    }
    written = written && KeyWrite("Gamma", gammaText) && KeyWriteInt("ColorTechnique", technique) &&
              KeyWriteInt("Progressive", progressive) &&
              KeyWriteInt("Wireframe", Checked(dialog, IDC_PREFS_WIREFRAME) ? 1 : 0);
    if (written) return true;
    const std::string message =
        "Couldn't write the preferences to " + ProfilePath(SETTINGS_FILE) + ".";
    ErrorBox(message.c_str(), "Preferences");
    return false;
}

// Every view of every volume takes the technique, its 8-bit copy made
// again, and is repainted at once.
void TechniqueApply(int technique) {
    for (Volume *v = VolumeList; v; v = v->Next)
        for (View *view = v->Views; view; view = view->Next) {
            // Marked before UpdateWindow, which has the window painted before it returns. A view
            // without a pixmap has nothing to mark but is still repainted.
            if (view->Pixmap) {
                view->Pixmap->Palette.Technique = technique;
                view->Pixmap->Stale = 1;
            }
            // A view may have no window, or a handle whose window is gone; the loop then goes on
            // to the next view.
            if (!view->Window || !IsWindow(view->Window)) continue;
            RECT area;
            GetClientRect(view->Window, &area);
            // The tool strip at the left does not depend on the technique, so it is kept out of
            // the repaint.
            area.left = VIEW_TOOL_STRIP_WIDTH;
            InvalidateRect(view->Window, &area, FALSE);
            UpdateWindow(view->Window);
        }
}

// Sets the flag and repaints nothing, unlike TechniqueApply.
void ProgressiveApply(int progressive) {
    for (Volume *v = VolumeList; v; v = v->Next)
        for (View *view = v->Views; view; view = view->Next) view->Refine = progressive;
}

// Returns true once the settings are written and in force. On false a message has been shown and
// the caller must keep the dialog open.
bool Apply(HWND dialog) {
    if (!DirsFit(dialog)) return false;
    const float gamma = DlgFltGetValue(dialog, IDC_PREFS_GAMMA);
    const int technique = PreferencesTechnique(Checked(dialog, IDC_PREFS_OPTIMIZE),
                                               Checked(dialog, IDC_PREFS_DIFFUSION));
    const int progressive = Checked(dialog, IDC_PREFS_PROGRESSIVE) ? 1 : 0;
    // The file first: what it does not hold would be undone when the
    // settings are read again after the dialog.
    if (!SettingsWrite(dialog, gamma, technique, progressive)) return false;
    // The comparison spares every open view a rebuild and an immediate repaint when the technique
    // is unchanged.
    if (technique != ColorTechnique) {
        ColorTechnique = technique;
        TechniqueApply(technique);
    }
    if (progressive != Progressive) {
        Progressive = progressive;
        ProgressiveApply(progressive);
    }
    GammaSet(gamma);
    BoxSetSolidMode(Checked(dialog, IDC_PREFS_WIREFRAME) ? 0 : 1);
    return true;
}

}  // namespace

// Decides the technique for Apply. The case with both boxes checked is tested first, since either
// single test would also match it.
int PreferencesTechnique(bool optimize, bool diffusion) {
    if (optimize && diffusion) return TechniqueOctTreeErrDiff;
    if (diffusion) return TechniqueStandardErrDiff;
    if (optimize) return TechniqueOctTree;
    return TechniqueStandard;
}

INT_PTR PreferencesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<View *>(lParam));
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PREFS_SAVE_DEFAULT:
            // Takes effect at once on Yes, apart from OK: a later Cancel does not take it back.
            if (MessageBox(dialog, "Save current view as default?", "Preferences",
                           MB_YESNO | MB_ICONQUESTION) == IDYES)
                ViewSaveDefault();
            return TRUE;
        case IDOK:
            // When Apply refuses, the dialog stays open for a correction. The command counts as
            // handled either way.
            if (Apply(dialog)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

// The view and the id handed in are ignored; the dialog works on CurrentView, which may be null.
void PreferencesCommand(HWND frame, View *, int) {
    DialogRun(frame, DLG_PREFERENCES, PreferencesDlgProc, reinterpret_cast<LPARAM>(CurrentView),
              "Preferences");
    // Typed directories take effect through the file.
    SettingsRead();
}
