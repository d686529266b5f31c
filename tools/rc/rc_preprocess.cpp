/*
 * Runs the preprocessor as a child process, without a shell, and collects its standard output
 * through a pipe. The steps depend on their order: make the pipe, start the child, close the
 * parent's write end, read to the end, then wait for the exit status. The child's stderr is left
 * alone, so its messages reach the user directly.
 */
#include "rc_preprocess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char **environ;

bool RcPreprocess(const std::string &cpp, const std::vector<std::string> &flags,
                  const std::string &script, std::string *output) {
    // -undef keeps words such as "unix" or "linux" from turning into numbers
    // inside a script.
    std::vector<std::string> args = {cpp, "-E", "-x", "c", "-undef"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(script);
    std::vector<char *> argv;
    // These pointers lead into args, which must not change before the spawn.
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::fprintf(stderr, "%s: error: cannot make a pipe: %s\n", script.c_str(),
                     std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid;
    int spawnError = posix_spawnp(&pid, cpp.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would never report the end of the output.
    close(pipeFds[1]);
    if (spawnError != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "%s: error: cannot run the preprocessor \"%s\": %s\n", script.c_str(),
                     cpp.c_str(), std::strerror(spawnError));
        return false;
    }
    output->clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n > 0) {
            output->append(buf, (size_t)n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    // Waiting comes after reading, since a child blocked on a full pipe would never exit.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: error: the preprocessor failed\n", script.c_str());
        return false;
    }
    return true;
}
