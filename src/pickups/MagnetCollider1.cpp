// The magnet hand's coin collector.
#include "pickups/MagnetCollider1.h"

#include "pickups/BonusManager.h"
#include "pickups/coin_bank.h"
#include "platform/physics/collider.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"
#include "runner/ScoreScript.h"

// Banks the coins that touch the magnet hand: a contact is valued by its tag, hidden, then
// credited to the stored wallet and to the run's count on the score board that Start looked up,
// while a routine shows the flare for a fixed time.
void MagnetCollider1::Start() {
    kv::GameObject* manager = engine().findWithTag(tag_names::kBonusManager);
    bonusmanager = manager ? manager->getComponent<BonusManager>() : nullptr;
    kv::GameObject* board = engine().findWithTag(tag_names::kScoreBoard);
    scorescript = board ? board->getComponent<ScoreScript>() : nullptr;
    if (kv::GameObject* flare = magnetFlare.get()) flare->setActive(false);
}

void MagnetCollider1::OnTriggerEnter(kv::Collider& other) {
    kv::GameObject& coin = other.gameObject();
    const int value = coin_bank::valueOf(coin);
    // Objects without a coin tag are worth 0 and leave here, before the flare, the hiding or the
    // sound.
    if (value == 0) return;
    startRoutine(MagnetFlash());
    coin.setActive(false);
    if (PickupSounds* sounds = gamesound.get()) sounds->CoinCollectSoundPlay();
    progress::Wallet::of(engine()).creditWhileBelow(value, coin_bank::kWalletCeiling);
    coin_bank::addToRunCount(scorescript.get(), value);
}

kv::Routine MagnetCollider1::MagnetFlash() {
    if (kv::GameObject* flare = magnetFlare.get()) flare->setActive(true);
    co_await kv::WaitSeconds{BonusManager::kFlareSeconds};
    // Read again after the wait, in case the flare has gone meanwhile.
    if (kv::GameObject* flare = magnetFlare.get()) flare->setActive(false);
}
