// The coin wallet under "coin": every writer of the key (pickups, rewards, shop, upgrades, parking)
// goes through here, so no credit ever wraps the stored int and no debit ever half-pays.
#pragma once

namespace kv {
class Engine;
class PrefsStore;
class Services;
}  // namespace kv

namespace progress {

class Wallet {
  public:
    // `notes` (the engine's services) remembers what was logged, so a damaged wallet is noted once.
    explicit Wallet(kv::PrefsStore& store, kv::Services* notes = nullptr) : store_(&store), notes_(notes) {}
    // The wallet of the engine's preference store.
    static Wallet of(kv::Engine& engine);

    // Coins held now: 0 when the key is absent, and 0 when it holds less (a damaged store; the game
    // never writes a negative wallet), noted once in the log.
    int balance() const;

    // Adds `amount` with no ceiling of its own; the sum stops at the largest int instead of
    // wrapping. A non-positive amount changes nothing. Returns the coins actually added.
    int credit(int amount);
    // Adds `amount` only while the balance is below `ceiling` (the sum itself may pass it, still
    // stopping at the largest int). Returns the coins actually added.
    int creditWhileBelow(int amount, int ceiling);
    // Takes `price` when the wallet holds at least that much and returns true; otherwise takes
    // nothing and returns false. A negative price is refused; a price of 0 pays.
    bool debit(int price);

  private:
    kv::PrefsStore* store_;
    kv::Services* notes_;
};

}  // namespace progress
