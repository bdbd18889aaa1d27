// A coin: its own contact rule, the magnet pull and the list of active coins.
#include "pickups/CoinCollider.h"

#include <algorithm>

#include "pickups/BonusManager.h"
#include "pickups/coin_bank.h"
#include "progress/tag_names.h"
#include "progress/wallet.h"

namespace {
// The engine's active coins, made on first use and reserved once so that packs coming and going
// never grow it at steady state.
struct ActiveCoins {
    std::vector<CoinCollider*> coins;
    ActiveCoins() { coins.reserve(1024); }
};
}  // namespace

const std::vector<CoinCollider*>& CoinCollider::activeCoins(kv::Engine& engine) {
    return engine.services().getOrProvide<ActiveCoins>().coins;
}

void CoinCollider::Start() {
    Player = engine().findWithTag(tag_names::kPlayer);
    kv::GameObject* manager = engine().findWithTag(tag_names::kBonusManager);
    bonusmager = manager ? manager->getComponent<BonusManager>() : nullptr;
    play = true;
    checkMagnet();
}

void CoinCollider::OnEnable() {
    if (listIndex_ >= 0) return;
    list_ = &engine().services().getOrProvide<ActiveCoins>().coins;
    listIndex_ = static_cast<int>(list_->size());
    list_->push_back(this);
}

void CoinCollider::OnDisable() {
    leaveList();
}
void CoinCollider::OnDestroy() {
    leaveList();
}
CoinCollider::~CoinCollider() {
    leaveList();
}

void CoinCollider::leaveList() {
    if (listIndex_ < 0) return;
    CoinCollider* last = list_->back();
    (*list_)[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    list_->pop_back();
    listIndex_ = -1;
}

void CoinCollider::OnTriggerEnter(kv::Collider&) {
    if (!play) return;
    if (coin_bank::valueOf(gameObject()) > 0) gameObject().setActive(false);
}

void CoinCollider::checkMagnet() {
    BonusManager* manager = bonusmager.get();
    if (!manager || !manager->ismagnet) return;
    kv::GameObject* runner = Player.get();
    if (!runner) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 there = runner->transform().position();
    const float d = glm::distance(here, there);
    if (d >= kPullReach) return;
    if (d < kBankReach && coin_bank::valueOf(gameObject()) > 0) {
        // Close enough to count as caught: one coin whatever its kind, and nothing on the run count.
        progress::Wallet::of(engine()).credit(1);
        gameObject().setActive(false);
        return;
    }
    const float step = std::clamp(time().deltaTime() * 10.0f, 0.0f, 1.0f);
    transform().setPosition(here + (there - here) * step);
}
