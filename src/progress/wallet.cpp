// Saturating credits and all-or-nothing debits over the stored wallet.
#include "progress/wallet.h"

#include <limits>
#include <memory>
#include <optional>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"

namespace progress {

namespace {
const Strings& keys() {
    static const Strings strings;
    return strings;
}

// The negative value last noted, so every reader of a frame does not log it again.
struct NegativeWalletNote {
    std::optional<int> noted;
};
}  // namespace

Wallet Wallet::of(kv::Engine& engine) {
    return Wallet(kv::PrefsStore::of(engine), &engine.services());
}

int Wallet::balance() const {
    const int stored = store_->getInt(keys().coin, 0);
    if (stored >= 0) return stored;
    NegativeWalletNote* note = notes_ ? notes_->get<NegativeWalletNote>() : nullptr;
    if (notes_ && !note) note = &notes_->provide(std::make_unique<NegativeWalletNote>());
    if (!note || note->noted != stored) {
        if (note) note->noted = stored;
        kv::log::infof("Stored \"{}\" is {}, below 0; the wallet holds 0 coins", keys().coin, stored);
    }
    return 0;
}

int Wallet::credit(int amount) {
    if (amount <= 0) return 0;
    const int stored = balance();
    // A rich player's wallet must not turn negative: stop at the top of the int. Worked out wide,
    // so a damaged negative balance cannot overflow the room either.
    const long long room = static_cast<long long>(std::numeric_limits<int>::max()) - stored;
    const int added = amount > room ? static_cast<int>(room) : amount;
    store_->setInt(keys().coin, stored + added);
    return added;
}

int Wallet::creditWhileBelow(int amount, int ceiling) {
    if (balance() >= ceiling) return 0;
    return credit(amount);
}

bool Wallet::debit(int price) {
    if (price < 0) return false;
    const int stored = balance();
    if (stored < price) return false;
    if (price > 0) store_->setInt(keys().coin, stored - price);
    return true;
}

}  // namespace progress
