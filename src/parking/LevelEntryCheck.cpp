#include "parking/LevelEntryCheck.h"

#include <utility>

#include "platform/core/background.h"
#include "platform/core/engine.h"

void LevelEntryCheck::begin(int index, parking::Level level, std::string source) {
    if (running_.valid()) running_.wait();
    // Where there are no threads (the page) the check runs when its verdict is taken.
    running_ = kv::runAhead([level = std::move(level), source = std::move(source)] {
        return parking::checkLevel(level, source);
    });
    index_ = index;
    due_ = time().unscaledTime() + kVerdictSeconds;
}

bool LevelEntryCheck::settle() {
    if (!running_.valid()) return false;
    // Taken out first: the verdict's listener may enter the next level and start its check.
    std::future<parking::LevelCheck> done = std::move(running_);
    last_ = done.get();
    lastIndex_ = index_;
    if (onVerdict) onVerdict(lastIndex_, *last_);
    return true;
}

void LevelEntryCheck::Update() {
    if (running_.valid() && time().unscaledTime() >= due_) settle();
}

void LevelEntryCheck::OnDestroy() {
    // The thread holds only its own copy of the lot; it is let finish, and its verdict goes nowhere.
    if (running_.valid()) running_.wait();
}
