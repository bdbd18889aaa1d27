// Opening a URL on the desktop: the system's opener started without a shell, and reaped later.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/device/device.h"
#include "platform/log/log.h"

extern char** environ;

namespace kv {
namespace {

// True when the handler failed.
bool logExit(const std::string& program, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        log::infof("device: {} exited with status {}", program, WEXITSTATUS(status));
        return true;
    }
    if (WIFSIGNALED(status)) {
        log::infof("device: {} ended by signal {}", program, WTERMSIG(status));
        return true;
    }
    return false;
}

}  // namespace

bool Device::launch(const std::string& url) {
    // posix_spawnp and an argv: the URL reaches the handler as one argument and no shell reads it.
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Our stdout carries the headless summary; a handler's chatter must not end up in it.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        log::errorf("device: cannot start {}: {}", opener_, std::strerror(rc));
        ++failedOpens_;
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Device::reapFinished() {
    std::erase_if(children_, [this](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == 0) return false;
        if (done == pid && logExit(opener_, status)) ++failedOpens_;
        return true;  // finished, or not ours to wait for any more
    });
}

void Device::waitForLaunches() {
    for (pid_t pid : children_) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == pid && logExit(opener_, status)) ++failedOpens_;
    }
    children_.clear();
}

}  // namespace kv
