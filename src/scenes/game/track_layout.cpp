// Pack layouts. Rows sit 22 to 30 units apart, enough for two lane changes at top speed.
#include "scenes/game/track_layout.h"

namespace game {
namespace {
using P = Piece;
}

// The list is a function-local static: the first call builds it, and later calls return a
// reference to the same vector, which stays valid for the rest of the run.
const std::vector<PackLayout>& regularPacks() {
    // Each entry reads piece, lane, z and, for coins, a count that defaults to 1. Pieces sharing a
    // z form a row: in "barriers" z 22 has a low bar on the left and a wall on the right with the
    // middle free, and the next rows are at 48 and 74, 26 apart. A coin arc starts a little before
    // the barrier it crosses, 44 against 48. A vehicle gets its lane to itself, as the truck at 88
    // does on the left.
    static const std::vector<PackLayout> packs = {
        {"barriers",
         {{P::Low, -1, 22},
          {P::Coins, 0, 14, 6},
          {P::Wall, 1, 22},
          {P::Low, 0, 48},
          {P::CoinArc, 0, 44, 5},
          {P::Overhead, 1, 48},
          {P::Wall, -1, 74},
          {P::Coins, 1, 66, 6},
          {P::Low, 0, 74},
          {P::Magnet, 1, 88}}},
        {"slalom",
         {{P::Wall, 0, 20},
          {P::Coins, -1, 12, 8},
          {P::Wall, -1, 46},
          {P::Wall, 1, 46},
          {P::Coins, 0, 36, 6},
          {P::Wall, 0, 72},
          {P::RedCoins, 1, 64, 4},
          {P::Overhead, -1, 72}}},
        {"rickshaw",
         {{P::Rickshaw, 1, 70},
          {P::Coins, 0, 20, 8},
          {P::Low, -1, 30},
          {P::Low, 0, 56},
          {P::CoinArc, 0, 52, 5},
          {P::Overhead, -1, 80},
          {P::Shield, 0, 86}}},
        {"truck",
         {{P::Truck, -1, 88},
          {P::Coins, 1, 16, 8},
          {P::Overhead, 0, 36},
          {P::Low, 1, 60},
          {P::Coins, 0, 56, 6}}},
        {"overheads",
         {{P::Overhead, -1, 24},
          {P::Overhead, 0, 24},
          {P::Wall, 1, 24},
          {P::Coins, 0, 30, 6},
          {P::Low, 1, 52},
          {P::Low, 0, 52},
          {P::Wall, -1, 52},
          {P::Overhead, 0, 78},
          {P::RedCoins, 1, 74, 4}}},
        {"traffic",
         {{P::Rickshaw, 0, 84},
          {P::Coins, -1, 14, 6},
          {P::Wall, 1, 30},
          {P::Low, -1, 44},
          {P::CoinArc, -1, 40, 5},
          {P::Coins, 1, 56, 6},
          {P::Jetpack, 1, 76}}},
    };
    return packs;
}

// Kept apart from the regular packs, though with the same once-built storage. Obstacles are
// sparse: "bonus red" has a single row, at 70, with bars on both sides and the middle open.
const std::vector<PackLayout>& bonusPacks() {
    static const std::vector<PackLayout> packs = {
        {"bonus lines",
         {{P::Jetpack, 0, 6},
          {P::Coins, -1, 10, 12},
          {P::RedCoins, 0, 20, 10},
          {P::Coins, 1, 10, 12},
          {P::Low, 0, 60},
          {P::CoinArc, 0, 56, 5},
          {P::Coins, -1, 64, 10}}},
        {"bonus red",
         {{P::RedCoins, -1, 12, 8},
          {P::RedCoins, 1, 12, 8},
          {P::Coins, 0, 8, 16},
          {P::Overhead, -1, 70},
          {P::Overhead, 1, 70},
          {P::Coins, 0, 66, 8},
          {P::Magnet, 0, 88}}},
    };
    return packs;
}

// The two low bars at 60 leave the middle lane clear, where the first coins, from 24, already
// lead.
const PackLayout& startPack() {
    static const PackLayout pack{"start",
                                 {{P::Coins, 0, 24, 8},
                                  {P::Low, -1, 60},
                                  {P::Low, 1, 60},
                                  {P::CoinArc, 0, 60, 5},
                                  {P::Coins, 1, 76, 6}}};
    return pack;
}

const char* environmentName(Environment e) {
    switch (e) {
        case Environment::Desert:
            return "Desert";
        case Environment::Jungle:
            return "Jungle";
        // Houses has no case of its own and lands here, so a new environment without a case would
        // silently share its name.
        default:
            return "Houses";
    }
}

// Starting from a std::string makes each + a concatenation. Desert with index 2 gives "Tile Desert
// 2".
std::string tileTemplate(Environment e, int index) {
    return std::string("Tile ") + environmentName(e) + " " + std::to_string(index);
}

// The middle part carries its own spaces: Jungle with index 1 gives "Pack Jungle Bonus 1" for a
// bonus pack and "Pack Jungle 1" otherwise.
std::string packTemplate(Environment e, int index, bool bonus) {
    return std::string("Pack ") + environmentName(e) + (bonus ? " Bonus " : " ") + std::to_string(index);
}

}  // namespace game
