// The recipe of each game clip: one function per sound, each a pure function of nothing.
#pragma once

#include "content/sounds/synth.h"

namespace content::recipes {

// Effects are made at this rate; the music at kMusicRate to keep its 32 s light.
inline constexpr int kEffectRate = 44100;
inline constexpr int kMusicRate = 22050;

synth::Signal coinGold();
synth::Signal coinRed();
synth::Signal levelUp();
synth::Signal hit();
synth::Signal jump();
synth::Signal slide();
synth::Signal land();
synth::Signal swipe();
synth::Signal footsteps();
synth::Signal rocket();
synth::Signal magnetPickup();
synth::Signal shieldPickup();
synth::Signal jetpackPickup();
synth::Signal rickshawEngine();
synth::Signal rickshawHorn();
synth::Signal truckEngine();
synth::Signal uiClick();
synth::Signal revive();
synth::Signal carEngine();
synth::Signal carHorn();
synth::Signal carCrash();
synth::Signal carBump();
synth::Signal levelWin();
synth::Signal music();

}  // namespace content::recipes
