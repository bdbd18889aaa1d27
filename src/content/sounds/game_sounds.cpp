// The game's clips by name: each made from its recipe, once per process for the shared library.
#include "content/sounds/game_sounds.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "content/sounds/recipes.h"
#include "platform/core/background.h"

namespace content {
namespace {

struct Recipe {
    std::string_view name;
    synth::Signal (*make)();
};

constexpr std::array kRecipes{
    Recipe{sound::CoinGold, recipes::coinGold},
    Recipe{sound::CoinRed, recipes::coinRed},
    Recipe{sound::LevelUp, recipes::levelUp},
    Recipe{sound::Hit, recipes::hit},
    Recipe{sound::Jump, recipes::jump},
    Recipe{sound::Slide, recipes::slide},
    Recipe{sound::Land, recipes::land},
    Recipe{sound::Swipe, recipes::swipe},
    Recipe{sound::Footsteps, recipes::footsteps},
    Recipe{sound::Rocket, recipes::rocket},
    Recipe{sound::MagnetPickup, recipes::magnetPickup},
    Recipe{sound::ShieldPickup, recipes::shieldPickup},
    Recipe{sound::JetpackPickup, recipes::jetpackPickup},
    Recipe{sound::RickshawEngine, recipes::rickshawEngine},
    Recipe{sound::RickshawHorn, recipes::rickshawHorn},
    Recipe{sound::TruckEngine, recipes::truckEngine},
    Recipe{sound::UiClick, recipes::uiClick},
    Recipe{sound::Revive, recipes::revive},
    Recipe{sound::CarEngine, recipes::carEngine},
    Recipe{sound::CarHorn, recipes::carHorn},
    Recipe{sound::CarCrash, recipes::carCrash},
    Recipe{sound::CarBump, recipes::carBump},
    Recipe{sound::LevelWin, recipes::levelWin},
    Recipe{sound::Music, recipes::music},
};

constexpr auto kNames = [] {
    std::array<std::string_view, kRecipes.size()> names{};
    for (size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> gameSoundNames() {
    return kNames;
}

kv::AudioClipRef makeGameSound(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return synth::toClip(std::string(name), r.make());
    return nullptr;
}

namespace {

// Every clip, made by a few threads: the music (over half of the work) is taken first, the effects
// share the others. Each recipe is a pure function, so the clips are the same whoever makes them.
kv::AudioClipLibrary makeLibrary() {
    std::array<kv::AudioClipRef, kRecipes.size()> made;
    size_t order[kRecipes.size()];
    size_t n = 0;
    for (size_t i = 0; i < kRecipes.size(); ++i)
        if (kRecipes[i].name == sound::Music) order[n++] = i;
    for (size_t i = 0; i < kRecipes.size(); ++i)
        if (kRecipes[i].name != sound::Music) order[n++] = i;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < n; k = next++)
            made[order[k]] = synth::toClip(std::string(kRecipes[order[k]].name), kRecipes[order[k]].make());
    };
    const int workers = kv::parallelWorkers(4);
    std::vector<std::future<void>> running;
    for (int w = 1; w < workers; ++w) running.push_back(std::async(kv::aheadPolicy(), work));
    work();
    for (std::future<void>& f : running) f.get();
    kv::AudioClipLibrary library;
    for (const kv::AudioClipRef& clip : made) library.add(clip);
    return library;
}

std::shared_future<const kv::AudioClipLibrary*>& libraryBeingMade() {
    static std::shared_future<const kv::AudioClipLibrary*> library =
        kv::runAhead([] {
            static const kv::AudioClipLibrary made = makeLibrary();
            return &made;
        }).share();
    return library;
}

}  // namespace

void startGameSounds() {
    libraryBeingMade();
}

const kv::AudioClipLibrary& gameSounds() {
    return *libraryBeingMade().get();
}

kv::AudioClipRef gameSound(std::string_view name) {
    const kv::AudioClipLibrary& library = gameSounds();
    // Asking the library for an unknown name would log from a shared object; answer it here instead.
    return library.contains(name) ? library.get(name) : nullptr;
}

void registerGameSounds(kv::AudioClipLibrary& library) {
    const kv::AudioClipLibrary& shared = gameSounds();
    for (std::string_view name : kNames) library.add(shared.get(name));
}

}  // namespace content
