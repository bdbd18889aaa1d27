// The hub's daily choices: the day's run and the day's puzzle, each above its mode's card with the
// day's best. Through the same flow as the cards.
#pragma once

namespace kv {
class GameObject;
}
class scenemangers;

namespace menu_scenes {

// Adds the button to the hub `canvas`, and clears the daily choice: the ordinary cards play ordinary runs.
void addDailyButtons(kv::GameObject& canvas, scenemangers& hub);

}  // namespace menu_scenes
