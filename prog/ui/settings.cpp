/*
 * Loads the preferences from the settings file into the globals and setters that use them, and
 * keeps the recent-file list in step with the File menu. SettingsRead applies each key as it reads
 * it, with a default for a missing one. The list lives in RecentFiles, filled by MruRead; MruAdd
 * and MruMoveToTop reorder it and rebuild the menu, but the file changes only when MruWrite is
 * called. MruRead leaves the menu alone, so it belongs before MruMenuInit, which adds a separator
 * on each call.
 */
#include "ui/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/c_locale_scope.h"
#include "core/error_box.h"
#include "core/view_settings.h"
#include "dlgdefs.h"
#include "globals.h"
#include "imaging/gamma.h"
#include "platform/folders.h"
#include "platform/menus.h"
#include "platform/profile.h"
#include "render/render_entry.h"
#include "scene/paths.h"
#include "scene/print_options.h"
#include "scene/remembered_dirs.h"
#include "scene/view_file_write.h"
#include "ui/feedback_box.h"

char RecentFiles[RECENT_FILE_COUNT][RECENT_FILE_SIZE];
int WireframePreview = 0;

namespace {

std::string ReadText(const char *key, const char *def, size_t size) {
    std::string buf(size, '\0');
    DWORD n =
        GetPrivateProfileString(SETTINGS_SECTION, key, def, &buf[0], (DWORD)size, SETTINGS_FILE);
    // The returned count leaves out the closing NUL; a value too long for the buffer arrives cut
    // to size - 1 characters.
    buf.resize(n);
    return buf;
}

// A directory longer than the remembered buffers hold leaves the previous
// one in place (the setters ignore it).
void ReadDir(const char *key, const std::string &def, int (*set)(const char *, int)) {
    std::string s = ReadText(key, def.c_str(), 1024);
    set(s.c_str(), 0);
}

// The value as a decimal number in the C locale; false unless the whole
// text (blanks aside) is one finite number.
bool ParseNumber(const std::string &s, float *out) {
    // strtod follows the locale's decimal point: where that is a comma, "1.2" would stop at the
    // point and be refused.
    CLocaleScope c;
    const char *p = s.c_str();
    char *end = nullptr;
    errno = 0;
    double d = strtod(p, &end);
    if (end == p || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') end++;
    if (*end) return false;
    // strtod also takes "inf" and "nan". The limit of 1e30 lies below the largest float, about
    // 3.4e38, so the cast cannot overflow.
    if (!std::isfinite(d) || d > 1e30 || d < -1e30) return false;
    *out = (float)d;
    return true;
}

// The tests run in order, so GammaSet sees only a parsed value above zero, and its own refusal
// leads to the default too.
void ReadGamma() {
    float g = 0.0f;
    if (!ParseNumber(ReadText("Gamma", "1.2", 64), &g) || !(g > 0.0f) || !GammaSet(g))
        GammaSet(SETTINGS_DEFAULT_GAMMA);
}

// A missing key counts as "True". Any text but that word, in any case, clears the option, so "1"
// and "yes" clear it as well.
void ReadPrintOption(const char *key, int bit) {
    if (strcasecmp(ReadText(key, "True", 64).c_str(), "True") == 0)
        PrintOptionSet(bit);
    else
        PrintOptionClear(bit);
}

// Deletes the recent items by command id and appends the filled entries at the menu's end. Id and
// number follow the entry's index, not its place in the menu: with entry 1 empty the items read 1,
// 3, 4, 5.
void MenuRebuild(HWND frame) {
    HMENU file = FrameFileMenu(frame);
    if (!file) return;
    for (int id = IDM_RECENT_FIRST; id <= IDM_RECENT_LAST; id++) DeleteMenu(file, id, MF_BYCOMMAND);
    for (int n = 0; n < RECENT_FILE_COUNT; n++) {
        if (!RecentFiles[n][0]) continue;
        AppendMenu(file, MF_STRING, IDM_RECENT_FIRST + n, MruMenuText(n, RecentFiles[n]).c_str());
    }
    DrawMenuBar(frame);
}

}  // namespace

std::string SettingsProgramDir() {
    char exe[1024];
    DWORD n = GetModuleFileName(nullptr, exe, sizeof exe);
    // A count that reaches the buffer size means a cut path, which would name a wrong folder.
    if (n == 0 || n >= sizeof exe) return "";
    return PathStripFile(exe);
}

void SettingsRead() {
    std::string dir = SettingsProgramDir();
    ReadDir("VolumeDir", dir, VolumeDirSet);
    ReadDir("ViewDir", dir, ViewDirSet);
    ReadDir("ImageDir", dir, ImageDirSet);
    ReadGamma();
    int technique = (int)GetPrivateProfileInt(SETTINGS_SECTION, "ColorTechnique",
                                              SETTINGS_DEFAULT_COLOR_TECHNIQUE, SETTINGS_FILE);
    ColorTechnique =
        (technique >= 1 && technique <= 4) ? technique : SETTINGS_DEFAULT_COLOR_TECHNIQUE;
    Progressive = (int)GetPrivateProfileInt(SETTINGS_SECTION, "Progressive", 0, SETTINGS_FILE);
    WireframePreview = (int)GetPrivateProfileInt(SETTINGS_SECTION, "Wireframe", 0, SETTINGS_FILE);
    BoxSetSolidMode(WireframePreview == 0 ? 1 : 0);
    ReadPrintOption("PrintTitle", PrintTitle);
    ReadPrintOption("PrintLegend", PrintLegend);
    // Render workers: 0 (or no key) every hardware thread.
    int threads = (int)GetPrivateProfileInt(SETTINGS_SECTION, "Threads", 0, SETTINGS_FILE);
    // Out-of-range counts are not clamped: 2000 becomes 0, not 1024.
    RenderThreads = threads > 0 && threads <= 1024 ? threads : 0;
}

void MruRead() {
    for (int n = 0; n < RECENT_FILE_COUNT; n++) {
        char key[8];
        snprintf(key, sizeof key, "Pick%d", n + 1);
        // A name cut to fit would name another file: such an entry is dropped.
        std::string value = ReadText(key, "", 2 * RECENT_FILE_SIZE);
        // The buffer is twice an entry's size, so a name of 512 characters or more still shows its
        // excess length here instead of arriving cut to a plausible 511.
        if (value.size() >= RECENT_FILE_SIZE) value.clear();
        memcpy(RecentFiles[n], value.c_str(), value.size() + 1);
    }
}

// Empty entries are written too, so a name that has left its slot does not return at the next
// read.
void MruWrite() {
    for (int n = 0; n < RECENT_FILE_COUNT; n++) {
        char key[8];
        snprintf(key, sizeof key, "Pick%d", n + 1);
        WritePrivateProfileString(SETTINGS_SECTION, key, RecentFiles[n], SETTINGS_FILE);
    }
}

// Entry 0 with "/a&b.vol" gives "&1 /a&&b.vol"; the first '&' makes the digit the item's shortcut
// key.
std::string MruMenuText(int n, const char *path) {
    std::string text = "&" + std::to_string(n + 1) + " ";
    for (const char *p = path; *p; p++) {
        if (*p == '&') text += '&';
        text += *p;
    }
    return text;
}

HMENU FrameFileMenu(HWND frame) {
    HMENU bar = GetMenu(frame);
    int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; i++) {
        HMENU sub = GetSubMenu(bar, i);
        // GetMenuState answers -1 when the popup has no such command, which is how the File menu
        // is told from the others.
        if (sub && GetMenuState(sub, IDM_OPEN, MF_BYCOMMAND) != (UINT)-1) return sub;
    }
    return nullptr;
}

void MruMenuInit(HWND frame) {
    HMENU file = FrameFileMenu(frame);
    if (!file) return;
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    MenuRebuild(frame);
}

void MruGet(HWND, char *out, int n) {
    if (n < 0 || n >= RECENT_FILE_COUNT) {
        out[0] = '\0';
        return;
    }
    memcpy(out, RecentFiles[n], RECENT_FILE_SIZE);
}

// Entries above n move down by one and those below it stay: moving entry 2 of A, B, C, D gives C,
// A, B, D.
int MruMoveToTop(HWND frame, int n) {
    if (n < 0 || n >= RECENT_FILE_COUNT || !RecentFiles[n][0]) return 0;
    char kept[RECENT_FILE_SIZE];
    memcpy(kept, RecentFiles[n], RECENT_FILE_SIZE);
    for (int i = n; i > 0; i--) memcpy(RecentFiles[i], RecentFiles[i - 1], RECENT_FILE_SIZE);
    memcpy(RecentFiles[0], kept, RECENT_FILE_SIZE);
    MenuRebuild(frame);
    return 1;
}

int MruAdd(HWND frame, const char *path) {
    if (!path || !path[0]) return 0;
    // The file did open; a name too long for the list is not recorded, as a
    // cut name would open another file when chosen.
    if (strlen(path) >= RECENT_FILE_SIZE) return 1;
    // Names on this system are case-sensitive: A.vol and a.vol are two files.
    for (int n = 0; n < RECENT_FILE_COUNT; n++)
        if (strcmp(RecentFiles[n], path) == 0) return MruMoveToTop(frame, n);
    // Copies from the end upwards, so each entry is read before it is overwritten; the oldest one
    // drops out.
    for (int i = RECENT_FILE_COUNT - 1; i > 0; i--)
        memcpy(RecentFiles[i], RecentFiles[i - 1], RECENT_FILE_SIZE);
    snprintf(RecentFiles[0], RECENT_FILE_SIZE, "%s", path);
    MenuRebuild(frame);
    return 1;
}

int ViewSaveDefault() {
    if (!CurrentView) return -1;
    std::string path = PathJoin(ViewDirGet(), "default.tvw");
    if (ViewFileWrite(path.c_str(), CurrentView) == 0) return 0;
    std::string text = "There was an error writing " + path;
    return ErrorBox(text.c_str(), nullptr);
}
