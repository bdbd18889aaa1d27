// The device service: network reachability, memory size, the local clock, and opening URLs and mail.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/device/clock.h"

namespace kv {

class Engine;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct DeviceConfig {
    // --offline: the network is unreachable.
    bool offline = false;
    // Record opened URLs instead of starting xdg-open (headless runs).
    bool recordUrls = true;
};

class Device {
  public:
    enum class UrlMode { Launch, Record };

    explicit Device(DeviceConfig config = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device registered in the engine's services; if none is, the engine's own recording one
    // (online, URLs recorded), so what one engine opens or sets never shows in another.
    static Device& of(Engine& engine);

    NetworkReachability reachability() const { return reachability_; }
    bool networkReachable() const { return reachability_ != NetworkReachability::NotReachable; }
    void setReachability(NetworkReachability r) { reachability_ = r; }

    // Physical memory in megabytes (sysconf, else /proc/meminfo; 0 when neither answers).
    int systemMemoryMb() const { return memoryMb_; }
    // For tests: pretend the machine has this much memory.
    void setSystemMemoryMb(int mb) { memoryMb_ = mb; }

    // Local date and time from the clock (the system clock unless one was set).
    LocalDateTime now() const { return clock_->now(); }
    const Clock& clock() const { return *clock_; }
    // Takes ownership; nullptr restores the system clock.
    void setClock(std::unique_ptr<Clock> clock);

    // Opens an http, https or mailto URL with the desktop's handler (xdg-open started without a shell,
    // the URL as its one argument), or records it in Record mode. Any other URL is refused: logged the
    // first time it is seen, no effect. True when accepted and (in Launch mode) the handler started.
    bool openUrl(std::string_view url);
    // Opens the mail application with a message to `to` (one address), subject and body filled in.
    bool sendMail(std::string_view to, std::string_view subject, std::string_view body);

    UrlMode urlMode() const { return urlMode_; }
    void setUrlMode(UrlMode mode) { urlMode_ = mode; }
    // Every accepted URL in order, launched or recorded.
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void clearOpenedUrls() { opened_.clear(); }
    // Name or path of the program that opens URLs ("xdg-open", looked up on PATH); for tests.
    void setOpener(std::string program) { opener_ = std::move(program); }
    // Waits for every started handler to exit (tests, shutdown); handlers are otherwise reaped as
    // later URLs are opened, or by pollLaunches.
    void waitForLaunches();
    // Reaps the handlers that have ended, without waiting.
    void pollLaunches() { reapFinished(); }
    // Links that could not be opened so far: refused, no handler that would start, or a handler
    // that ended in failure (a desktop with no browser). Counted once each, when known.
    uint64_t failedOpens() const { return failedOpens_; }

  private:
    bool launch(const std::string& url);
    void reapFinished();

    NetworkReachability reachability_;
    int memoryMb_;
    std::unique_ptr<Clock> clock_;
    UrlMode urlMode_;
    std::string opener_ = "xdg-open";
    std::vector<std::string> opened_;
    std::set<std::string> refused_;
    std::vector<pid_t> children_;
    uint64_t failedOpens_ = 0;
};

// Reads the machine's physical memory in megabytes; 0 when it cannot be told.
int readSystemMemoryMb();

}  // namespace kv
