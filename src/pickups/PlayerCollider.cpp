// The runner body's contacts: coins, pickups and hits.
#include "pickups/PlayerCollider.h"

#include "pickups/BonusManager.h"
#include "pickups/coin_bank.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"

// Sorts the runner's contacts by tag and turns them into banked coins, started power-ups or the
// end of the run. Start looks up the power-up manager and the score board, and OnTriggerEnter asks
// the manager whether the magnet or the shield is on before it acts. Coins go on to bodyPickup,
// obstacles to hit, and pickups to the manager.
void PlayerCollider::Start() {
    preferenceString = Strings{};
    kv::GameObject* manager = engine().findWithTag(tag_names::kBonusManager);
    bonusmanager = manager ? manager->getComponent<BonusManager>() : nullptr;
    kv::GameObject* board = engine().findWithTag(tag_names::kScoreBoard);
    scorescript = board ? board->getComponent<ScoreScript>() : nullptr;
}

void PlayerCollider::OnTriggerEnter(kv::Collider& other) {
    BonusManager* manager = bonusmanager.get();
    // Without a manager no contact has any effect, not even an obstacle.
    if (!manager) return;
    kv::GameObject& o = other.gameObject();
    if (o.compareTag(tag_names::kCoin) || o.compareTag(tag_names::kCoin2)) {
        // With the magnet on, the hand and the pull do the counting; the coin still hides itself.
        if (!manager->ismagnet) bodyPickup(o, coin_bank::valueOf(o));
    } else if (o.compareTag(tag_names::kObstacle) || o.compareTag(tag_names::kRikshaw)) {
        if (!manager->isshield) hit();
    } else if (o.compareTag(tag_names::kShield)) {
        o.setActive(false);
        manager->shieldcollected();
    } else if (o.compareTag(tag_names::kJetpack)) {
        o.setActive(false);
        manager->JetpackCollected();
    } else if (o.compareTag(tag_names::kMagnet)) {
        o.setActive(false);
        manager->MagnetCollected();
    }
}

void PlayerCollider::bodyPickup(kv::GameObject& coin, int value) {
    BonusManager* manager = bonusmanager.get();
    // Relies on OnTriggerEnter having ruled out a null manager. The flare routine runs on the
    // manager, not on the coin that is hidden next.
    manager->startRoutine(manager->BlinkFlre());
    coin.setActive(false);
    if (PickupSounds* sounds = gamesound.get()) sounds->CoinCollectSoundPlay();
    progress::Wallet::of(engine()).creditWhileBelow(value, coin_bank::kWalletCeiling);
    coin_bank::addToRunCount(scorescript.get(), value);
}

void PlayerCollider::hit() {
    if (PickupSounds* sounds = gamesound.get()) sounds->playerhitsoundPlay();
    kv::GameObject* runner = Player.get();
    // The sound above plays even when no runner is set; the rest needs one.
    if (!runner) return;
    if (auto* movement = runner->getComponent<PlayerMovement>()) movement->isAlive = false;
    glm::vec3 at = runner->transform().position();
    // A runner at z 10 ends at z 8; x and y are kept.
    at.z -= kHitSetBack;
    runner->transform().setPosition(at);
    if (auto* anim = runner->getComponent<kv::Animator>()) anim->setTrigger("Death");
}
