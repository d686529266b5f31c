/*
 * Asks the system's print commands which printers exist and hands them finished PDF files. Each
 * command goes through Run, which finds the program on PATH, starts it in a child process and
 * waits for it to end, so callers block until then. Nothing is kept between calls: the search and
 * the listing are done afresh each time. An exit code of 0 is the only sign of success.
 */
#include "platform/print_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The first executable regular file wins, so a folder of the same name is passed over. Empty parts
// are skipped: "/usr/bin::/bin" searches just two folders.
std::string FindOnPath(const char *name) {
    const char *path = getenv("PATH");
    if (!path) path = "/usr/bin:/bin";
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        size_t colon = all.find(':', start);
        std::string dir =
            all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

// Runs a program with its arguments and no shell; its standard output is
// collected when `output` is given, its standard error dropped. Answers
// its exit code, -1 when it could not run or was killed.
int Run(const std::vector<std::string> &args, std::string *output) {
    std::string program = FindOnPath(args[0].c_str());
    if (program.empty()) return -1;
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the copy dup2 makes
    // on descriptor 1 stays open.
    if (output && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    std::vector<char *> argv;
    // Built before the fork, so the child has no memory to allocate. The pointers refer into args,
    // which outlives their use.
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) {
        if (output) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        return -1;
    }
    if (child == 0) {
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            // Standard input is empty too, so the program cannot sit waiting for someone to type.
            dup2(devnull, 0);
            dup2(devnull, 2);
            if (!output) dup2(devnull, 1);
        }
        if (output) dup2(pipeFds[1], 1);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed. _exit leaves out the exit handlers and stdio buffers
        // copied from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    if (output) {
        // While the parent held the write end open, read would never report the end of the output.
        close(pipeFds[1]);
        char buf[4096];
        // Reading goes on past the size limit and drops the rest, because a child facing a full
        // pipe would block and never exit.
        for (;;) {
            ssize_t n = read(pipeFds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // A listing larger than this is no list of printers.
            if (output->size() < (1u << 20)) output->append(buf, (size_t)n);
        }
        close(pipeFds[0]);
    }
    int status = 0;
    // Also clears the ended child from the process table; a signal merely restarts the wait.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A last line without a newline still counts, and a final newline adds no empty line: "a\nb" and
// "a\nb\n" both give two lines.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

std::string FirstWord(const std::string &line) {
    size_t b = line.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = line.find_first_of(" \t\r\n", b);
    return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

}  // namespace

bool PrintSpoolAvailable() { return !FindOnPath("lp").empty(); }

std::vector<std::string> PrintSpoolPrinters(std::string *defaultPrinter) {
    std::vector<std::string> printers;
    std::string def;
    std::string text;
    // "system default destination: NAME"
    if (Run({"lpstat", "-d"}, &text) == 0) {
        // Output without a colon leaves def empty, meaning no default.
        size_t colon = text.find(':');
        if (colon != std::string::npos) def = FirstWord(text.substr(colon + 1));
    }
    text.clear();
    // One destination per line, its name first.
    if (Run({"lpstat", "-a"}, &text) == 0) {
        for (const std::string &line : Lines(text)) {
            std::string name = FirstWord(line);
            // The default is left out here because it goes to the front below: with default B, a
            // listing of A, B, C becomes B, A, C.
            if (name.empty() || name == def) continue;
            bool seen = false;
            for (const std::string &p : printers) seen = seen || p == name;
            if (!seen) printers.push_back(name);
        }
    }
    // A default is offered even when the second listing failed.
    if (!def.empty()) printers.insert(printers.begin(), def);
    if (defaultPrinter) *defaultPrinter = def;
    return printers;
}

bool PrintSpoolSubmit(const std::string &printer, const std::string &title,
                      const std::string &pdfPath) {
    // Each value is an argument of its own and no shell reads it, so spaces and quotes in a title
    // or path arrive unchanged.
    std::vector<std::string> args = {"lp"};
    if (!printer.empty()) {
        args.push_back("-d");
        args.push_back(printer);
    }
    if (!title.empty()) {
        args.push_back("-t");
        args.push_back(title);
    }
    args.push_back(pdfPath);
    return Run(args, nullptr) == 0;
}
