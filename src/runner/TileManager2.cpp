// The street: laying rule at the end of each frame, environments in order, packs from the pool.
#include "runner/TileManager2.h"

#include <algorithm>

#include "platform/core/prototypes.h"
#include "platform/log/log.h"
#include "progress/tag_names.h"
#include "runner/TrafficVehicle.h"

// Keeps a street of pooled tiles lying ahead of the runner along z. Start lays the first tiles and
// launches MoveTile, which compares the runner's z with spanZ at the end of each frame and, when
// more road is due, starts one spawntile and one DeleteTile. spanZ is where the next tile goes,
// and activeTile holds the laid tiles with the oldest in front. Coin and obstacle packs hang under
// their tile and return to the pool before it does, so both can be used again.
const std::string TileManager2::kNoTemplate;

void TileManager2::checkConfiguration() {
    // Outside 3..4 the environment redraw either never ends (2) or draws environments without
    // tiles (5+); keep the street going with the nearest working value.
    if (totalEnviromentsTypes < 3 || totalEnviromentsTypes > 4) {
        const int clamped = std::clamp(totalEnviromentsTypes, 3, 4);
        kv::log::errorf("TileManager2: totalEnviromentsTypes {} is outside 3..4; using {}",
                        totalEnviromentsTypes, clamped);
        totalEnviromentsTypes = clamped;
    }
    const char* names[] = {"StreetCoins", "DesertCoins", "JungleCoins"};
    for (int kind = 0; kind < 3; ++kind) {
        if (packsOf(kind).empty())
            kv::log::errorf("TileManager2: {} is empty; tiles of that environment get no pack", names[kind]);
    }
    // One empty array is tolerated, since spawntile moves on to another environment; with all of
    // them empty it would search forever, so this flag stops it at the start.
    anyTiles_ = !HousesTiles.empty() || !DesertTles.empty() || !JungleTles.empty();
    if (!anyTiles_)
        kv::log::error("TileManager2: every environment's tile array is empty; no street is laid");
}

void TileManager2::Start() {
    prefstring = Strings();
    checkConfiguration();
    // The upper bound is excluded, so the defaults 6 and 10 make the sixth to ninth pack the first
    // bonus.
    coinindex = engine().random().range(bonusintantiateafter, bonusintanitatebefore);
    activeTile.clear();
    activeTile.reserve(static_cast<size_t>(amountOftilesOnScreen) + 4);
    // Tiles hang under this object, laid or waiting in the pool for their next use: a copy of every
    // tile template, and a few more while one is being cleared.
    transform().reserveChildren(HousesTiles.size() + DesertTles.size() + JungleTles.size() +
                                static_cast<size_t>(amountOftilesOnScreen) + 4);
    if (kv::GameObject* player = engine().findWithTag(tag_names::kPlayer)) PlayerTransform = player;
    // The opening tile must come first: its call also picks the environment that the later calls
    // lay from.
    for (int i = 0; i < amountOftilesOnScreen; ++i) startRoutine(spawntile(i == 0 ? 0 : -1));
    startRoutine(MoveTile());
}

const std::vector<std::string>& TileManager2::tilesOf(int environment) const {
    switch (environment) {
        case 2:
            return DesertTles;
        case 3:
            return JungleTles;
        default:
            return HousesTiles;
    }
}

const std::vector<std::string>& TileManager2::packsOf(int kind) const {
    switch (kind) {
        case 1:
            return DesertCoins;
        case 2:
            return JungleCoins;
        default:
            return StreetCoins;
    }
}

const std::vector<std::string>& TileManager2::bonusPacksOf(int kind) const {
    switch (kind) {
        case 1:
            return DesertBonusCoins;
        case 2:
            return JungleBonusCoins;
        default:
            return StreetBonusCoins;
    }
}

void TileManager2::placePack(const std::string& packTemplate, const std::string& placementTemplate,
                             kv::GameObject& tile) {
    if (packTemplate.empty()) return;
    kv::GameObject* pack = engine().pool().spawn(packTemplate, {0, 0, 0}, {1, 0, 0, 0});
    if (!pack) return;
    // A pooled pack may return with its children where the last use left them, so they are put
    // back to the template's layout.
    startRoutine(resetposition(pack, packTemplate));
    pack->transform().setParent(&tile.transform(), true);
    glm::vec3 at{0.0f, 0.0f, tile.transform().position().z};
    glm::quat rotation{1, 0, 0, 0};
    // Height, sideways offset and rotation come from the placement template, for which spawntile
    // passes the environment's first pack; its packs, bonus ones included, therefore sit alike.
    if (kv::GameObject* reference = kv::Prototypes::of(engine()).get(placementTemplate)) {
        at.x = reference->transform().localPosition().x;
        at.y = reference->transform().localPosition().y;
        rotation = reference->transform().localRotation();
    }
    pack->transform().setPosition(at);
    pack->transform().setRotation(rotation);
}

kv::Routine TileManager2::spawntile(int which) {
    if (which == 0) {
        kv::GameObject* tile = engine().pool().spawn(BegineerTile, {0, 0, 0}, {1, 0, 0, 0}, &transform());
        if (tile) {
            tile->transform().setPosition({0.0f, 0.0f, spanZ});
            placePack(StreetCoinsstart, StreetCoins.empty() ? kNoTemplate : StreetCoins[0], *tile);
            activeTile.emplace_back(tile);
            ++tilesLaid_;
        }
        // The position advances even when the pool gave no tile, which leaves a gap but keeps
        // later tiles on the grid.
        spanZ += tileLength;
        // A limit of 4 yields 1 to 3: houses, desert, jungle. Remembering the choice in
        // lastPrefabindex makes the next environment a different one.
        currentEnviromentIndex = lastPrefabindex = engine().random().range(1, totalEnviromentsTypes);
        spawntileindex = 0;
        co_return;
    }
    if (!anyTiles_) co_return;
    for (;;) {
        const std::vector<std::string>& tiles = tilesOf(currentEnviromentIndex);
        // An environment is laid once through in array order. After its last tile, or at once if
        // it is empty, another is drawn and tried on the next frame, so the search never blocks a
        // frame.
        if (spawntileindex >= static_cast<int>(tiles.size())) {
            spawntileindex = 0;
            currentEnviromentIndex = getrandormindex();
            co_await kv::NextFrame{};
            continue;
        }
        const std::string& tileTemplate = tiles[static_cast<size_t>(spawntileindex)];
        ++spawntileindex;
        kv::GameObject* tile = engine().pool().spawn(tileTemplate, {0, 0, 0}, {1, 0, 0, 0}, &transform());
        const float z = spanZ;
        spanZ += tileLength;
        if (tile) {
            tile->transform().setPosition({0.0f, 0.0f, z});
            // Environments count from 1, but the pack lists count from 0.
            const int kind = currentEnviromentIndex - 1;
            const std::vector<std::string>& packs = packsOf(kind);
            placePack(randomObstacleSeltction(kind), packs.empty() ? kNoTemplate : packs[0], *tile);
            activeTile.emplace_back(tile);
            ++tilesLaid_;
        }
        co_await kv::NextFrame{};
        co_return;
    }
}

int TileManager2::getrandormindex() {
    if (totalEnviromentsTypes < 2) return 1;
    // Draws again until the environment differs from the last: with a limit of 4 and last 2, the
    // result is 1 or 3.
    do {
        randomindex = engine().random().range(1, totalEnviromentsTypes);
    } while (randomindex == lastPrefabindex);
    lastPrefabindex = randomindex;
    return randomindex;
}

const std::string& TileManager2::randomObstacleSeltction(int index) {
    ++coin_index;
    // If coinindex is 6, five ordinary packs pass and the sixth call tries a bonus pack.
    if (coin_index == coinindex) {
        const std::vector<std::string>& bonus = bonusPacksOf(index);
        const std::string& picked =
            bonus.empty()
                ? kNoTemplate
                : bonus[static_cast<size_t>(engine().random().range(0, static_cast<int>(bonus.size())))];
        // The countdown restarts even if this environment has no bonus packs; the call then falls
        // through to an ordinary one.
        coinindex = engine().random().range(bonusintantiateafter, bonusintanitatebefore);
        coin_index = 0;
        if (!picked.empty()) return picked;
    }
    const std::vector<std::string>& packs = packsOf(index);
    if (packs.empty()) return kNoTemplate;
    return packs[static_cast<size_t>(engine().random().range(0, static_cast<int>(packs.size())))];
}

kv::Routine TileManager2::resetposition(kv::GameObject* first, std::string_view second) {
    kv::GameObject* prototype = kv::Prototypes::of(engine()).get(second);
    if (prototype && first) {
        const auto& from = prototype->transform().children();
        const auto& to = first->transform().children();
        // Children are paired by index, so the copy must keep the template's child order; the
        // shorter list sets the end.
        for (size_t i = 0; i < to.size() && i < from.size(); ++i) {
            kv::GameObject& child = to[i]->gameObject();
            if (child.compareTag(tag_names::kCoin) || child.compareTag(tag_names::kCoin2) ||
                child.compareTag(tag_names::kObstacle)) {
                to[i]->setLocalPosition(from[i]->localPosition());
                to[i]->setLocalRotation(from[i]->localRotation());
            }
        }
    }
    // All the work is done before this first wait, so the view in second is not read after a
    // suspension.
    co_await kv::NextFrame{};
}

kv::Routine TileManager2::DeleteTile() {
    if (activeTile.empty()) co_return;
    // Held as a reference and fetched again after every wait, because the tile may disappear
    // between frames.
    kv::Ref<kv::GameObject> oldest = activeTile.front();
    // The chase camera trails the runner and sees the road a little behind it: the tile just left
    // stays until its far end is out of that view, or a strip of sky shows under the street.
    for (;;) {
        kv::GameObject* tile = oldest.get();
        kv::GameObject* player = PlayerTransform.get();
        if (!tile || !player) break;
        // A tile at z 0 with the default length goes once the runner is beyond 96 + 12 = 108.
        if (player->transform().position().z > tile->transform().position().z + tileLength + kClearBehind)
            break;
        co_await kv::NextFrame{};
    }
    // One child per frame; the pack is detached on its turn, so walk by position and step back.
    size_t i = 0;
    while (kv::GameObject* tile = oldest.get()) {
        auto& children = tile->transform().children();
        if (i >= children.size()) break;
        kv::GameObject& child = children[i]->gameObject();
        if (child.compareTag(tag_names::kObstaclePack)) {
            for (kv::Transform* part : child.transform().children()) {
                kv::GameObject& piece = part->gameObject();
                // Pieces switched off during the run are switched on again, so the pack is
                // complete at its next use.
                if (!piece.activeSelf()) piece.setActive(true);
                // RickshawMovement joins its engine voice only while this flag is false, so a
                // reused vehicle needs it cleared.
                if (auto* vehicle = piece.getComponent<TrafficVehicle>()) vehicle->soundplay = false;
            }
            // Detaching shortens the child list, so i stays and already points at the next child.
            child.transform().setParent(nullptr, true);
            engine().pool().despawn(&child);
        } else {
            ++i;
        }
        co_await kv::NextFrame{};
    }
    if (kv::GameObject* tile = oldest.get()) engine().pool().despawn(tile);
    // Searched by value, as the list may have changed during the waits.
    auto it = std::find(activeTile.begin(), activeTile.end(), oldest);
    if (it != activeTile.end()) activeTile.erase(it);
}

kv::Routine TileManager2::MoveTile() {
    for (;;) {
        // Waiting at the top means that the continue below also yields; without it a missing
        // player would spin here forever.
        co_await kv::EndOfFrame{};
        kv::GameObject* player = PlayerTransform.get();
        if (!player) continue;
        // Without any tile to lay, removing the old ones would only take the street away.
        if (anyTiles_ && player->transform().position().z - safezone >
                             spanZ - tileLength * static_cast<float>(amountOftilesOnScreen)) {
            startRoutine(spawntile(-1));
            startRoutine(DeleteTile());
        }
    }
}
