// MenuPilot: plays the game around the run like a player, with taps and drags on the input path:
// privacy notice and consent form -> menu -> play -> hub -> runner (every `parkingEvery` visits: the
// parking mode, which the parking pilot plays and leaves through Home; every `dailyEvery` runs: the day's
// run) -> shop (claims an achievement reached, buys Avni when the wallet allows, upgrades the cheapest
// gadget it can afford, selects Avni once bought) -> run -> on game over, Home, and around again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/engine.h"

namespace kv {
class Button;
}

class MenuPilot : public kv::Component {
  public:
    // Frames to look at a new screen before acting, and between two actions on it.
    int settleFrames = 45;
    int stepFrames = 30;
    // Frames a revive offer may wait for another answer before the pilot declines it.
    int reviveAnswerFrames = 240;
    // Every this many visits to the hub, the pilot picks the parking mode instead of the run.
    int parkingEvery = 2;
    // Every this many runs (parking visits) chosen on the hub, the pilot picks the day's run (puzzle); 0:
    // never.
    int dailyEvery = 2;

    void Update() override;

    // What the pilot did, for tests: taps and drags sent.
    int taps() const { return taps_; }
    int drags() const { return drags_; }
    int claims() const { return claims_; }
    int dailyRuns() const { return dailyRuns_; }
    int dailyPuzzles() const { return dailyPuzzles_; }

  private:
    enum class Shop {
        Look,
        Achievements,
        Claim,
        ClaimedToCharacters,
        ToAvni,
        Buy,
        Upgrades,
        Upgrade,
        Characters,
        Check,
        ToAvniAgain,
        Select,
        Start,
        Done
    };

    void onScene(std::string_view name);
    void shopStep();
    void runStep();
    bool tap(std::string_view name, std::string_view parent = {});
    void dragCarouselRight();
    kv::Button* findButton(std::string_view name, std::string_view parent) const;
    void wait(int frames);

    const char* hubChoice();

    std::string scene_;
    uint64_t readyAt_ = 0;
    Shop shop_ = Shop::Look;
    Shop afterClaim_ = Shop::Upgrades;
    int hubVisits_ = 0;
    uint64_t offerSeenAt_ = 0;
    int taps_ = 0;
    int drags_ = 0;
    int runVisits_ = 0;
    int parkingVisits_ = 0;
    int dailyPuzzles_ = 0;
    int claims_ = 0;
    int dailyRuns_ = 0;
};
