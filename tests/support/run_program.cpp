// Running a program: posix_spawn with stdout and stderr on pipes that are read together, so that
// neither fills up while the other is waited on.
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

extern char** environ;

namespace test_support {

int ProgramRun::errLines() const {
    const int newlines = static_cast<int>(std::count(err.begin(), err.end(), '\n'));
    // "a\nb" counts as 1 + 1 = 2 lines, "a\n" as 1 and empty output as 0.
    return newlines + (!err.empty() && err.back() != '\n' ? 1 : 0);
}

ProgramRun runProgram(const std::vector<std::string>& argv) {
    ProgramRun run;
    int outPipe[2], errPipe[2];
    // Close-on-exec leaves the child only the copies made by dup2 below, which do not inherit the
    // flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return run;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // The path is used as given, with no PATH search, so `argv` must not be empty. The child gets
    // this process's environment.
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    std::array<pollfd, 2> streams{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    std::array<char, 4096> buffer{};
    int open = 2;
    // A stream ends when read() returns 0, which needs every write end closed; that is why the
    // parent gave up its own above.
    while (open > 0) {
        if (::poll(streams.data(), streams.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < streams.size(); ++i) {
            // Any event leads to a read, since a hang-up may arrive without POLLIN.
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            const ssize_t n = ::read(streams[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(streams[i].fd);
                // poll() skips negative descriptors, so a finished stream stays in the array
                // without waking the loop.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& s : streams)
        if (s.fd >= 0) ::close(s.fd);
    // After a failed spawn no one holds the write ends, so the loop ended at once, and the exit
    // code stays -1.
    if (spawned != 0) return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun runGame(const std::vector<std::string>& args) {
    std::vector<std::string> argv{KESTROVA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

}  // namespace test_support
