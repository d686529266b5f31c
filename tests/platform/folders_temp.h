// A fresh temporary folder for one test, removed with everything in it, and
// an environment variable set for the test's time only.
#ifndef TESMAR_TESTS_FOLDERS_TEMP_H
#define TESMAR_TESTS_FOLDERS_TEMP_H

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tesmar-test-XXXXXX";
        const char *made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempFolder() {
        if (!path_.empty())
            nftw(
                path_.c_str(),
                [](const char *p, const struct stat *, int, struct FTW *) { return remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name) {
        if (const char *old = getenv(name)) old_ = std::string(old);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string ReadWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteWholeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// An lpstat of a print service of our own: two printers, Office the default.
inline void WriteFakeLpstat(const std::string &path) {
    WriteWholeFile(path,
                   "#!/bin/sh\n"
                   "case \"$1\" in\n"
                   "-d) echo 'system default destination: Office';;\n"
                   "-a) printf 'Lab accepting requests since x\\nOffice accepting requests\\n';;\n"
                   "esac\n");
    chmod(path.c_str(), 0755);
}

// Whether a program is on the PATH; the output of a shell command.
inline bool HaveProgram(const char *name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

inline std::string RunAndRead(const std::string &cmd) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// A print service of our own: `lp` records its arguments and keeps a copy
// of the file it was given, or fails when told to.
class FakeSpool {
public:
    explicit FakeSpool(bool fail) {
        std::string script = "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                             bin / "args" +
                             "'; last=\"$a\"; done\n"
                             "cp \"$last\" '" +
                             bin / "spooled.pdf" + "'\n" + (fail ? "exit 1\n" : "exit 0\n");
        WriteWholeFile(bin / "lp", script);
        chmod((bin / "lp").c_str(), 0755);
        WriteFakeLpstat(bin / "lpstat");
        std::string old = getenv("PATH") ? getenv("PATH") : "";
        path.emplace("PATH", (bin.path() + ":" + old).c_str());
    }
    TempFolder bin;
    std::optional<ScopedEnv> path;
};

#endif
