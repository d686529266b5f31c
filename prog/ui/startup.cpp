/*
 * Runs the program from its command line to its exit code. TesmarMain first offers the named files
 * to a running copy and ends if that copy takes them; otherwise it checks the display, registers
 * the classes, creates the frame, opens the files and pumps messages until the quit message. A
 * failed start and a normal exit release through the same helpers, which therefore accept handles
 * that were never set. File names reach OpenExistingFiles by two ways: split from this copy's own
 * command line, or as full paths in the text a second copy hands over.
 */
#include "ui/startup.h"
#include "ui/status_bar.h"
#include "ui/view_window.h"

#include <cstdio>
#include <cstring>

#include "controls/control_library.h"
#include "core/error_box.h"
#include "globals.h"
#include "imaging/display_palette.h"
#include "platform/commdlg.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/handoff.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/session_end.h"
#include "res/tesmar_resources.h"
#include "ui/color_edit.h"
#include "ui/frame_window.h"
#include "ui/open_dispatch.h"
#include "ui/probe_window.h"
#include "ui/settings.h"
#include "ui/splash.h"

HACCEL FrameAccelerators = nullptr;
bool (*StartupIdleTest)() = nullptr;

namespace {

// The program's instance handle: not any one table's, so that resources are
// searched in every installed table.
char g_instanceToken;

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char *SkipWhite(const char *p) {
    while (*p && IsWhite(*p)) p++;
    return p;
}

// The loop of the program: every message until the quit message. The test
// hook runs when nothing waits, after the platform's own idle work.
int RunMessageLoop() {
    // PeekMessage empties the queue first, so the test hook is asked only when nothing waits;
    // GetMessage then blocks until something arrives.
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return (int)msg.wParam;
            PumpMessage(&msg);
            continue;
        }
        if (StartupIdleTest && StartupIdleTest()) {
            if (IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
            // The quit message the frame posts as it goes.
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_QUIT) return (int)msg.wParam;
            // Reached when destroying the frame left no quit message in the queue.
            return 0;
        }
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        // GetMessage answers 0 for WM_QUIT and a negative value for an error, and both end the
        // loop.
        if (got == 0) return (int)msg.wParam;
        if (got < 0) return 0;
        PumpMessage(&msg);
    }
}

// The classes beside the frame's: the status bar's, the view window's and
// the probe window's.
bool RegisterOtherClasses(HINSTANCE instance) {
    // Stops at the first failure, so some classes may be registered and others not when the caller
    // cleans up.
    return StatusBarInit(instance) && ViewWindowRegister(instance) && ProbeWindowRegister(instance);
}

// Also runs after a registration that failed half-way: UnregisterClass on a name that is not
// registered just answers FALSE. The splash class is not in the list, in step with SplashShow,
// which remembers its registration across starts in one process.
void UnregisterClasses() {
    ViewWindowRelease();
    UnregisterClass(PROBE_CLASS, AppInstance);
    UnregisterClass(VIEW_CLASS, AppInstance);
    UnregisterClass(STATUS_BAR_CLASS, AppInstance);
    UnregisterClass(FRAME_CLASS, AppInstance);
}

// The settings are read as the frame is made: a start that never made it
// must not write its empty recent files over the saved list.
void ReleaseStartup(bool settingsRead) {
    SessionEndUnwatch();
    HandOffStop();
    PaletteRelease();
    if (settingsRead) MruWrite();
    if (FrameAccelerators) DestroyAcceleratorTable(FrameAccelerators);
    FrameAccelerators = nullptr;
    ColorEditFreeBitmaps();
    UnregisterClasses();
    FrameWindowRelease();
    // PumpMessage and the idle test look at these globals, so they must not keep handles of
    // windows that are gone when a second start runs in the same process.
    FrameWindow = nullptr;
    MdiClient = nullptr;
    ActiveViewWindow = nullptr;
}

}  // namespace

std::string StartupCommandLine(int argc, char **argv) {
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (!argv[i]) continue;
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return line;
}

int HandOffToRunningCopy(const char *commandLine, int *exitCode) {
    std::vector<std::string> unknown;
    std::string text = HandOffText(commandLine, &unknown);
    // When no copy takes the text, nothing is said about unknown names and *exitCode is left as it
    // was, because this copy goes on to start by itself.
    if (!HandOffSend(FRAME_CLASS, text)) return 0;
    // The running copy never sees these names: only here can they be told.
    for (const std::string &word : unknown)
        std::fprintf(stderr, "tesmar: there is no file named \"%s\"\n", word.c_str());
    if (exitCode) *exitCode = unknown.empty() ? 0 : 1;
    return 1;
}

int DisplayCheckCaps(int planes, int bitsPerPixel, int rasterCaps) {
    // One plane of 8 bits gives 8 and needs a palette; four planes of 1 bit give 4 and are
    // refused; one plane of 24 bits passes whatever the raster capabilities.
    int depth = planes * bitsPerPixel;
    if (depth < 8) {
        ErrorBox(
            "Tesmar requires at least 256 colors to run.  Please use Windows Setup to install a "
            "different video driver.",
            nullptr);
        return 0;
    }
    if (depth == 8 && !(rasterCaps & RC_PALETTE)) {
        ErrorBox("On systems with only 256 colors, Tesmar requires a video driver which supports a "
                 "palette.  Please use Windows Setup to install a different video driver.",
                 nullptr);
        return 0;
    }
    return 1;
}

int DisplayCheck() {
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    int planes = GetDeviceCaps(dc, PLANES);
    int bits = GetDeviceCaps(dc, BITSPIXEL);
    int caps = GetDeviceCaps(dc, RASTERCAPS);
    ReleaseDC(nullptr, dc);
    return DisplayCheckCaps(planes, bits, caps);
}

// Null counts as empty text. " a.vol\tb.vol " gives the two words a.vol and b.vol, and white space
// alone gives none.
std::vector<std::string> CommandLineWords(const char *text) {
    std::vector<std::string> words;
    const char *p = text ? text : "";
    for (;;) {
        p = SkipWhite(p);
        if (!*p) break;
        const char *start = p;
        while (*p && !IsWhite(*p)) p++;
        words.emplace_back(start, p);
    }
    return words;
}

std::string ExistingFilePath(const std::string &name) {
    char full[1024];
    DWORD n = SearchPath(nullptr, name.c_str(), nullptr, sizeof full, full, nullptr);
    // SearchPath answers 0 when nothing is found and the size it needs when the buffer is too
    // small, in which case full does not hold the path.
    if (n == 0 || n >= sizeof full) return "";
    // This also turns away a file whose attributes cannot be read: the failure value has every bit
    // set, the directory bit included.
    if (GetFileAttributes(full) & FILE_ATTRIBUTE_DIRECTORY) return "";
    return full;
}

int OpenExistingFiles(HWND frame, const std::vector<std::string> &names) {
    int opened = 0;
    for (const std::string &name : names) {
        std::string full = ExistingFilePath(name);
        if (!full.empty() && OpenVolumeFile(frame, full.c_str())) opened++;
    }
    return opened;
}

int OpenCommandLine(HWND frame, const char *text) {
    return OpenExistingFiles(frame, CommandLineWords(text));
}

// The text is empty when no word names a file; HandOffToRunningCopy sends it even so, which still
// brings the running copy forward.
std::string HandOffText(const char *commandLine, std::vector<std::string> *unknown) {
    std::string text;
    for (const std::string &word : CommandLineWords(commandLine)) {
        std::string full = ExistingFilePath(word);
        if (full.empty()) {
            if (unknown) unknown->push_back(word);
            continue;
        }
        text += full;
        text += '\n';
    }
    return text;
}

std::vector<std::string> HandOffNames(const std::string &text) {
    std::vector<std::string> names;
    // Each round takes the characters up to the next line feed. "/a\n/b\n" gives 0 to 2 and 3 to
    // 5, then stops at 6. Empty lines are dropped, and a last line without a line feed still
    // counts.
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) names.push_back(text.substr(at, end - at));
    }
    return names;
}

// The window comes forward even when the ticket yields no text; only the opening of files depends
// on it.
LRESULT HandOffReceive(HWND frame, WPARAM ticket) {
    std::string line;
    bool hasLine = HandOffTake(ticket, &line);
    // An open dialog owned by the frame comes forward instead of the frame.
    HWND front = frame;
    // The walk goes down the Z order from the top, so of several visible windows owned by the
    // frame the uppermost is chosen.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != frame && GetWindow(w, GW_OWNER) == frame && IsWindowVisible(w)) {
            front = w;
            break;
        }
    }
    if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
    BringWindowToTop(front);
    SetForegroundWindow(front);
    if (hasLine) OpenExistingFiles(frame, HandOffNames(line));
    return 1;
}

void SaveAtSessionEnd() {
    HandOffStop();
    MruWrite();
}

void PumpMessage(MSG *msg) {
    // Keys aimed at the MDI client go to the frame instead, so those that no accelerator takes are
    // dispatched there, along with the characters TranslateMessage makes of them.
    if (msg->hwnd && msg->hwnd == MdiClient &&
        (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN))
        msg->hwnd = FrameWindow;
    // The MDI keys, such as Ctrl+F4 and Ctrl+F6, are tried before the program's own table. A
    // message taken by either must not be dispatched as well.
    if (MdiClient && TranslateMDISysAccel(MdiClient, msg)) return;
    if (FrameWindow && FrameAccelerators &&
        TranslateAccelerator(FrameWindow, FrameAccelerators, msg))
        return;
    TranslateMessage(msg);
    DispatchMessage(msg);
}

int TesmarMain(int argc, char **argv) {
    // Must come before the splash, the accelerators and the dialogs, which load their resources by
    // name through AppInstance.
    ResourcesInstall(&TesmarResourceTable);
    ResourcesInstall(&CommonDialogResourceTable);
    AppInstance = reinterpret_cast<HINSTANCE>(&g_instanceToken);
    std::string commandLine = StartupCommandLine(argc, argv);

    int handOffCode = 0;
    // Stands before the display check and the splash, so a copy that only hands over its files
    // shows no window.
    if (HandOffToRunningCopy(commandLine.c_str(), &handOffCode)) return handOffCode;
    if (!DisplayCheck()) return 0;

    SplashShow();
    if (!FrameWindowRegister(AppInstance) || !RegisterOtherClasses(AppInstance)) {
        ErrorBox("Tesmar could not register its window classes and cannot start.", nullptr);
        SplashClose();
        UnregisterClasses();
        return 1;
    }
    FrameAccelerators = LoadAccelerators(AppInstance, "Vol");
    ColorEditLoadBitmaps(AppInstance);

    if (!FrameWindowCreate(AppInstance)) {
        ErrorBox("Tesmar could not create its main window and cannot start.", nullptr);
        SplashClose();
        // False keeps the recent files from being written, for the frame whose making reads them
        // does not exist.
        ReleaseStartup(false);
        return 1;
    }
    ShowWindow(FrameWindow, SW_SHOWNORMAL);
    UpdateWindow(FrameWindow);
    // The numeric edit controls' classes; a second start in one process
    // finds them registered already, which is harmless.
    CC_Init(AppInstance);
    HandOffListen(FrameWindow, WM_HANDOFF);
    SessionEndWatch();

    // Comes after the frame is shown and its classes are in place, because opening a file needs
    // the frame.
    OpenCommandLine(FrameWindow, commandLine.c_str());

    int code = RunMessageLoop();
    // The loop can end before the splash timer fires.
    SplashClose();
    ReleaseStartup(true);
    return code;
}
