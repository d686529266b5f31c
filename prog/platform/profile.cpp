/*
 * Reads and writes single settings by loading the whole file into a SettingsFile on each call. The
 * two getters fall back to the caller's default when the name, file, section or key is missing;
 * the writer changes the loaded copy and then replaces the file. No state is kept between calls.
 */
#include "platform/profile.h"

#include <climits>
#include <cstring>

#include "platform/folders.h"
#include "platform/settings_file.h"

namespace {

DWORD CopyOut(const std::string &text, char *out, DWORD size) {
    // A size of 0 must stop here, or size - 1 would wrap round to a huge limit. With size 4,
    // "abcdef" becomes "abc" and the answer is 3.
    if (!out || size == 0) return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
    return (DWORD)n;
}

// The leading decimal number of a trimmed value, held within int.
int LeadingInteger(const std::string &value) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; i++) {
        n = n * 10 + (value[i] - '0');
        // Holding n at every digit keeps n * 10 from overflowing however long the number is. The
        // limit is one past INT_MAX so that -2147483648 can still be reached; a positive value is
        // cut back to INT_MAX below.
        if (n > (long long)INT_MAX + 1) n = (long long)INT_MAX + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return (int)n;
}

}  // namespace

std::string ProfilePath(const char *fileName) {
    if (!fileName) fileName = "";
    // Any slash counts, so "./a.ini" is taken relative to the current directory, not the settings
    // folder.
    if (strchr(fileName, '/')) return fileName;
    return FoldersSettingsDir() + "/" + fileName;
}

DWORD GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                              char *out, DWORD size, const char *fileName) {
    std::string value;
    SettingsFile file;
    if (!fileName || !fileName[0] ||
        SettingsFileRead(ProfilePath(fileName), &file) != SettingsReadOk ||
        !SettingsFileLookup(file, section, key, &value))
        value = defaultValue ? defaultValue : "";
    // The default is cut to size just like a stored value.
    return CopyOut(value, out, size);
}

UINT GetPrivateProfileInt(const char *section, const char *key, int defaultValue,
                          const char *fileName) {
    std::string value;
    SettingsFile file;
    if (!fileName || !fileName[0] ||
        SettingsFileRead(ProfilePath(fileName), &file) != SettingsReadOk ||
        !SettingsFileLookup(file, section, key, &value))
        return (UINT)defaultValue;
    // A negative number comes back converted to unsigned; the caller casts it to int to see the
    // sign.
    return (UINT)LeadingInteger(value);
}

BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *fileName) {
    if (!fileName || !fileName[0]) return FALSE;
    // Only the settings folder is created; for a name with a slash no folder is made here.
    if (!strchr(fileName, '/') && !FoldersEnsureSettingsDir()) return FALSE;
    std::string path = ProfilePath(fileName);
    SettingsFile file;
    // A file that exists but cannot be read must not be replaced by one
    // that holds only the new key.
    if (SettingsFileRead(path, &file) == SettingsReadFailed) return FALSE;
    if (!SettingsFileSet(&file, section, key, value)) return FALSE;
    return SettingsFileWriteAtomic(path, file) ? TRUE : FALSE;
}
