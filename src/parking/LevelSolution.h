// On the root of each built level, beside its LotGrid: a shortest way out of the lot, worked out
// as the level is built (behind its start screen) and kept, so the hint and the pilot read the
// next move of any lot on the way without a search. When the player leaves the way, the lot as
// it then stands is solved again on a worker thread, off the frame.
#pragma once

#include <future>
#include <optional>

#include "parking/board/solution_path.h"
#include "platform/core/component.h"

class LotGrid;

class LevelSolution : public kv::Component {
  public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The next move of a shortest way out from `now`, when `now` is on the kept way; nothing
    // while a solve of a lot off the way is still running (or when the lot has no way out).
    std::optional<parking::Move> moveFrom(const parking::Board& now) const;
    // The same, but a lot off the way is solved here and now (once per lot: the way found is
    // kept). For the pilot, whose moves must not wait on a thread's timing.
    std::optional<parking::Move> moveFromNow(const parking::Board& now);
    // True while a solve runs off the frame.
    bool solving() const { return pending_.valid(); }
    int solves() const { return solves_; }

  private:
    void keep(parking::SolutionPath path);
    void solveOffTheFrame(const parking::Board& now);

    parking::SolutionPath path_;
    std::future<parking::SolutionPath> pending_;
    parking::Board pendingFor_;
    bool wasSettled_ = true;  // the lot stands still as it is built, on the way
    int solves_ = 0;
};
