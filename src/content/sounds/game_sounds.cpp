// The game's clips by name: each made from its recipe, once per process for the shared library.
#include "content/sounds/game_sounds.h"

#include <array>
#include <future>
#include <string>

#include "content/sounds/recipes.h"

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

const kv::AudioClipLibrary& gameSounds() {
    static const kv::AudioClipLibrary library = [] {
        // The music is over half of the work; it renders on a second thread while the effects render
        // here. Each recipe is a pure function, so the clips are the same either way.
        std::future<kv::AudioClipRef> music =
            std::async(std::launch::async, [] { return makeGameSound(sound::Music); });
        kv::AudioClipLibrary made;
        for (const Recipe& r : kRecipes)
            if (r.name != sound::Music) made.add(synth::toClip(std::string(r.name), r.make()));
        made.add(music.get());
        return made;
    }();
    return library;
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
