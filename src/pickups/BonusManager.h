// BonusManager: the run's power-ups (magnet, jetpack, shield) with their shared countdown and power
// bar, the selected character's power-up objects, the coin moves for magnet and jetpack, the flare
// blink and the revive after a hit.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "pickups/ReviveHud.h"
#include "platform/core/engine.h"
#include "platform/core/link.h"
#include "platform/core/single_instance.h"
#include "platform/ui/sprite.h"
#include "progress/Strings.h"

namespace kv {
class Image;
class Animator;
}  // namespace kv
class PlayerMovement;

class BonusManager : public kv::Component {
  public:
    // The latest manager created; reads as empty once it is destroyed.
    static kv::InstanceSlot<BonusManager> instance;

    // Remaining seconds of the countdown that started last; every running countdown shares it.
    float currCountdownValue = 0.0f;
    bool ismagnet = false;
    bool isshield = false;
    bool isjetpack = false;
    // The selected character (runner with PlayerMovement and animator), picked at Start.
    kv::Ref<kv::GameObject> Player;
    kv::Ref<kv::GameObject> Magnet;
    kv::Ref<kv::GameObject> JanMagnetHand;
    kv::Ref<kv::GameObject> AvniMagnetHand;
    // Durations in seconds; each pickup re-reads its own from the store with this as the default.
    int magnetTime = 10;
    int jectpackTime = 10;
    int shieldTime = 10;
    // The selected character's jetpack (Avni's when Avni is selected).
    kv::Ref<kv::GameObject> JanJetpack;
    kv::Ref<kv::Image> Bar;
    // The glyph beside the bar: which power-up it counts down.
    kv::Ref<kv::Image> BarIcon;
    kv::Ref<kv::GameObject> powerbar;
    kv::Ref<kv::GameObject> PlaneFlare;
    kv::Ref<kv::GameObject> Shield;
    kv::Ref<kv::GameObject> Magnet_hand;
    kv::Ref<kv::GameObject> JanFlare;
    kv::Ref<kv::GameObject> AvniFlare;
    kv::Ref<kv::GameObject> JanGameobject;
    kv::Ref<kv::GameObject> AvniGameobject;
    kv::Ref<kv::GameObject> Janshield;
    kv::Ref<kv::GameObject> AvniShield;
    kv::Ref<kv::GameObject> JanRocket;
    kv::Ref<kv::GameObject> AvniRocket;
    Strings prefstring;
    // The run's HUD as the revive needs it, set by the scene; empty skips those steps.
    kv::Link<ReviveHud> uimanager;
    // Shows the scene's 2000-coin rewarded video, set by the scene; empty does nothing.
    std::function<void()> showRewardedVideo;

    // Fixed lengths in seconds.
    static constexpr float kLandingShieldSeconds = 2.0f;
    static constexpr float kReviveShieldSeconds = 7.0f;
    static constexpr float kFlareSeconds = 0.02f;
    static constexpr float kFlySpeed = 30.0f;
    static constexpr float kGoldReach = 10.0f;
    static constexpr float kRedReach = 5.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Pickups: each starts its power-up and a countdown of its stored duration. A second pickup
    // while one runs starts a second countdown on the same shared value.
    void MagnetCollected();
    void JetpackCollected();
    void shieldcollected();

    // The revive after a hit: costs one "firstaid" (default 100) and does nothing at 0 or less;
    // otherwise revives the runner at once with the shield visual on for 7 seconds.
    void reviveplayer();
    // Video button: asks for the scene's 2000-coin rewarded video (showRewardedVideo).
    void showvedioads();

    // Countdown routines (start them with startRoutine on this manager).
    kv::Routine StartMagnetCountdown(float countdownValue);
    kv::Routine StartJetPackCountdown(float countdownValue);
    kv::Routine StartShieldCountdown(float countdownValue);
    kv::Routine StartShieldreviveCountdown(float countdownValue);

    // The flare blink of a coin pickup: the selected flare shows for 0.02 s.
    kv::Routine BlinkFlre();
    kv::Routine DoBlinks(float seconds);
    // Flies `coin` to the magnet hand at `speed` units per second, following the moving hand.
    kv::Routine MoveAtSpeedCoroutine(kv::Ref<kv::GameObject> coin, float speed);
    // The magnet sweep, once per frame for the life of the scene.
    kv::Routine HanDleMagneticField();
    // The jetpack's coin lift: every active coin to the character's height (one pass).
    void MoveCoinsUpward();
    // After the jetpack: the coins active now come down with the character, red ones to height 0.
    kv::Routine MoveCoinsDown();

    // The selected character's runner controller, or null.
    PlayerMovement* motor() const;

    // Magnets, jetpacks and shields picked up since the scene started (for the run summary).
    int powerUpsStarted() const { return started_; }

  private:
    int started_ = 0;
    kv::Animator* animator() const;
    void hide(const kv::Ref<kv::GameObject>& object) const;
    void show(const kv::Ref<kv::GameObject>& object) const;
    void setBar(float fill) const;
    void showBarIcon(kv::SpriteIcon icon) const;
    void sweepOnce();

    mutable kv::Ref<PlayerMovement> motor_;
    mutable kv::Ref<kv::Animator> anim_;
    // The coins a landing brings down, kept between landings so a landing allocates nothing. A
    // later landing takes them over; the earlier one ends.
    std::vector<kv::Ref<kv::GameObject>> landingGold_;
    std::vector<kv::Ref<kv::GameObject>> landingRed_;
    int landing_ = 0;
};
