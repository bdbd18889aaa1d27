// The look of the main menu's board of best runs, opened by its trophy button.
#pragma once

namespace kv {
class GameObject;
}

namespace menu_scenes {

// A dimmed layer over `canvas` holding the board; starts hidden. Returns the layer.
kv::GameObject& buildBestRunsPanel(kv::GameObject& canvas);

}  // namespace menu_scenes
