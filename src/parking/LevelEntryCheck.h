// The level check of the level just entered, run on a thread of its own behind the start screen;
// its verdict is taken at a set moment of real time, so a headless run sees it on the same frame
// every time.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>

#include "parking/board/level_check.h"
#include "platform/core/component.h"

class LevelEntryCheck : public kv::Component {
  public:
    // Real seconds from entering a level to taking its verdict: the solver has long finished on
    // any shipped lot by then, and a broken level is gone before a player can have done much.
    static constexpr double kVerdictSeconds = 0.3;

    // Hears each verdict on the main thread, with the index of the level it is about.
    std::function<void(int index, const parking::LevelCheck& verdict)> onVerdict;

    // Starts checking `level`, entered as template `index`; `source` names it in a fault line. A
    // check still running for an earlier level is waited for and its verdict dropped.
    void begin(int index, parking::Level level, std::string source);
    // Takes the verdict now, waiting for the thread if it has not finished; false when no check
    // was running.
    bool settle();
    bool pending() const { return running_.valid(); }
    // The verdict taken last (with the solver's answer), if any.
    const std::optional<parking::LevelCheck>& last() const { return last_; }
    int lastIndex() const { return lastIndex_; }

    void Update() override;
    void OnDestroy() override;

  private:
    std::future<parking::LevelCheck> running_;
    int index_ = -1;
    double due_ = 0.0;
    std::optional<parking::LevelCheck> last_;
    int lastIndex_ = -1;
};
