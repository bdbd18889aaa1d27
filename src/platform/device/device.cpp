// The device service: local answers for reachability and memory, and URLs opened without a shell.
#include "platform/device/device.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/device/url.h"
#include "platform/log/log.h"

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

}  // namespace kv
