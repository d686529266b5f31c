/*
 * Parses a settings file into its lines, edits them in memory and writes them back whole.
 * SettingsFileLookup and SettingsFileSet both go through FindSection and FindKey, which parse the
 * lines afresh on each call, so there is no index to keep in step with them. An edit reaches the
 * disk when the caller passes the lines to SettingsFileWriteAtomic, which builds a complete new
 * file beside the old one before replacing it.
 */
#include "platform/settings_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

void (*g_commitHook)(const char *) = nullptr;

// The '\r' counts as a blank, so names and values of a CR LF file come out without it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string &s, size_t from = 0, size_t to = std::string::npos) {
    if (to > s.size()) to = s.size();
    while (from < to && IsBlank(s[from])) from++;
    while (to > from && IsBlank(s[to - 1])) to--;
    return s.substr(from, to - from);
}

bool IsComment(const std::string &trimmed) { return !trimmed.empty() && trimmed[0] == ';'; }

// The section a header line names; false for any other line.
bool SectionName(const std::string &line, std::string *name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = Trim(t, 1, close);
    return true;
}

// A key line: the text before the first '=' and the text after it.
bool KeyAndValue(const std::string &line, std::string *key, std::string *value) {
    std::string t = Trim(line);
    if (t.empty() || IsComment(t) || t[0] == '[') return false;
    // The search is in line and not in t, as the offsets below are for line. The first '='
    // divides, so " Size = 1=2" gives the key Size and the value 1=2.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(line, 0, eq);
    if (value) *value = Trim(line, eq + 1);
    return true;
}

bool SameName(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// The lines [first, end) that follow a section's header up to the next
// header; first is the header's own index.
bool FindSection(const SettingsFile &f, const char *section, size_t *header, size_t *end) {
    std::string name;
    for (size_t i = 0; i < f.lines.size(); i++) {
        if (!SectionName(f.lines[i], &name) || !SameName(name, section)) continue;
        // For the lines [A], x=1, [B] and the section A, header is 0 and end is 2, so the keys lie
        // in [header + 1, end).
        size_t j = i + 1;
        while (j < f.lines.size() && !SectionName(f.lines[j], &name)) j++;
        *header = i;
        *end = j;
        return true;
    }
    return false;
}

bool FindKey(const SettingsFile &f, size_t from, size_t to, const char *key, size_t *at) {
    std::string k;
    for (size_t i = from; i < to; i++) {
        if (KeyAndValue(f.lines[i], &k, nullptr) && SameName(k, key)) {
            *at = i;
            return true;
        }
    }
    return false;
}

bool HasLineBreak(const char *s) { return s && strpbrk(s, "\r\n") != nullptr; }

bool LineEndsInCr(const std::string &line) { return !line.empty() && line.back() == '\r'; }

struct FileCloser {
    void operator()(FILE *f) const {
        if (f) fclose(f);
    }
};

// Gives "." for "a.ini", "/" for "/a.ini" and "/x" for "/x/a.ini".
std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a write must replace: the target of a symbolic link, so that a
// linked settings file stays linked.
std::string ResolveTarget(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real) {
            std::string r = real;
            free(real);
            return r;
        }
    }
    return path;
}

// write may take fewer bytes than asked, so the loop goes on from done, and a call interrupted by
// a signal is repeated.
bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

// Makes the rename itself durable, since the new name is an entry in the folder. The file is
// already in place by then, so a failure here is not reported.
void SyncFolder(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

SettingsReadResult SettingsFileRead(const std::string &path, SettingsFile *out) {
    out->lines.clear();
    std::unique_ptr<FILE, FileCloser> f(fopen(path.c_str(), "rb"));
    // errno is read before another call can change it. ENOTDIR, where a part of the path is no
    // folder, also counts as missing.
    if (!f) return errno == ENOENT || errno == ENOTDIR ? SettingsReadMissing : SettingsReadFailed;
    std::string line;
    // True while a line has begun and not ended: "a\nb" gives two lines and "a\n" gives one.
    bool any = false;
    int c;
    while ((c = fgetc(f.get())) != EOF) {
        any = true;
        if (c == '\n') {
            out->lines.push_back(line);
            line.clear();
            any = false;
        } else {
            line.push_back((char)c);
        }
    }
    if (ferror(f.get())) {
        // Half a file must not pass for the whole, or writing it back would lose the rest.
        out->lines.clear();
        return SettingsReadFailed;
    }
    // A last line without a line end is still a line.
    if (any) out->lines.push_back(line);
    return SettingsReadOk;
}

bool SettingsFileLookup(const SettingsFile &file, const char *section, const char *key,
                        std::string *value) {
    if (!section || !key) return false;
    size_t header, end, at;
    if (!FindSection(file, section, &header, &end)) return false;
    if (!FindKey(file, header + 1, end, key, &at)) return false;
    std::string k;
    return KeyAndValue(file.lines[at], &k, value);
}

bool SettingsFileSet(SettingsFile *file, const char *section, const char *key, const char *value) {
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (Trim(section).empty() || strchr(section, ']')) return false;
    if (key && (Trim(key).empty() || strchr(key, '='))) return false;

    size_t header, end;
    bool haveSection = FindSection(*file, section, &header, &end);
    if (!key) {
        if (haveSection) file->lines.erase(file->lines.begin() + header, file->lines.begin() + end);
        return true;
    }
    if (!haveSection) {
        if (!value) return true;
        // Puts a blank line before the new section, unless the file is empty or already ends with
        // one.
        if (!file->lines.empty() && !Trim(file->lines.back()).empty()) file->lines.push_back("");
        file->lines.push_back(std::string("[") + Trim(section) + "]");
        file->lines.push_back(Trim(key) + "=" + value);
        return true;
    }
    size_t at;
    if (FindKey(*file, header + 1, end, key, &at)) {
        if (!value) {
            file->lines.erase(file->lines.begin() + at);
            return true;
        }
        // The key keeps the spelling the file gave it, and the line its end.
        std::string &line = file->lines[at];
        std::string existing;
        KeyAndValue(line, &existing, nullptr);
        bool cr = LineEndsInCr(line);
        // The old key and line end were taken beforehand, as this overwrites the line. Setting "
        // Size = 1\r" to 2 gives "Size=2\r", without the blanks.
        line = existing + "=" + value + (cr ? "\r" : "");
        return true;
    }
    if (!value) return true;
    // After the section's last non-blank line, so that the blank line that
    // separates it from the next section stays where it is.
    size_t insertAt = end;
    while (insertAt > header + 1 && Trim(file->lines[insertAt - 1]).empty()) insertAt--;
    bool cr = LineEndsInCr(file->lines[header]);
    // With the lines [A], x=1, an empty one and [B], end is 3 and insertAt is 2, so the key lands
    // between x=1 and the empty line.
    file->lines.insert(file->lines.begin() + insertAt, Trim(key) + "=" + value + (cr ? "\r" : ""));
    return true;
}

bool SettingsFileWriteAtomic(const std::string &path, const SettingsFile &file) {
    std::string target = ResolveTarget(path);
    std::string folder = FolderOf(target);
    size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file shares the target's folder, because rename cannot cross file systems.
    // mkstemp fills in the XXXXXX in place, so it needs the writable, null-ended copy in name.
    std::string temp = folder + "/." + base + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');

    // A new file gets the mode an ordinary create would give it; an existing
    // one keeps its own.
    mode_t mode;
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is set and then put back. A mask of 022
        // gives 0666 & ~022 = 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    std::string data;
    for (const std::string &line : file.lines) {
        data += line;
        data += '\n';
    }
    // mkstemp creates the file for its owner alone, so the mode is set here. The fsync has to come
    // before the rename, otherwise a crash could leave the target's name on an incomplete file.
    bool ok = WriteAll(fd, data) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // close can report a late write error, and it runs even after a failure so that fd is not
    // leaked.
    if (close(fd) != 0) ok = false;
    if (ok && g_commitHook) g_commitHook(name.data());
    if (ok && rename(name.data(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    SyncFolder(folder);
    return true;
}

void SettingsFileSetCommitHook(void (*hook)(const char *tempPath)) { g_commitHook = hook; }
