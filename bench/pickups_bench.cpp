// The run scene with the pickups attached as the scene will attach them: one frame's cost with the
// coins on the street, the magnet sweep, the shield and the jetpack's coin lift, and the heap
// allocations per frame. Prints the median and 99th percentile of single frames as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "pickups/BonusManager.h"
#include "pickups/CoinCollider.h"
#include "pickups/MagnetCollider1.h"
#include "pickups/PlayerCollider.h"
#include "pickups/Rotatecoin.h"
#include "platform/audio/audio_source.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "runflow/Gamesounds.h"
#include "scenes/game/track_layout.h"
#include "scenes/scene_registry.h"

namespace {

// Where the spin goes: on a child that carries the coin's look, or on the trigger object itself
// (which makes physics re-place every coin's trigger every step).
enum class SpinOn { ArtChild, Trigger };

void addCoinParts(kv::GameObject& root, SpinOn spin) {
    for (size_t i = 0, n = root.transform().childCount(); i < n; ++i) {
        kv::GameObject& o = root.transform().child(i)->gameObject();
        if ((o.compareTag("coin") || o.compareTag("coin2")) && !o.getComponent<CoinCollider>()) {
            o.addComponent<CoinCollider>();
            if (spin == SpinOn::Trigger)
                o.addComponent<Rotatecoin>();
            else
                root.scene().createObject("Coin art", &o)->addComponent<Rotatecoin>();
        }
    }
}

// Every pack template gets the coin components on its coins, as the scene's pack builder will.
void wrapPackTemplates(kv::Engine& engine, SpinOn spin) {
    std::vector<std::string> names{game::kStartPackTemplate};
    for (game::Environment e :
         {game::Environment::Houses, game::Environment::Desert, game::Environment::Jungle}) {
        for (size_t i = 0; i < game::regularPacks().size(); ++i)
            names.push_back(game::packTemplate(e, int(i), false));
        for (size_t i = 0; i < game::bonusPacks().size(); ++i)
            names.push_back(game::packTemplate(e, int(i), true));
    }
    for (const std::string& name : names) {
        const kv::TemplateBuilder* found = engine.templates().find(name);
        if (!found) continue;
        kv::TemplateBuilder original = *found;
        engine.templates().add(name, [original, spin](kv::GameObject& root) {
            original(root);
            addCoinParts(root, spin);
        });
    }
}

kv::GameObject* addHand(kv::Engine& engine, kv::GameObject& runner) {
    kv::GameObject* hand = engine.createObject("Magnet hand", &runner);
    hand->transform().setLocalPosition({0.6f, 1.6f, 0.6f});
    auto* reach = hand->addComponent<kv::SphereCollider>();
    reach->isTrigger = true;
    reach->center = {0.0f, -1.0f, 0.0f};
    reach->radius = 1.0f;
    hand->addComponent<MagnetCollider1>();
    return hand;
}

struct PickupsGame {
    kv::Engine engine{kv::EngineConfig{.headless = true, .seed = 1}};
    BonusManager* manager = nullptr;

    explicit PickupsGame(SpinOn spin) {
        kv::log::setConsoleEnabled(false);
        kv::app::Options options;
        options.headless = true;
        options.prefsPath =
            (std::filesystem::temp_directory_path() / "kestrova_pickups_bench.sqlite3").string();
        std::filesystem::remove(options.prefsPath);
        std::string error;
        scenes::registerAll(engine);
        kv::app::installServices(engine, options, error);
        // Long power-ups, so that one pickup covers the whole measurement.
        kv::PrefsStore& prefs = kv::PrefsStore::of(engine);
        for (const char* key : {"magnetTime", "shieldtime", "rockettime"}) prefs.setInt(key, 1000000);
        engine.loadSceneNow("Game");
        wrapPackTemplates(engine, spin);

        engine.beginBuild();
        kv::GameObject* sounds = engine.createObject("GameSound");
        sounds->setTag("GameSound");
        sounds->addComponent<kv::AudioSource>()->playOnAwake = false;
        sounds->addComponent<Gamesounds>();
        kv::GameObject* bonus = engine.createObject("BonusManager");
        bonus->setTag("BonusManager");
        manager = bonus->addComponent<BonusManager>();
        for (const char* name : {"Jan", "Avni"}) {
            kv::GameObject* runner = nullptr;
            engine.forEachObject([&](kv::GameObject& o) {
                if (!runner && o.name() == name) runner = &o;
            });
            if (!runner) continue;
            kv::GameObject* hand = addHand(engine, *runner);
            hand->getComponent<MagnetCollider1>()->gamesound = PickupSounds::ofType<Gamesounds>();
            hand->getComponent<MagnetCollider1>()->gamesoundmanager = sounds;
            if (kv::Transform* body = runner->transform().find("Body")) {
                auto* contacts = body->gameObject().addComponent<PlayerCollider>();
                contacts->Player = runner;
                contacts->gamesound = PickupSounds::ofType<Gamesounds>();
            }
            const bool jan = std::string_view(name) == "Jan";
            (jan ? manager->JanGameobject : manager->AvniGameobject) = runner;
            (jan ? manager->JanMagnetHand : manager->AvniMagnetHand) = hand;
        }
        engine.endBuild();
        engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();
    }
};

enum Mode { kCoinsOnly, kMagnetAndShield, kJetpackAndShield, kCoinsSpinningTheirTriggers };

void PickupsGameFrame(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    PickupsGame game(mode == kCoinsSpinningTheirTriggers ? SpinOn::Trigger : SpinOn::ArtChild);
    // The first 30 s with no power-up: the pool fills and every pack has been laid once.
    for (int i = 0; i < 1800; ++i) game.engine.runFrame(1.0 / 60.0);
    // The shield keeps the pilot's rare mistakes from ending the run mid-measurement.
    if (mode == kMagnetAndShield || mode == kJetpackAndShield) game.manager->shieldcollected();
    if (mode == kMagnetAndShield) game.manager->MagnetCollected();
    if (mode == kJetpackAndShield) game.manager->JetpackCollected();
    for (int i = 0; i < 600; ++i) game.engine.runFrame(1.0 / 60.0);

    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(state.max_iterations));
    size_t coinsSeen = 0;
    const int walletBefore = kv::PrefsStore::of(game.engine).getInt("coin", 0);
    const uint64_t allocsBefore = kv::heapAllocations();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        game.engine.runFrame(1.0 / 60.0);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(us / 1e6);
        frameUs.push_back(us);
        coinsSeen += CoinCollider::activeCoins().size();
    }
    const double frames = static_cast<double>(std::max<size_t>(frameUs.size(), 1));
    state.counters["allocs_per_frame"] = static_cast<double>(kv::heapAllocations() - allocsBefore) / frames;
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["median_us"] = frameUs[frameUs.size() / 2];
    state.counters["p99_us"] = frameUs[frameUs.size() * 99 / 100];
    state.counters["active_coins"] = static_cast<double>(coinsSeen) / frames;
    state.counters["coins_banked"] = kv::PrefsStore::of(game.engine).getInt("coin", 0) - walletBefore;
}
BENCHMARK(PickupsGameFrame)
    ->ArgName("mode")
    ->Arg(kCoinsOnly)
    ->Arg(kMagnetAndShield)
    ->Arg(kJetpackAndShield)
    ->Arg(kCoinsSpinningTheirTriggers)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10000);

}  // namespace

BENCHMARK_MAIN();
