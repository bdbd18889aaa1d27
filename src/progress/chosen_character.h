// The one reader of the chosen character under "Player": 0 = Jan, 1 = Avni.
#pragma once

namespace kv {
class Engine;
}

namespace progress {

inline constexpr int kJan = 0;
inline constexpr int kAvni = 1;

// The stored character index. Any other stored value (a damaged or hand-edited store) reads as
// Jan, so every component of a run agrees on one runner; the engine log says so once per engine
// for each such value.
int chosenCharacter(kv::Engine& engine);

}  // namespace progress
