#include "platform/handoff.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "platform/window_internal.h"

namespace {

// A command line longer than this is refused rather than read into memory.
constexpr uint32_t kMaxCommandLine = 1u << 20;
// How long either side waits for the other once connected.
constexpr int kReadTimeoutMs = 2000;
// The running copy may be inside a long read or render, which takes no
// connections; past this the second copy runs on its own.
constexpr int kAnswerTimeoutMs = 20000;
constexpr UINT kPollPeriodMs = 200;
constexpr uint8_t kTaken = 1;

struct Listener {
    int fd = -1;
    std::string path;
    HWND frame = nullptr;
    UINT message = 0;
    UINT_PTR timer = 0;
};

Listener g_listener;
std::deque<std::string> g_queued;
std::map<WPARAM, std::string> g_posted;
WPARAM g_nextTicket = 1;

// The socket's name: the class name folded to lower case (class names are
// matched without regard to case), of letters, digits, '_' and '-' only.
bool SocketName(const char *className, std::string *out) {
    if (!className || !className[0]) return false;
    std::string name;
    for (const char *p = className; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (!isalnum(c) && c != '_' && c != '-') return false;
        name.push_back((char)tolower(c));
    }
    *out = name + ".sock";
    return true;
}

bool SocketAddress(const std::string &path, sockaddr_un *addr) {
    memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof addr->sun_path) return false;
    memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SocketPath(const char *className, std::string *path) {
    std::string name, folder = HandOffFolder();
    if (folder.empty() || !SocketName(className, &name)) return false;
    *path = folder + "/" + name;
    return true;
}

int Connect(const std::string &path) {
    sockaddr_un addr;
    if (!SocketAddress(path, &addr)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, (const sockaddr *)&addr, sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads or writes exactly n bytes on a non-blocking or blocking socket,
// giving up when the deadline passes or the peer goes.
bool Transfer(int fd, void *buf, size_t n, bool reading, int64_t deadline) {
    auto *p = static_cast<uint8_t *>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t r = reading ? recv(fd, p + done, n - done, MSG_DONTWAIT)
                            : send(fd, p + done, n - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (r > 0) {
            done += (size_t)r;
            continue;
        }
        if (r == 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        int left = (int)(deadline - NowMs());
        if (left <= 0) return false;
        pollfd pfd = {fd, (short)(reading ? POLLIN : POLLOUT), 0};
        if (poll(&pfd, 1, left) < 0 && errno != EINTR) return false;
    }
    return true;
}

// One connection: the sender's user checked, then a 4-byte little-endian
// length and the text, answered by one byte.
void ReceiveOne(int fd) {
    if (!HandOffPeerIsUser(fd, getuid())) return;
    int64_t deadline = NowMs() + kReadTimeoutMs;
    uint8_t head[4];
    if (!Transfer(fd, head, 4, true, deadline)) return;
    uint32_t length = (uint32_t)head[0] | (uint32_t)head[1] << 8 | (uint32_t)head[2] << 16 |
                      (uint32_t)head[3] << 24;
    if (length > kMaxCommandLine) return;
    std::string text(length, '\0');
    if (length && !Transfer(fd, &text[0], length, true, deadline)) return;
    g_queued.push_back(std::move(text));
    uint8_t answer = kTaken;
    Transfer(fd, &answer, 1, false, deadline);
}

void TimerTick(HWND, UINT, UINT_PTR, DWORD) { HandOffPoll(); }

}  // namespace

bool HandOffFolderIsPrivate(const std::string &path, uid_t user) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == user && (st.st_mode & 077) == 0;
}

std::string HandOffFolder() {
    uid_t uid = getuid();
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/' && HandOffFolderIsPrivate(runtime, uid))
        folder = std::string(runtime) + "/tesmar";
    else
        folder = "/tmp/tesmar-" + std::to_string((unsigned long)uid);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    // Made by us or found: either way someone else's or an open folder is
    // never used.
    return HandOffFolderIsPrivate(folder, uid) ? folder : "";
}

bool HandOffPeerIsUser(int fd, uid_t user) {
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == user;
}

BOOL HandOffListen(HWND frame, UINT message) {
    if (g_listener.fd >= 0 || !IsWindow(frame)) return FALSE;
    char className[256];
    if (GetClassName(frame, className, sizeof className) <= 0) return FALSE;
    std::string path;
    sockaddr_un addr;
    if (!SocketPath(className, &path) || !SocketAddress(path, &addr)) return FALSE;

    // A socket that answers belongs to a running copy; one that does not is
    // left from a copy that ended without cleaning up.
    int probe = Connect(path);
    if (probe >= 0) {
        close(probe);
        return FALSE;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return FALSE;
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return FALSE;
    if (bind(fd, (const sockaddr *)&addr, sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 8) != 0) {
        close(fd);
        return FALSE;
    }
    g_listener.fd = fd;
    g_listener.path = path;
    g_listener.frame = frame;
    g_listener.message = message;
    // The timer wakes a loop that waits for input, so that a hand-off is
    // taken while the user does nothing.
    g_listener.timer = SetTimer(nullptr, 0, kPollPeriodMs, TimerTick);
    WindowSetIdleHook(HandOffIdle);
    return TRUE;
}

void HandOffStop() {
    if (g_listener.fd < 0) return;
    close(g_listener.fd);
    unlink(g_listener.path.c_str());
    if (g_listener.timer) KillTimer(nullptr, g_listener.timer);
    WindowSetIdleHook(nullptr);
    g_listener = Listener();
    g_queued.clear();
    g_posted.clear();
}

void HandOffPoll() {
    if (g_listener.fd < 0) return;
    for (;;) {
        int fd = accept4(g_listener.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ReceiveOne(fd);
        close(fd);
    }
}

void HandOffIdle() {
    HandOffPoll();
    if (WindowInModalLoop()) return;
    while (!g_queued.empty()) {
        std::string text = std::move(g_queued.front());
        g_queued.pop_front();
        WPARAM ticket = 0;
        if (!text.empty()) {
            ticket = g_nextTicket++;
            g_posted[ticket] = std::move(text);
        }
        if (!PostMessage(g_listener.frame, g_listener.message, ticket, 0)) g_posted.erase(ticket);
    }
}

int HandOffQueued() { return (int)g_queued.size(); }

bool HandOffTake(WPARAM ticket, std::string *commandLine) {
    auto it = g_posted.find(ticket);
    if (ticket == 0 || it == g_posted.end()) {
        if (commandLine) commandLine->clear();
        return false;
    }
    if (commandLine) *commandLine = std::move(it->second);
    g_posted.erase(it);
    return true;
}

int HandOffSend(const char *className, const std::string &commandLine) {
    if (commandLine.size() > kMaxCommandLine) return 0;
    std::string path;
    if (!SocketPath(className, &path)) return 0;
    int fd = Connect(path);
    if (fd < 0) return 0;
    int result = 0;
    // The listener must be this user's too: a socket of someone else's
    // cannot be in a private folder, but the check costs nothing.
    if (HandOffPeerIsUser(fd, getuid())) {
        int64_t deadline = NowMs() + kAnswerTimeoutMs;
        uint32_t n = (uint32_t)commandLine.size();
        uint8_t head[4] = {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
        std::string message((const char *)head, 4);
        message += commandLine;
        uint8_t answer = 0;
        if (Transfer(fd, &message[0], message.size(), false, deadline) &&
            Transfer(fd, &answer, 1, true, deadline) && answer == kTaken)
            result = 1;
    }
    close(fd);
    return result;
}
