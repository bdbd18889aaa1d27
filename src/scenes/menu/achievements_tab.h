// The look of the shop's Achievements tab: a grid of cards under the tabs.
#pragma once

namespace kv {
class GameObject;
}
class AchievementsPanel;

namespace menu_scenes {

// Fills `layer` (the tab's full-screen layer) with the cards and the panel that drives them.
AchievementsPanel& buildAchievementsTab(kv::GameObject& layer);

}  // namespace menu_scenes
