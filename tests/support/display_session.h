// Running a program on a real display in a test: a virtual X server, the
// program on the sdl backend, a screenshot of the root window read back as
// pixels. Shared by the tests that look at what a user would see.
#ifndef TESMAR_TESTS_DISPLAY_SESSION_H
#define TESMAR_TESTS_DISPLAY_SESSION_H

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace display_session {

inline bool Executable(const char *path) { return access(path, X_OK) == 0; }

inline std::string FindProgram(const char *name) {
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && Executable(candidate.c_str())) return candidate;
        start = end + 1;
    }
    return "";
}

inline bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A process started with its own environment additions; stdout to a file.
inline pid_t Spawn(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   const std::string &out) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    if (!out.empty()) {
        FILE *f = std::freopen(out.c_str(), "w", stdout);
        (void)f;
    }
    FILE *null = std::freopen("/dev/null", "w", stderr);
    (void)null;
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

inline void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

inline int RunToEnd(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    pid_t pid = Spawn(args, env, "");
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool WaitFor(const std::function<bool()> &ready, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    unsigned Pixel(int x, int y) const {
        size_t i = ((size_t)y * (size_t)width + (size_t)x) * 3;
        return (unsigned)rgb[i] << 16 | (unsigned)rgb[i + 1] << 8 | rgb[i + 2];
    }
};

// A binary PPM as ImageMagick writes it.
inline bool ReadPpm(const std::string &path, Image *img) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> img->width >> img->height >> maxval;
    if (magic != "P6" || maxval != 255 || img->width <= 0 || img->height <= 0) return false;
    in.get();
    img->rgb.resize((size_t)img->width * (size_t)img->height * 3);
    in.read(reinterpret_cast<char *>(img->rgb.data()), (std::streamsize)img->rgb.size());
    return (size_t)in.gcount() == img->rgb.size();
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

inline Box FindColour(const Image &img, unsigned rgb) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.Pixel(x, y) == rgb) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
                ++b.count;
            }
    return b;
}

// The distinct colours of an area, sampled at every second pixel and
// clipped to the image: a rendered view holds many, a blank area one or two.
inline int ColoursIn(const Image &img, int left, int top, int right, int bottom) {
    std::set<unsigned> colours;
    for (int y = std::max(top, 0); y < bottom && y < img.height; y += 2)
        for (int x = std::max(left, 0); x < right && x < img.width; x += 2)
            colours.insert(img.Pixel(x, y));
    return static_cast<int>(colours.size());
}

inline int CountDark(const Image &img, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(img.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(img.width, right); ++x) {
            unsigned p = img.Pixel(x, y);
            if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++n;
        }
    return n;
}

// A free display number: no socket and no lock file for it.
// Tests run in parallel, each in its own process: a number is claimed with
// a lock on a file of its own, held until the process ends, so two tests
// never start their servers on one display.
inline int FreeDisplayNumber() {
    for (int n = 90; n < 200; ++n) {
        if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
            Exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        std::string claim = "/tmp/.tesmar-test-display-" + std::to_string(n);
        int fd = open(claim.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return n;  // fd stays open on purpose
        close(fd);
    }
    return -1;
}

// A screenshot of the whole screen of a display, kept as PNG at png and
// read back through a PPM beside it.
inline bool Screenshot(const std::string &import, const std::string &convert,
                       const std::string &display, const std::string &png, Image *img) {
    std::string ppm = png + ".ppm";
    if (RunToEnd({import, "-display", display, "-window", "root", png}, {}) != 0) return false;
    return RunToEnd({convert, png, "-depth", "8", ppm}, {}) == 0 && ReadPpm(ppm, img);
}

// Runs xdotool with these arguments on a display; true when it succeeded.
inline bool XdoTool(const std::string &xdotool, const std::string &display,
                    std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    return RunToEnd(args, {"DISPLAY=" + display}) == 0;
}

// How two screenshots of one size compare inside a rectangle: pixels that
// differ, and of those the ones that are the exact inverse of the first.
struct Difference {
    int changed = 0, inverted = 0;
};
inline Difference Compare(const Image &a, const Image &b, int left, int top, int right,
                          int bottom) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return d;
    for (int y = std::max(0, top); y < std::min(a.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(a.width, right); ++x) {
            unsigned p = a.Pixel(x, y), q = b.Pixel(x, y);
            if (p == q) continue;
            ++d.changed;
            if (q == (p ^ 0xFFFFFFu)) ++d.inverted;
        }
    return d;
}

}  // namespace display_session

#endif
