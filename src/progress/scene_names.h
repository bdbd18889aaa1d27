// The names of the game's scenes, as the build list holds them and the scene loads ask for them.
#pragma once

namespace scene_names {

// The scene the launch scene hands over to, by build index: the runner's main menu. The hub's
// back button returns there too.
inline constexpr int kMainMenuBuildIndex = 1;
// Hub where the player picks the runner or the parking puzzle; both modes' Home buttons lead here.
inline constexpr char kModeSelection[] = "ModeSelection";
// Pre-run screen with the character shop and the gadget upgrades.
inline constexpr char kSelectionScene[] = "SelectionScene";
// The endless run.
inline constexpr char kGame[] = "Game";
// The parking puzzle mode.
inline constexpr char kParkingJam[] = "QV_ParkingJam";

// Tool scenes, kept at the end of the build list so the game's build indices never move.
inline constexpr char kSandbox[] = "Sandbox";
inline constexpr char kShowcase[] = "Showcase";
// The pickups that start their power-up on any contact, on a walker that carries its own manager.
inline constexpr char kPickupObjects[] = "PickupObjects";

}  // namespace scene_names
