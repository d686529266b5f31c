/*
 * Provides Windows-style folder and file calls on top of POSIX ones. Paths are built as
 * std::string by the internal helpers and copied into the caller's buffer only at the end, where
 * the answer tells whether they fitted. The settings path is worked out from the environment at
 * each call, and no state is kept between calls. Moving tries an atomic rename first and falls
 * back to copying or hard linking according to errno, never knowingly replacing an existing
 * destination.
 */
#include "platform/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// An unset or relative HOME falls through to the password database, and /tmp is the last resort.
std::string HomeDir() {
    const char *home = getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd *pw = getpwuid(getuid());
    if (pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// Copies text the classic way: the length when it fits, else the size
// needed with nothing copied.
UINT CopyOrNeed(const std::string &text, char *out, UINT size) {
    // The size must exceed the length to leave room for the nul: a path of 10 characters answers
    // 11 for a size of 10, and 10 for a size of 11. An answer below size therefore means the text
    // was copied.
    if (!out || size <= text.size()) return (UINT)text.size() + 1;
    memcpy(out, text.c_str(), text.size() + 1);
    return (UINT)text.size();
}

// Works upwards until something exists, then creates on the way back: for /a/b/c with only /a
// present, /a/b is made before /a/b/c. An existing name that is not a folder gives false.
bool MakeFolders(const std::string &path, mode_t mode) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), mode))
        return false;
    // Another process may create the folder between the stat and the mkdir, so EEXIST counts as
    // success.
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// readlink adds no nul and cuts silently, so a completely filled buffer may hold a cut path and is
// doubled for another try. A failure answers an empty string.
std::string ModulePath() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", &buf[0], buf.size());
        if (n < 0) return "";
        if ((size_t)n < buf.size()) {
            buf.resize((size_t)n);
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

// "/usr/bin/x" gives "/usr/bin", "/x" gives "/" and a bare "x" gives ".".
std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string CurrentFolder() {
    char *cwd = getcwd(nullptr, 0);
    if (!cwd) return ".";
    std::string r = cwd;
    free(cwd);
    return r;
}

// Copies a regular file for a move across file systems; the copy is
// removed again when anything fails.
bool CopyFileForMove(const char *from, const char *to) {
    int in = open(from, O_RDONLY);
    if (in < 0) return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }
    // O_EXCL refuses an existing destination, so the unlink on failure can only concern a file
    // created here.
    int out = open(to, O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A write may take only part of the block, so it continues from what is done.
        for (ssize_t done = 0; done < n && ok;) {
            ssize_t w = write(out, buf + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                ok = false;
            else
                done += w;
        }
        if (!ok) break;
    }
    // The caller deletes the source after success, so the data is flushed first, and an error
    // reported only by close also counts as failure.
    if (ok && fsync(out) != 0) ok = false;
    if (close(out) != 0) ok = false;
    close(in);
    if (!ok) unlink(to);
    return ok;
}

}  // namespace

std::string FoldersSettingsDir() {
    const char *xdg = getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base-directory convention says.
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDir() + "/.config";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/tesmar";
}

bool FoldersEnsureSettingsDir() { return MakeFolders(FoldersSettingsDir(), 0700); }

UINT GetWindowsDirectory(char *out, UINT size) {
    return CopyOrNeed(FoldersSettingsDir(), out, size);
}

DWORD GetModuleFileName(HINSTANCE, char *out, DWORD size) {
    if (!out || size == 0) return 0;
    std::string path = ModulePath();
    // With size 5, "/bin/x" is cut to "/bin" plus the nul and the answer is 5.
    if (path.size() >= size) {
        memcpy(out, path.data(), size - 1);
        out[size - 1] = '\0';
        return size;
    }
    memcpy(out, path.c_str(), path.size() + 1);
    return (DWORD)path.size();
}

DWORD GetFileAttributes(const char *path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return INVALID_FILE_ATTRIBUTES;
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (access(path, W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
    const char *name = strrchr(path, '/');
    name = name ? name + 1 : path;
    // "." and ".." begin with a dot but are not hidden names.
    if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
        a |= FILE_ATTRIBUTE_HIDDEN;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL MoveFile(const char *from, const char *to) {
    if (!from || !to) return FALSE;
    struct stat st;
    // lstat looks at the link itself, so even a dangling symbolic link at the destination blocks
    // the move.
    if (lstat(from, &st) != 0 || lstat(to, &st) == 0) return FALSE;
    // The destination must not be replaced, even if it appears between the
    // check and the move.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return TRUE;
    if (errno == EXDEV) {
        if (!CopyFileForMove(from, to)) return FALSE;
        // If the source cannot be removed, the copy goes instead, so that a failed move does not
        // leave two files.
        if (unlink(from) != 0) {
            unlink(to);
            return FALSE;
        }
        return TRUE;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename: a hard link fails
        // when the name is taken.
        if (link(from, to) != 0) return FALSE;
        unlink(from);
        return TRUE;
    }
    return FALSE;
}

BOOL DeleteFile(const char *path) {
    struct stat st;
    // Because of lstat, a symbolic link to a folder does not count as a folder: the link is
    // removed and its target stays.
    if (!path || lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    return unlink(path) == 0 ? TRUE : FALSE;
}

DWORD SearchPath(const char *folder, const char *name, const char *extension, DWORD size, char *out,
                 char **namePart) {
    if (!name || !name[0]) return 0;
    std::string file = name;
    // The extension is added only to a name whose last component has none.
    const char *lastSlash = strrchr(name, '/');
    // Only the last component is searched for a dot: with ".txt", "a.b/readme" becomes
    // "a.b/readme.txt" while "notes.md" stays as it is.
    if (extension && extension[0] && !strchr(lastSlash ? lastSlash : name, '.')) file += extension;

    std::string found;
    if (file[0] == '/') {
        if (Exists(file)) found = file;
    } else {
        std::string places[2];
        int count = 0;
        if (folder) {
            places[count++] = folder;
        } else {
            places[count++] = CurrentFolder();
            std::string module = ModulePath();
            if (!module.empty()) places[count++] = FolderOf(module);
        }
        for (int i = 0; i < count && found.empty(); i++) {
            std::string candidate = places[i] == "/" ? "/" + file : places[i] + "/" + file;
            if (Exists(candidate)) found = candidate;
        }
    }
    if (found.empty()) return 0;
    DWORD r = CopyOrNeed(found, out, size);
    // When the buffer was too small, r exceeds size and out holds no path, so *namePart is left
    // untouched.
    if (namePart && out && r < size) {
        char *slash = strrchr(out, '/');
        *namePart = slash ? slash + 1 : out;
    }
    return r;
}
