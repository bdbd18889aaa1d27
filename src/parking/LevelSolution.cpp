#include "parking/LevelSolution.h"

#include <chrono>
#include <system_error>

#include "parking/LotGrid.h"
#include "platform/core/background.h"
#include "platform/core/game_object.h"

namespace {

bool sameLot(const parking::Board& a, const parking::Board& b) {
    if (a.cars.size() != b.cars.size()) return false;
    for (size_t c = 0; c < a.cars.size(); ++c) {
        if (a.cars[c].gone != b.cars[c].gone) return false;
        if (!a.cars[c].gone && a.cars[c].along() != b.cars[c].along()) return false;
    }
    return true;
}

}  // namespace

void LevelSolution::Start() {
    const LotGrid* grid = gameObject().getComponent<LotGrid>();
    if (!grid) return;
    keep(parking::SolutionPath::of(grid->board));
}

void LevelSolution::keep(parking::SolutionPath path) {
    path_ = std::move(path);
    ++solves_;
}

std::optional<parking::Move> LevelSolution::moveFrom(const parking::Board& now) const {
    return path_.nextFrom(now);
}

std::optional<parking::Move> LevelSolution::moveFromNow(const parking::Board& now) {
    if (std::optional<parking::Move> m = path_.nextFrom(now)) return m;
    if (now.cleared()) return std::nullopt;
    if (pending_.valid()) {
        // A solve of this very lot is under way: its answer is the one wanted.
        if (sameLot(pendingFor_, now)) {
            keep(pending_.get());
            return path_.nextFrom(now);
        }
        pending_.wait();
        pending_ = {};
    }
    keep(parking::SolutionPath::of(now));
    return path_.nextFrom(now);
}

void LevelSolution::solveOffTheFrame(const parking::Board& now) {
    pendingFor_ = now;
    // No thread to be had (the page): solved on the frame rather than never.
    if (!kv::threadsExist()) {
        keep(parking::SolutionPath::of(now));
        return;
    }
    try {
        pending_ = std::async(std::launch::async, [now] { return parking::SolutionPath::of(now); });
    } catch (const std::system_error&) {
        // No thread to be had (a build without them): solve on the frame rather than never.
        keep(parking::SolutionPath::of(now));
    }
}

void LevelSolution::Update() {
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        keep(pending_.get());
    const LotGrid* grid = gameObject().getComponent<LotGrid>();
    if (!grid || pending_.valid()) return;
    // The lot is read once each time it comes to rest, not every frame.
    const bool settled = grid->settled();
    const bool cameToRest = settled && !wasSettled_;
    wasSettled_ = settled;
    if (!cameToRest) return;
    const parking::Board now = grid->current();
    if (!now.cleared() && !path_.onPath(now)) solveOffTheFrame(now);
}

void LevelSolution::OnDestroy() {
    // The worker holds only its own copy of the lot; its answer is no longer wanted.
    if (pending_.valid()) pending_.wait();
}
