// The power-up manager: pickups, countdowns, coin moves, flare and revive.
#include "pickups/BonusManager.h"

#include <algorithm>

#include "pickups/CoinCollider.h"
#include "pickups/coin_bank.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "progress/chosen_character.h"
#include "progress/gadget_seconds.h"
#include "progress/tag_names.h"
#include "runner/PlayerMovement.h"

// Runs the magnet, jetpack and shield of one run for whichever character was chosen. A pickup sets
// its flag, shows its objects and starts a countdown routine, which clears the flag and hides them
// again at the end. The flags drive the coins: a sweep routine started in `Start` sends nearby
// coins to the hand while `ismagnet` is set, and `Update` lifts coins while `isjetpack` is set.
// The end of the jetpack hands over to a landing routine and a short shield. All countdowns share
// `currCountdownValue` and the one bar, so they affect each other.
kv::InstanceSlot<BonusManager> BonusManager::instance;

namespace {
// Equal to the room `ActiveCoins` reserves in CoinCollider.cpp; change both together. Each list
// gets the full amount, since the active coins could be all of one kind. More coins still work, at
// the price of an allocation.
constexpr size_t kLandingReserve = 1024;

// The jetpack's landing is over once the character is this close to the street...
constexpr float kLandedHeight = 0.058f;

// ...or standing on it: the mover keeps its skin gap (0.08) above the ground, so a runner at rest
// never gets that close, and the coins would be held at its feet for the rest of the run.
bool landed(kv::GameObject& runner) {
    if (runner.transform().position().y <= kLandedHeight) return true;
    const auto* mover = runner.getComponent<kv::CharacterController>();
    return mover && mover->isGrounded();
}
}  // namespace

void BonusManager::Awake() {
    instance.claim(this, kv::InstancePolicy::KeepLatest);
}

void BonusManager::OnDestroy() {
    instance.release(this);
}

void BonusManager::Start() {
    prefstring = Strings{};
    // Any choice other than Jan gets Avni's objects. The rest of the class uses only the fields
    // picked here, so a new per-character object needs its own line in this block.
    const bool jan = progress::chosenCharacter(engine()) == progress::kJan;
    Magnet = jan ? JanMagnetHand : AvniMagnetHand;
    Magnet_hand = Magnet;
    PlaneFlare = jan ? JanFlare : AvniFlare;
    Player = jan ? JanGameobject : AvniGameobject;
    Shield = jan ? Janshield : AvniShield;
    JanJetpack = jan ? JanRocket : AvniRocket;
    hide(powerbar);
    hide(JanJetpack);
    hide(Magnet_hand);
    // As many as the street's active coins are ever reserved for.
    landingGold_.reserve(kLandingReserve);
    landingRed_.reserve(kLandingReserve);
    // Started once and never ended by its own code; `sweepOnce` checks the flags each frame, so a
    // magnet pickup has no need to start another sweep.
    startRoutine(HanDleMagneticField());
}

void BonusManager::Update() {
    if (isjetpack) MoveCoinsUpward();
}

PlayerMovement* BonusManager::motor() const {
    kv::GameObject* runner = Player.get();
    if (!runner) return nullptr;
    PlayerMovement* found = motor_.get();
    // The cached component counts only while it sits on the current `Player`, so changing `Player`
    // brings a fresh lookup. If none was found, the next call looks again. `animator` follows the
    // same rule.
    if (!found || &found->gameObject() != runner) {
        found = runner->getComponent<PlayerMovement>();
        motor_ = found;
    }
    return found;
}

kv::Animator* BonusManager::animator() const {
    kv::GameObject* runner = Player.get();
    if (!runner) return nullptr;
    kv::Animator* found = anim_.get();
    if (!found || &found->gameObject() != runner) {
        found = runner->getComponent<kv::Animator>();
        anim_ = found;
    }
    return found;
}

void BonusManager::hide(const kv::Ref<kv::GameObject>& object) const {
    if (kv::GameObject* o = object.get()) o->setActive(false);
}

void BonusManager::show(const kv::Ref<kv::GameObject>& object) const {
    if (kv::GameObject* o = object.get()) o->setActive(true);
}

void BonusManager::setBar(float fill) const {
    if (kv::Image* bar = Bar.get()) bar->setFillAmount(fill);
}

// The bar is shared, so it names the power-up picked last (the one whose countdown it now shows).
void BonusManager::showBarIcon(kv::SpriteIcon icon) const {
    if (kv::Image* image = BarIcon.get()) image->setSprite(kv::Sprite::glyph(icon));
}

// ---- pickups ------------------------------------------------------------------------------

void BonusManager::MagnetCollected() {
    ++started_;
    show(Magnet_hand);
    if (kv::Animator* a = animator()) a->setFloat("Speed", -1.0f);
    ismagnet = true;
    showBarIcon(kv::SpriteIcon::Magnet);
    show(powerbar);
    magnetTime = progress::storedGadgetSeconds(engine(), progress::Gadget::Magnet, magnetTime);
    startRoutine(StartMagnetCountdown(static_cast<float>(magnetTime)));
}

void BonusManager::JetpackCollected() {
    ++started_;
    isjetpack = true;
    showBarIcon(kv::SpriteIcon::Rocket);
    show(powerbar);
    show(JanJetpack);
    if (PlayerMovement* m = motor()) m->isflying = true;
    if (kv::Animator* a = animator()) a->setTrigger("Fly");
    jectpackTime = progress::storedGadgetSeconds(engine(), progress::Gadget::Jetpack, jectpackTime);
    startRoutine(StartJetPackCountdown(static_cast<float>(jectpackTime)));
}

void BonusManager::shieldcollected() {
    ++started_;
    isshield = true;
    show(Shield);
    showBarIcon(kv::SpriteIcon::Shield);
    show(powerbar);
    shieldTime = progress::storedGadgetSeconds(engine(), progress::Gadget::Shield, shieldTime);
    startRoutine(StartShieldCountdown(static_cast<float>(shieldTime)));
}

void BonusManager::reviveplayer() {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    // A store without the entry counts as 100, so the first revive leaves 99. The check comes
    // before anything is touched, so a refused revive leaves the latch, the panel and the runner
    // as they were.
    if (prefs.getInt(prefstring.FirstAid, 100) <= 0) return;
    if (ReviveHud* hud = uimanager.get()) hud->clearReviveLatch();
    prefs.setInt(prefstring.FirstAid, prefs.getInt(prefstring.FirstAid, 100) - 1);
    show(Shield);
    if (kv::Animator* a = animator()) a->setTrigger("revive");
    if (PlayerMovement* m = motor()) m->isAlive = true;
    isshield = true;
    if (ReviveHud* hud = uimanager.get()) hud->hideRevivePanel();
    startRoutine(StartShieldreviveCountdown(kReviveShieldSeconds));
}

void BonusManager::showvedioads() {
    if (showRewardedVideo) showRewardedVideo();
}

// ---- countdowns ---------------------------------------------------------------------------
// Every countdown writes the one shared value, so a later pickup shortens the earlier ones.

kv::Routine BonusManager::StartMagnetCountdown(float countdownValue) {
    currCountdownValue = countdownValue;
    setBar(1.0f);
    // Works in whole seconds: 10 draws the bar at 1.0, 0.9 and so on to 0.1, then ends. A start of
    // 2.5 takes three waits. Zero or less skips the loop, so nothing is divided by zero and the
    // power-up ends at once.
    while (currCountdownValue > 0.0f) {
        setBar(currCountdownValue / countdownValue);
        co_await kv::WaitSeconds{1.0f};
        // Each running countdown takes its own second off the shared value: with two running it
        // drops by 2 a second, and 10 lasts about 5 seconds.
        currCountdownValue -= 1.0f;
    }
    ismagnet = false;
    if (kv::Animator* a = animator()) a->setFloat("Speed", 0.0f);
    hide(Magnet_hand);
    hide(powerbar);
}

kv::Routine BonusManager::StartJetPackCountdown(float countdownValue) {
    currCountdownValue = countdownValue;
    setBar(1.0f);
    while (currCountdownValue > 0.0f) {
        setBar(currCountdownValue / countdownValue);
        // Checked again every second, so a runner whose animator has left the "Fly" state is sent
        // back to it while the jetpack lasts.
        if (kv::Animator* a = animator(); a && !a->isInState("Fly")) a->setTrigger("Fly");
        co_await kv::WaitSeconds{1.0f};
        currCountdownValue -= 1.0f;
    }
    // Cleared before the landing starts; otherwise `Update` would keep lifting the red coins that
    // `MoveCoinsDown` puts at height 0.
    isjetpack = false;
    hide(powerbar);
    hide(JanJetpack);
    if (PlayerMovement* m = motor()) {
        m->isflying = false;
        if (kv::AudioSource* source = m->audiosource.get()) source->stop();
    }
    startRoutine(MoveCoinsDown());
    // The landing shield: safe while coming down, with neither the shield visual nor the bar.
    isshield = true;
    startRoutine(StartShieldCountdown(kLandingShieldSeconds));
    if (kv::Animator* a = animator()) a->setTrigger("Run");
}

kv::Routine BonusManager::StartShieldCountdown(float countdownValue) {
    currCountdownValue = countdownValue;
    setBar(1.0f);
    while (currCountdownValue > 0.0f) {
        setBar(currCountdownValue / countdownValue);
        co_await kv::WaitSeconds{1.0f};
        currCountdownValue -= 1.0f;
    }
    // Pickup, landing and revive all end here. Hiding the bar and the visual is harmless when the
    // landing never showed them.
    isshield = false;
    hide(powerbar);
    hide(Shield);
}

// The revive's shield counts down exactly as a picked-up one does.
kv::Routine BonusManager::StartShieldreviveCountdown(float countdownValue) {
    // Hands back the other routine itself rather than awaiting it, so there is only one countdown
    // to run.
    return StartShieldCountdown(countdownValue);
}

// ---- flare --------------------------------------------------------------------------------

kv::Routine BonusManager::BlinkFlre() {
    // The blink runs as its own routine, and this one waits the same length, so whoever awaits it
    // resumes at about the time the flare goes out.
    startRoutine(DoBlinks(kFlareSeconds));
    co_await kv::WaitSeconds{kFlareSeconds};
}

kv::Routine BonusManager::DoBlinks(float seconds) {
    show(PlaneFlare);
    co_await kv::WaitSeconds{seconds};
    hide(PlaneFlare);
}

// ---- coin moves ---------------------------------------------------------------------------

kv::Routine BonusManager::HanDleMagneticField() {
    for (;;) {
        sweepOnce();
        co_await kv::NextFrame{};
    }
}

void BonusManager::sweepOnce() {
    PlayerMovement* m = motor();
    // A non-null `motor()` also means `Player` is set, which is why the next line can use it
    // unchecked.
    if (!m || !m->isAlive || m->ispause || !ismagnet) return;
    const glm::vec3 centre = Player->transform().position();
    // The coins keep their own list of the active ones, so the sweep costs one distance test per
    // coin on the street and never walks the scene.
    const std::vector<CoinCollider*>& coins = CoinCollider::activeCoins(engine());
    for (size_t i = 0; i < coins.size(); ++i) {
        kv::GameObject& coin = coins[i]->gameObject();
        if (!coin.activeInHierarchy()) continue;
        // Gold coins are drawn from twice as far as red ones: at 7 units a gold coin flies and a
        // red one stays. Other tags get a reach of 0 and are passed over.
        const float reach = coin.compareTag(tag_names::kCoin)    ? kGoldReach
                            : coin.compareTag(tag_names::kCoin2) ? kRedReach
                                                                 : 0.0f;
        if (reach > 0.0f && glm::distance(coin.transform().position(), centre) < reach)
            startRoutine(MoveAtSpeedCoroutine(kv::Ref<kv::GameObject>(&coin), kFlySpeed));
    }
}

kv::Routine BonusManager::MoveAtSpeedCoroutine(kv::Ref<kv::GameObject> coin, float speed) {
    kv::GameObject* c = coin.get();
    kv::GameObject* hand = Magnet_hand.get();
    // Written as a negated test so that a NaN speed is turned away along with zero and negative
    // ones, before the division below.
    if (!c || !hand || !(speed > 0.0f)) co_return;
    const glm::vec3 start = c->transform().position();
    // The flight time is fixed at launch: 15 units at 30 a second take 0.5 s. If the hand moves,
    // the path bends but the time stays.
    const float total = glm::distance(start, hand->transform().position()) / speed;
    float elapsed = 0.0f;
    for (;;) {
        c = coin.get();
        hand = Magnet_hand.get();
        // A coin already caught (hidden) has nowhere left to fly; its pack puts it back in place.
        if (!c || !hand || !c->activeInHierarchy()) co_return;
        const glm::vec3 handAt = hand->transform().position();
        // Tested before the division by `total`, so a coin that starts at the hand ends here and
        // never divides by zero.
        if (elapsed >= total) {
            c->transform().setPosition(handAt);
            co_return;
        }
        elapsed += time().deltaTime();
        const float t = std::clamp(elapsed / total, 0.0f, 1.0f);
        const glm::vec3 target = handAt - glm::vec3(0.0f, 1.0f, 0.0f);
        // Measured from the fixed start, not the last position, so the coin reaches its target
        // exactly at t = 1 wherever the hand has gone. It aims one unit below the hand; the
        // closing step above then puts it on the hand.
        c->transform().setPosition(start + (target - start) * t);
        co_await kv::NextFrame{};
    }
}

void BonusManager::MoveCoinsUpward() {
    kv::GameObject* runner = Player.get();
    if (!runner) return;
    const float height = runner->transform().position().y;
    for (CoinCollider* coin : CoinCollider::activeCoins(engine())) {
        kv::GameObject& o = coin->gameObject();
        if (coin_bank::valueOf(o) == 0) continue;
        glm::vec3 p = o.transform().position();
        // Coins already level with the runner are left alone, which spares a transform write for
        // each on a steady flight.
        if (p.y == height) continue;
        p.y = height;
        o.transform().setPosition(p);
    }
}

kv::Routine BonusManager::MoveCoinsDown() {
    // The coins on the street when the jetpack ends; coins laid later stay where the pack put them.
    const int landing = ++landing_;
    landingGold_.clear();
    landingRed_.clear();
    for (CoinCollider* coin : CoinCollider::activeCoins(engine())) {
        kv::GameObject& o = coin->gameObject();
        if (o.compareTag(tag_names::kCoin))
            landingGold_.emplace_back(&o);
        else if (o.compareTag(tag_names::kCoin2))
            landingRed_.emplace_back(&o);
    }
    for (;;) {
        kv::GameObject* runner = Player.get();
        if (!runner) co_return;
        const float height = runner->transform().position().y;
        for (const auto& ref : landingGold_)
            if (kv::GameObject* o = ref.get()) {
                glm::vec3 p = o->transform().position();
                // Gold coins keep to the runner's height all the way down, while red ones go
                // straight to 0 on the first pass.
                p.y = height;
                o->transform().setPosition(p);
            }
        for (const auto& ref : landingRed_)
            if (kv::GameObject* o = ref.get()) {
                glm::vec3 p = o->transform().position();
                p.y = 0.0f;
                o->transform().setPosition(p);
            }
        co_await kv::NextFrame{};
        // Fetched again because the runner may have been destroyed during the wait. Testing after
        // the wait also means that at least one pass is made, even if the runner is already down.
        runner = Player.get();
        if (landing != landing_ || !runner || landed(*runner)) co_return;
    }
}
