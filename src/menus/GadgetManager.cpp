// Levels only rise. A stored level outside 0..6 (a damaged store) is read as the nearest real
// level, so no table is ever indexed outside its entries.
#include "menus/GadgetManager.h"

#include <algorithm>

#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/wallet.h"

namespace {
// Highest upgrade level. Reaching it takes six purchases, priced by entries 0 to 5 of a gadget's
// price table.
constexpr int kMaxLevel = 6;
}

// For example, a stored 9 is used as 6 and a stored -3 as 0.
int GadgetManager::usableLevel(int stored) {
    return std::clamp(stored, 0, kMaxLevel);
}

// A gadget never upgraded has no stored value and counts as level 0.
int GadgetManager::level(const Gadget& g) {
    return usableLevel(kv::PrefsStore::of(engine()).getInt(g.levelKey, 0));
}

// An entry missing from a short table gives 0 seconds instead of a read past the end.
int GadgetManager::secondsAt(const Gadget& g, int at) {
    return at >= 0 && at < static_cast<int>(g.seconds.size()) ? g.seconds[static_cast<size_t>(at)] : 0;
}

void GadgetManager::Start() {
    prefstring = Strings();
    for (const Gadget& g : {jetpack(), shield(), magnet()}) paintLabel(g);
}

// Repaints from the store every frame, so buying code only has to write there and the new price,
// duration and pips follow.
void GadgetManager::Update() {
    for (const Gadget& g : {jetpack(), shield(), magnet()}) {
        paintLabel(g);
        fillPips(g);
    }
}

void GadgetManager::paintLabel(const Gadget& g) {
    const int at = level(g);
    if (kv::Text* label = g.label.get()) {
        // The same limit as in purchase, so "Full" stands exactly where a press buys nothing. A
        // table of four prices is full at level 4.
        if (at >= kMaxLevel || at >= static_cast<int>(g.prices.size()))
            label->setText("Full");
        else
            label->setNumber(g.prices[static_cast<size_t>(at)]);
    }
    if (kv::Text* seconds = g.secondsLabel.get()) {
        // Level 0 has nothing stored: the power-up manager's own duration, which entry 0 matches.
        const int stored = kv::PrefsStore::of(engine()).getInt(g.timeKey, secondsAt(g, 0));
        // A duration no level gives (a damaged store) shows as the stored level's, as the power-ups read it.
        const bool given = !g.seconds.empty() && stored >= 1 &&
                           stored <= *std::max_element(g.seconds.begin(), g.seconds.end());
        // With a longest entry of 30, a stored 45 or 0 is replaced by the table entry for the
        // current level.
        seconds->setNumber(given ? stored : secondsAt(g, at));
    }
}

// Level 3 fills pips 0, 1 and 2. Pips above the level are left as they are, which is enough
// because levels only rise.
void GadgetManager::fillPips(const Gadget& g) {
    const int at = level(g);
    for (int i = 0; i < at && i < static_cast<int>(g.pips.size()); ++i)
        if (kv::GameObject* pip = g.pips[static_cast<size_t>(i)].get())
            if (auto* image = pip->getComponent<kv::Image>()) image->setSprite(GreenBarSprite);
}

// The limit is tested before the wallet is touched, so a full gadget costs nothing, and a refused
// debit leaves the level alone. From level 2 the price is entry 2 and the gadget ends at level 3.
void GadgetManager::purchase(const Gadget& g) {
    const int at = level(g);
    if (at >= kMaxLevel || at >= static_cast<int>(g.prices.size())) return;
    if (!progress::Wallet::of(engine()).debit(g.prices[static_cast<size_t>(at)])) return;
    increase(g);
}

void GadgetManager::increase(const Gadget& g) {
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    const int at = level(g);
    // Tested again because the Increase methods come here without going through purchase. Level 5
    // may still rise, to 6.
    if (at > 5) return;
    prefs.setInt(g.levelKey, at + 1);
    // A short table stores nothing rather than a made-up duration.
    if (at + 1 < static_cast<int>(g.seconds.size()))
        prefs.setInt(g.timeKey, g.seconds[static_cast<size_t>(at + 1)]);
}

void GadgetManager::RocketupdateButtonClick() {
    purchase(jetpack());
}
void GadgetManager::ShieldUpdateButtonClick() {
    purchase(shield());
}
void GadgetManager::MagnetUpdateButtonClick() {
    purchase(magnet());
}
// Raises the level without charging the wallet, as do the shield and magnet versions below.
void GadgetManager::IncreaseRocketGadget() {
    increase(jetpack());
}
void GadgetManager::IncreaseShieldGadget() {
    increase(shield());
}
void GadgetManager::IncreaseMagnetGadget() {
    increase(magnet());
}
// Returns the upgrade level, 0 to 6, not a duration.
int GadgetManager::getRocketGadgetLength() {
    return level(jetpack());
}
int GadgetManager::getShieldGadgetLength() {
    return level(shield());
}
int GadgetManager::getMagnetGadgetLength() {
    return level(magnet());
}
// Looks the seconds up in the table by level and does not read the stored duration.
int GadgetManager::getRocketime() {
    return secondsAt(jetpack(), level(jetpack()));
}
int GadgetManager::getSHieldTime() {
    return secondsAt(shield(), level(shield()));
}
int GadgetManager::getMagnetTime() {
    return secondsAt(magnet(), level(magnet()));
}
