// The device service: local answers for reachability and memory, and URLs opened without a shell.
#include "platform/device/device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/device/url.h"
#include "platform/log/log.h"

extern char** environ;

namespace kv {
namespace {

// URLs come from scene data, but a log line must stay one line whatever they hold.
std::string printable(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7f) ? '?' : ch;
    }
    return out;
}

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

int readSystemMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    long long kb = 0;
    while (meminfo >> name >> kb) {
        if (name == "MemTotal:") return static_cast<int>(kb / 1024);
        meminfo.ignore(1 << 10, '\n');
    }
    return 0;
}

Device::Device(DeviceConfig config)
    : reachability_(config.offline ? NetworkReachability::NotReachable
                                   : NetworkReachability::ReachableViaLocalAreaNetwork),
      memoryMb_(readSystemMemoryMb()),
      clock_(std::make_unique<SystemClock>()),
      urlMode_(config.recordUrls ? UrlMode::Record : UrlMode::Launch) {}

Device::~Device() {
    reapFinished();
}

Device& Device::of(Engine& engine) {
    return engine.services().getOrStandIn<Device>([] { return std::make_unique<Device>(); });
}

void Device::setClock(std::unique_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

bool Device::openUrl(std::string_view url) {
    reapFinished();
    if (!isOpenableUrl(url)) {
        ++failedOpens_;
        // A button pressed again and again must not flood the log.
        if (refused_.emplace(url).second)
            log::infof("device: not opening \"{}\": only http, https and mailto addresses are opened",
                       printable(url));
        return false;
    }
    opened_.emplace_back(url);
    if (urlMode_ == UrlMode::Record) return true;
    return launch(opened_.back());
}

bool Device::sendMail(std::string_view to, std::string_view subject, std::string_view body) {
    return openUrl(mailtoUrl(to, subject, body));
}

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
