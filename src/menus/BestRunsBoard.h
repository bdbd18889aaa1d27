// BestRunsBoard: the main menu's trophy panel. The ten best runs on this device (score, distance,
// runner, date) and the parking totals (levels won, stars, coins), read from the store when shown.
#pragma once

#include <array>

#include "goals/run_records.h"
#include "platform/core/engine.h"

namespace kv {
class Text;
}

class BestRunsBoard : public kv::Component {
  public:
    struct Line {
        kv::Ref<kv::Text> rank, score, distance, runner, date;
    };
    std::array<Line, goals::kBestRunsKept> lines;
    kv::Ref<kv::Text> empty;    // shown while no run is on the board
    kv::Ref<kv::Text> parking;  // the parking totals

    void OnEnable() override;
    void refresh();
};
