// Every sound of the game, synthesised by name: effects, engine voices, horns and the looping music.
#pragma once

#include <span>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_clip_library.h"

namespace content {

// Clip names, stable: scenes ask the clip library for these.
namespace sound {
inline constexpr std::string_view CoinGold = "coin_gold";  // golden coin: bright two-note chime
inline constexpr std::string_view CoinRed = "coin_red";    // red coin: richer three-note chime
inline constexpr std::string_view LevelUp = "level_up";    // speed level reached: short jingle
inline constexpr std::string_view Hit = "hit";             // runner felled: low thud
inline constexpr std::string_view Jump = "jump";
inline constexpr std::string_view Slide = "slide";
inline constexpr std::string_view Land = "land";
inline constexpr std::string_view Swipe = "swipe";          // lane change: whoosh
inline constexpr std::string_view Footsteps = "footsteps";  // two steps; replayed as it ends
inline constexpr std::string_view Rocket = "rocket";        // jetpack burst, replayed every physics step
inline constexpr std::string_view MagnetPickup = "magnet_pickup";
inline constexpr std::string_view ShieldPickup = "shield_pickup";
inline constexpr std::string_view JetpackPickup = "jetpack_pickup";
inline constexpr std::string_view RickshawEngine = "rickshaw_engine";
inline constexpr std::string_view RickshawHorn = "rickshaw_horn";
inline constexpr std::string_view TruckEngine = "truck_engine";
inline constexpr std::string_view UiClick = "ui_click";
inline constexpr std::string_view Revive = "revive";
inline constexpr std::string_view CarEngine = "car_engine";  // parking car driving out: seamless loop
inline constexpr std::string_view CarHorn = "car_horn";
inline constexpr std::string_view CarCrash = "car_crash";  // parking car into car
inline constexpr std::string_view CarBump = "car_bump";    // parking car into a hurdle
inline constexpr std::string_view LevelWin = "level_win";  // parking level solved
inline constexpr std::string_view Music = "music";         // run music: seamless loop, 32 s
}  // namespace sound

// Every clip name above, in a stable order.
std::span<const std::string_view> gameSoundNames();

// Synthesises the clip of that name afresh (same name, same samples every time); nullptr for an
// unknown name. Prefer gameSounds(), which makes each clip once per process.
kv::AudioClipRef makeGameSound(std::string_view name);

// Every game clip, made on first use (on a few threads, waited for) and shared (immutable) for the
// life of the process.
const kv::AudioClipLibrary& gameSounds();
// Starts making the clips on threads of their own and returns at once, so that a start-up can do
// its other work meanwhile; gameSounds() then waits only for what is left.
void startGameSounds();
// The shared clip of that name, or nullptr for an unknown name.
kv::AudioClipRef gameSound(std::string_view name);

// Adds every game clip (the shared ones from gameSounds()) to a library, e.g. the audio service's.
void registerGameSounds(kv::AudioClipLibrary& library);

}  // namespace content
