// A settings file held as its lines, so that a change rewrites one line and
// keeps every other one as it stood (comments, blank lines, the case the
// user typed, sections nobody asked for), and the atomic replacement of the
// file on disk. Internal to the platform layer; the program calls the
// profile functions of profile.h.
#ifndef TESMAR_PLATFORM_SETTINGS_FILE_H
#define TESMAR_PLATFORM_SETTINGS_FILE_H

#include <string>
#include <vector>

struct SettingsFile {
    // Each line without its '\n'; a '\r' of a CR LF file stays on the line
    // and is written back with it.
    std::vector<std::string> lines;
};

enum SettingsReadResult {
    SettingsReadOk,
    SettingsReadMissing,  // no such file: an empty file
    SettingsReadFailed,   // it exists but could not be read
};

SettingsReadResult SettingsFileRead(const std::string &path, SettingsFile *out);

// Sections and keys are matched without regard to case; the value comes
// back trimmed of blanks. The first matching section and key count.
bool SettingsFileLookup(const SettingsFile &file, const char *section, const char *key,
                        std::string *value);

// Sets key = value in section, adding the section at the end and the key
// after the section's last line when they are missing. A null value removes
// the key, a null key the whole section. False (and nothing changed) when a
// text would break the file's line structure: a line break anywhere, '=' in
// a key, ']' in a section name, or a key or section that is empty.
bool SettingsFileSet(SettingsFile *file, const char *section, const char *key, const char *value);

// Writes the lines to a temporary file in the target's folder, flushes it
// to the disk, and renames it over the target (a symbolic link is followed,
// so the file it names is replaced). A crash at any point leaves either the
// old file or the new one, never a part. False on any failure, with the
// target untouched and the temporary file removed.
bool SettingsFileWriteAtomic(const std::string &path, const SettingsFile &file);

// Tests: called with the temporary file's path once it is complete and on
// the disk, just before the rename (a test's hook may end the process there
// to act out a crash). Null removes it.
void SettingsFileSetCommitHook(void (*hook)(const char *tempPath));

#endif
