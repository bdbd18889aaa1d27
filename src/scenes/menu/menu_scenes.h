// The scenes around the run: the launch scene with the privacy notice, the consent exchange and the
// splash (build index 0), the main menu (build index 1), the
// hub "ModeSelection" and the pre-run screen "SelectionScene".
#pragma once

namespace kv {
class Scene;
}

namespace menu_scenes {

inline constexpr char kLaunch[] = "Launch";
inline constexpr char kMainMenu[] = "MainMenu";

// Configured addresses: the game's store page, the maker's page, the other game's store page and
// the feedback mailbox. The other game is one of our own making, named on the hub's button.
inline constexpr char kStorePageUrl[] = "https://kestrova.example/store/kestrova";
inline constexpr char kDeveloperPageUrl[] = "https://kestrova.example/store/developer";
inline constexpr char kOtherGameName[] = "Pedalwick";
inline constexpr char kOtherGameUrl[] = "https://kestrova.example/store/pedalwick";
inline constexpr char kFeedbackAddress[] = "feedback@kestrova.example";
// The privacy policy the launch notice links to, the identifier the game reports, and the hashed id of
// the development phone on which the consent service's debug geography applies.
inline constexpr char kPrivacyPolicyUrl[] = "https://kestrova.example/privacy";
inline constexpr char kGameId[] = "kestrova-android-1";
inline constexpr char kTestDeviceHashedId[] = "3F2A7C9E1B6D4058A1C3E5F709B2D4E6";
// The menu's first-aid count for a store that never had one: the revive's own default.
inline constexpr int kStartFirstAid = 100;

void buildLaunch(kv::Scene& scene);
void buildMainMenu(kv::Scene& scene);
void buildModeSelection(kv::Scene& scene);
void buildSelectionScene(kv::Scene& scene);

// What the main menu and the pre-run screen stand in front of: a corner of the run's street (as
// the game is), or the plain sky and field they had before it, kept so the render benchmark can
// set the two side by side.
enum class Backdrop { Street, Plain };
void buildMainMenuOn(kv::Scene& scene, Backdrop backdrop);
void buildSelectionSceneOn(kv::Scene& scene, Backdrop backdrop);

}  // namespace menu_scenes
