/*
 * Runs the main window from creation to the end of the session. FrameWndProc receives the
 * messages; FrameCreate builds the MDI client and the shared tables; FrameOnCommand runs a row of
 * kFrameCommands or passes the id to ActiveViewWindow. MenuInit asks the same table, so a frame
 * command and its menu item follow one row. The Open dialog, the recent list and a drop all end in
 * OpenVolumeFile. FrameWindowRegister must come before FrameWindowCreate, because creation needs
 * the class and its procedure.
 */
#include "ui/frame_window.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/busy.h"
#include "core/error_box.h"
#include "core/seams.h"
#include "dlgdefs.h"
#include "formats/hdf_save_dialog.h"
#include "formats/hdf_volume_write.h"
#include "formats/import_dialog.h"
#include "globals.h"
#include "imaging/display_palette.h"
#include "platform/clipboard.h"
#include "platform/commdlg.h"
#include "platform/dialogs.h"
#include "platform/dropfiles.h"
#include "platform/menus.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "scene/remembered_dirs.h"
#include "scene/volume_list.h"
#include "ui/about_dialog.h"
#include "ui/anim_menu.h"
#include "ui/color_tables_menu.h"
#include "ui/command_table.h"
#include "ui/open_dispatch.h"
#include "ui/preferences_dialog.h"
#include "ui/settings.h"
#include "ui/startup.h"
#include "ui/status_bar.h"
#include "view.h"

char FileFilters[FilterCount][256];
int OpenFilterIndex = 1;
UINT ListSelChangeMessage = 0;
DWORD CustomColors[16];
UINT TransformClipFormat = 0;

namespace {

// Named by the window class, so it has to outlive the frame; a failed registration or
// FrameWindowRelease destroys it.
HICON g_frameIcon = nullptr;

// Menu bar positions of the popups.
enum {
    // Popup adds these values to the position of File, so their order must be that of the menu
    // bar.
    PopupFile = 0,
    PopupEdit,
    PopupView,
    PopupOptions,
    PopupColorTables,
    PopupAnimate,
    PopupWindow,
    PopupHelp
};

// A row of the table from which FrameCreate fills FileFilters. The size is what FilterLoad may
// write and must not exceed the 256 bytes of a FileFilters entry.
struct FilterSpec {
    FileFilterKind kind;
    int size;
    UINT id;
    const char *pattern;
};
const FilterSpec kFilters[] = {
    {FilterOpen, 256, IDS_FILTER_OPEN, "*.hdf"},
    {FilterSaveData, 256, IDS_FILTER_SAVE_DATA, "*.hdf"},
    {FilterImage, 256, IDS_FILTER_IMAGE, "*.gif"},
    {FilterMovie, 256, IDS_FILTER_MOVIE, "*.avi"},
    {FilterView, 128, IDS_FILTER_VIEW, "*.tvw"},
    {FilterCmapLoad, 256, IDS_FILTER_CMAP_LOAD, "*.cmp"},
    {FilterCmapSave, 128, IDS_FILTER_CMAP_SAVE, "*.cmp"},
    {FilterTemplate, 128, IDS_FILTER_TEMPLATE, "*.imp"},
};

const char kExitQuestion[] =
    "Any work you have not saved will be lost.  Do you really want to exit?";
const char kCloseAllQuestion[] =
    "Any work you have not saved will be lost.  Do you really want to close all windows?";

// The popups of the bar by their place; a maximised view window may put its
// own system menu before File, so the places count from File's.
HMENU Popup(HMENU bar, int position) {
    int count = GetMenuItemCount(bar);
    for (int first = 0; first < count; first++) {
        // GetMenuState by command also searches nested menus and answers -1 when the id is not
        // there, so the popup that holds Open marks the place of File. With a system menu in
        // front, first is 1 and PopupWindow, 6, leads to position 7.
        HMENU sub = GetSubMenu(bar, first);
        if (sub && GetMenuState(sub, IDM_OPEN, MF_BYCOMMAND) != (UINT)-1)
            return GetSubMenu(bar, first + position);
    }
    return nullptr;
}

// Runs inside CreateWindow, before FrameWindowCreate has the handle, so FrameWindow is set first
// and is valid while the remaining steps run.
void FrameCreate(HWND frame) {
    FrameWindow = frame;
    CLIENTCREATESTRUCT ccs;
    // The client adds the titles of its view windows to this popup and numbers them from
    // idFirstChild, the range that has its own row in kFrameCommands.
    ccs.hWindowMenu = Popup(GetMenu(frame), PopupWindow);
    ccs.idFirstChild = IDM_WINDOWLIST_FIRST;
    RECT rc;
    GetClientRect(frame, &rc);
    MdiClient =
        CreateWindow(MDICLIENT_CLASS, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                     0, 0, rc.right, rc.bottom, frame, nullptr, AppInstance, &ccs);
    if (MdiClient) ShowWindow(MdiClient, SW_SHOW);
    BusyInit(frame);
    StatusBarCreate(frame);
    ColorTablesFillMenu(frame);
    HDC dc = GetDC(frame);
    PaletteInit(dc);
    ReleaseDC(frame, dc);
    for (const FilterSpec &f : kFilters) FilterLoad(FileFilters[f.kind], f.size, f.id, f.pattern);
    // The common dialogs announce a list selection by a registered message, whose number is known
    // only at run time.
    ListSelChangeMessage = RegisterWindowMessage(LBSELCHSTRING);
    for (int i = 0; i < 16; i++) {
        // Since 15 * 17 is 255, the sixteen greys run evenly from black to white; entry 8, for
        // example, is 136.
        int v = (int)(i * 17.0);
        CustomColors[i] = RGB(v, v, v);
    }
    SettingsRead();
    MruRead();
    MruMenuInit(frame);
    TransformClipFormat = RegisterClipboardFormat("TesmarXform");
    DragAcceptFiles(frame, TRUE);
    ImportDialogSetTemplateFilter(FileFilters[FilterTemplate]);
    // Save Data As asks bytes or floats through this dialog.
    HdfSetSaveChooser(HdfChooseSaveFormat);
}

void FrameDropFiles(HWND frame, HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; i++) {
        char path[512];
        // A result of 0 means no name was copied; that entry is skipped and the others are still
        // opened.
        if (DragQueryFile(drop, i, path, sizeof path) > 0) OpenVolumeFile(frame, path);
    }
    // Frees the memory behind the drop handle, so this must follow the last query.
    DragFinish(drop);
}

// Anything but Yes counts as no, including a message box that could not be shown.
bool AskYesNo(HWND frame, const char *question) {
    char title[128];
    GetWindowText(frame, title, sizeof title);
    return MessageBox(frame, question, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void OpenCommand(HWND frame) {
    char path[512] = "";
    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = frame;
    ofn.hInstance = AppInstance;
    ofn.lpstrFilter = FileFilters[FilterOpen];
    ofn.nFilterIndex = (DWORD)OpenFilterIndex;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = VolumeDirGet();
    // OFN_ENABLETEMPLATE makes the dialog load DLG_OPEN_VOLUME from the module in hInstance, and
    // OFN_ENABLEHOOK makes it call lpfnHook; without the flags both fields would be ignored.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK |
                OFN_ENABLETEMPLATE;
    ofn.lpfnHook = OpenDialogHook;
    ofn.lpTemplateName = MAKEINTRESOURCE(DLG_OPEN_VOLUME);
    // Zero stands for Cancel as well as for failure, and neither changes the remembered filter or
    // folder.
    if (!GetOpenFileName(&ofn)) return;
    // An index of 0 stands for a custom filter, and none is supplied here, so the earlier choice
    // is kept.
    if (ofn.nFilterIndex != 0) OpenFilterIndex = (int)ofn.nFilterIndex;
    VolumeDirSet(path, 1);
    OpenVolumeFile(frame, path);
}

void RecentCommand(HWND frame, int n) {
    char path[RECENT_FILE_SIZE];
    MruGet(frame, path, n);
    // The file is opened only to test that it can be read, and closed again before OpenVolumeFile
    // gets the path. An empty path is treated like a missing file.
    FILE *f = path[0] ? fopen(path, "rb") : nullptr;
    if (!f) {
        ErrorBox(
            "This file has moved or been removed.  If it is now located somewhere else, open it "
            "with the File Open command instead.",
            nullptr);
        return;
    }
    fclose(f);
    OpenVolumeFile(frame, path);
}

// Does nothing before the MDI client exists. The param travels to the new window in its creation
// data: 0 for New View, the View pointer for Duplicate View.
void NewViewWindow(const char *title, int width, int height, LPARAM param) {
    if (!MdiClient) return;
    MDICREATESTRUCT mcs;
    memset(&mcs, 0, sizeof mcs);
    mcs.szClass = VIEW_CLASS;
    mcs.szTitle = title;
    mcs.hOwner = AppInstance;
    mcs.x = CW_USEDEFAULT;
    mcs.y = CW_USEDEFAULT;
    mcs.cx = width;
    mcs.cy = height;
    mcs.lParam = param;
    // SendMessage returns only after the child has been created, so mcs may live on the stack.
    // Null means that no window was made.
    HWND child = (HWND)SendMessage(MdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (child) ShowWindow(child, SW_SHOW);
}

void DuplicateView(View *view) {
    if (!view) return;
    RECT r = {0, 0, view->WindowWidth, view->WindowHeight};
    // Adding the borders and the caption moves left and top below zero, which is why differences
    // are taken afterwards. If a 256 wide image gives -4 to 260, the width is 264, and the tool
    // strip's 29 makes it 293.
    AdjustWindowRect(&r, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, FALSE);
    NewViewWindow("Untitled", (int)(r.right - r.left) + TOOL_STRIP_WIDTH, (int)(r.bottom - r.top),
                  (LPARAM)view);
}

// A close request that comes while the exit question is up (a second signal,
// the window system's close button) is the one being asked about.
bool g_askingToExit = false;

void FrameOnClose(HWND frame) {
    if (g_askingToExit) return;
    if (CurrentView) {
        // MessageBox dispatches messages while it waits, so FrameOnClose can be entered again
        // before AskYesNo returns.
        g_askingToExit = true;
        bool yes = AskYesNo(frame, kExitQuestion);
        g_askingToExit = false;
        if (!yes) return;
    }
    // Reached without a question when there is no current view. It leads to WM_DESTROY, which
    // posts the quit message.
    DestroyWindow(frame);
}

void CloseAllCommand(HWND frame, View *view) {
    if (view && !AskYesNo(frame, kCloseAllQuestion)) return;
    VolumeCloseAll();
}

// The ids the MDI client gives the view windows it lists in the Window
// popup, from IDM_WINDOWLIST_FIRST on.
constexpr int kWindowListIds = 64;

// The frame's own commands; every other command is sent on to the active
// view window.
const CommandRow kFrameCommands[] = {
    {IDM_OPEN, IDM_OPEN, [](HWND frame, View *, int) { OpenCommand(frame); }, EnabledAlways},
    {IDM_EXIT, IDM_EXIT, [](HWND frame, View *, int) { SendMessage(frame, WM_CLOSE, 0, 0); },
     EnabledAlways},
    {IDM_RECENT_FIRST, IDM_RECENT_LAST,
     [](HWND frame, View *, int id) { RecentCommand(frame, id - IDM_RECENT_FIRST); },
     EnabledAlways},
    {IDM_NEW_VIEW, IDM_NEW_VIEW, [](HWND, View *, int) { NewViewWindow("Untitled", 256, 256, 0); },
     EnabledWithView},
    {IDM_DUPLICATE_VIEW, IDM_DUPLICATE_VIEW, [](HWND, View *view, int) { DuplicateView(view); },
     EnabledWithView},
    {IDM_CASCADE, IDM_CASCADE,
     [](HWND, View *, int) { SendMessage(MdiClient, WM_MDICASCADE, 0, 0); }, EnabledWithView},
    {IDM_TILE, IDM_TILE,
     [](HWND, View *, int) { SendMessage(MdiClient, WM_MDITILE, MDITILE_VERTICAL, 0); },
     EnabledWithView},
    {IDM_ARRANGE_ICONS, IDM_ARRANGE_ICONS,
     [](HWND, View *, int) { SendMessage(MdiClient, WM_MDIICONARRANGE, 0, 0); }, EnabledWithView},
    {IDM_CLOSE_ALL, IDM_CLOSE_ALL,
     [](HWND frame, View *view, int) { CloseAllCommand(frame, view); }, EnabledWithView},
    // The frame's default handling activates the window picked.
    {IDM_WINDOWLIST_FIRST, IDM_WINDOWLIST_FIRST + kWindowListIds - 1, [](HWND, View *, int) {},
     EnabledWithView},
    {IDM_ABOUT, IDM_ABOUT, [](HWND frame, View *, int) { AboutDialogShow(frame); }, EnabledAlways},
    {IDM_PREFERENCES, IDM_PREFERENCES, PreferencesCommand, EnabledAlways},
};

// Whether a menu item is enabled now: by the frame's row for its command,
// else by the view window's answer.
bool MenuItemEnabled(int id) {
    if (const CommandRow *row = FrameCommandFind(id)) return CommandRowEnabled(row);
    return ViewCommandAvailable(id);
}

}  // namespace

const CommandRow *FrameCommandFind(int id) {
    return CommandRowFind(kFrameCommands, std::size(kFrameCommands), id);
}

void FilterLoad(char *buffer, int size, UINT id, const char *defaultPattern) {
    if (size <= 0) return;
    // The zeroes supply the nuls that the copies below leave out, and an empty list when nothing
    // is copied.
    memset(buffer, 0, (size_t)size);
    int n = LoadString(AppInstance, id, buffer, size);
    if (n <= 0) {
        // The pattern stands for its own description, so that the list
        // still holds one whole pair.
        size_t len = strlen(defaultPattern);
        // Two copies with their nuls and the closing nul must fit: "*.hdf" has 5 characters and
        // needs 2 * 6 + 1 = 13 bytes. Otherwise the list stays empty.
        if (2 * (len + 1) + 1 > (size_t)size) return;
        memcpy(buffer, defaultPattern, len);
        memcpy(buffer + len + 1, defaultPattern, len);
        return;
    }
    // The text's last character separates the fields; the zeroed buffer
    // leaves the list ended by an empty description.
    char separator = buffer[n - 1];
    // A text of the form "Data|*.hdf|" ends in "|", so both bars become nuls and one description
    // and pattern pair results. The separator may be any character that the fields themselves do
    // not contain.
    for (int i = 0; i < n; i++)
        if (buffer[i] == separator) buffer[i] = '\0';
}

BOOL FrameWindowRegister(HINSTANCE instance) {
    // The class menu "Vol" is loaded by the menu code, which must be
    // connected before the frame is made.
    MenusInstall();
    if (!g_frameIcon) g_frameIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_FRAME));
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = FrameWndProc;
    wc.hInstance = instance;
    wc.hIcon = g_frameIcon;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a system colour index plus one instead of a brush; the one keeps
    // index 0 apart from a null brush.
    wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_WINDOW + 1);
    wc.lpszMenuName = "Vol";
    wc.lpszClassName = FRAME_CLASS;
    if (RegisterClass(&wc)) return TRUE;
    // Without a class nothing uses the icon. Clearing the handle lets a later call load it again.
    if (g_frameIcon) DestroyIcon(g_frameIcon);
    g_frameIcon = nullptr;
    return FALSE;
}

void FrameWindowRelease() {
    // The handle is cleared afterwards, so a second call does nothing.
    if (g_frameIcon) DestroyIcon(g_frameIcon);
    g_frameIcon = nullptr;
}

HWND FrameWindowCreate(HINSTANCE instance) {
    HWND frame = CreateWindow(FRAME_CLASS, FRAME_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              nullptr, instance, nullptr);
    // FrameCreate has already stored this handle; the assignment matters when creation fails, as
    // it then leaves FrameWindow null.
    FrameWindow = frame;
    return frame;
}

void FrameViewActivated(HWND viewWindow) { ActiveViewWindow = viewWindow; }

void FrameViewDestroyed(HWND viewWindow) {
    // A view window that goes while another is active must not clear the active one.
    if (ActiveViewWindow == viewWindow) ActiveViewWindow = nullptr;
}

BOOL FrameForwardCommand(int id, HWND control, int code) {
    // Catches a window that went without a call to FrameViewDestroyed, before anything is sent to
    // its old handle.
    if (ActiveViewWindow && !IsWindow(ActiveViewWindow)) ActiveViewWindow = nullptr;
    if (!ActiveViewWindow) return FALSE;
    // Puts the id and the code back together as FrameWndProc received them. TRUE tells that the
    // command was sent, not that the view window acted on it.
    SendMessage(ActiveViewWindow, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)control);
    return TRUE;
}

void MenuInit(HMENU bar) {
    if (!bar) return;
    int count = GetMenuItemCount(bar);
    for (int p = 0; p < count; p++) {
        HMENU popup = GetSubMenu(bar, p);
        // A bar entry without a popup gives a null handle, for which the count is -1, so the inner
        // loop is not entered.
        int items = GetMenuItemCount(popup);
        for (int i = 0; i < items; i++) {
            UINT id = GetMenuItemID(popup, i);
            // The id is -1 for an item that opens a nested popup; such an item keeps its state,
            // and the items inside it are not visited here.
            if (id == (UINT)-1 || (GetMenuState(popup, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR))
                continue;
            bool enabled = MenuItemEnabled((int)id);
            EnableMenuItem(popup, (UINT)i, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
        }
    }
    if (CurrentView)
        CheckMenuItem(bar, IDM_AUTO_RENDER, CurrentView->AutoRender ? MF_CHECKED : MF_UNCHECKED);
    AnimMenuUpdate(bar, CurrentView);
}

void FrameOnCommand(HWND frame, int id, HWND control, int code) {
    // The frame's table is asked first, so a command listed there never reaches the view window. A
    // command that cannot be forwarded is dropped without a message.
    if (const CommandRow *row = FrameCommandFind(id))
        row->Run(frame, CurrentView, id);
    else
        FrameForwardCommand(id, control, code);
}

LRESULT FrameWndProc(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: FrameCreate(frame); return 0;
    case WM_DESTROY:
        DragAcceptFiles(frame, FALSE);
        StatusBarDestroy();
        PostQuitMessage(0);
        return 0;
    // Skipping the default handling is what keeps the window open when the answer is No.
    case WM_CLOSE: FrameOnClose(frame); return 0;
    case WM_COMMAND:
        FrameOnCommand(frame, LOWORD(wParam), (HWND)lParam, HIWORD(wParam));
        // The default procedure must see every command too: it acts on the window list ids, whose
        // row does nothing, and on the system menu of a maximised child.
        return DefFrameProc(frame, MdiClient, msg, wParam, lParam);
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        MenuInit(GetMenu(frame));
        return DefFrameProc(frame, MdiClient, msg, wParam, lParam);
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) return DefFrameProc(frame, MdiClient, msg, wParam, lParam);
        // The default handling sizes the client to the whole frame, so StatusBarLayout has to come
        // after it; in the other order the client would be sized last.
        DefFrameProc(frame, MdiClient, msg, wParam, lParam);
        StatusBarLayout(MdiClient);
        return 0;
    case WM_MENUSELECT: StatusOnMenuSelect(wParam, lParam); return 0;
    case WM_DROPFILES: FrameDropFiles(frame, (HDROP)wParam); return 0;
    case WM_SETFOCUS:
        if (ActiveViewWindow && CurrentView && !(CurrentView->RenderFlags & ImageInvalid)) {
            HDC dc = GetDC(ActiveViewWindow);
            PaletteAnimate(dc, CurrentView->Pixmap);
            ReleaseDC(ActiveViewWindow, dc);
        }
        return DefFrameProc(frame, MdiClient, msg, wParam, lParam);
    case WM_QUERYNEWPALETTE: {
        HDC dc = GetDC(frame);
        PaletteRealize(dc);
        ReleaseDC(frame, dc);
        return DefFrameProc(frame, MdiClient, msg, wParam, lParam);
    }
    case WM_HANDOFF: return HandOffReceive(frame, wParam);
    case WM_ENDSESSION:
        // A zero wParam means that the session is not ending after all, and nothing is saved.
        if (wParam) SaveAtSessionEnd();
        return 0;
    default: return DefFrameProc(frame, MdiClient, msg, wParam, lParam);
    }
}
