// The look of the first run's lessons: a hand with an arrow (or a tilted phone) in the middle of
// the run's screen, drawn only, never in the way of a touch.
#pragma once

class RunTutorial;
namespace kv {
class GameObject;
}

namespace game {

// Builds the lesson's widgets under `hud` and the component that shows them.
RunTutorial& buildTutorial(kv::GameObject& hud);

}  // namespace game
