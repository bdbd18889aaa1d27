// The build list: the order here gives each scene its build index.
#include "scenes/scene_registry.h"

#include "ads/AdmobAdsManager.h"
#include "goals/achievements.h"
#include "goals/daily.h"
#include "goals/parking_rewards.h"
#include "menus/GadgetManager.h"
#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"
#include "progress/chosen_character.h"
#include "progress/gadget_seconds.h"
#include "progress/scene_names.h"
#include "scenes/game/game_scene.h"
#include "scenes/game/run_summary.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/parking/level_source.h"
#include "scenes/parking/parking_jam_scene.h"
#include "scenes/parking/parking_sandbox.h"
#include "scenes/pickup_objects_scene.h"
#include "scenes/sandbox_scene.h"
#include "scenes/scene_journal.h"
#include "scenes/showcase_scene.h"

namespace scenes {

namespace {
// The run scene leaves the power-up manager's own durations as they are.
constexpr int kPowerUpDefaultSeconds = 10;
}  // namespace

namespace {
struct Listed {
    const char* name;
    void (*build)(kv::Scene&);
};
// Build index 0 is the launch scene and 1 the main menu it hands over to. Tool scenes stay at the
// end of the list, so the game's build indices do not move.
const Listed kBuildList[] = {
    {menu_scenes::kLaunch, menu_scenes::buildLaunch},
    {menu_scenes::kMainMenu, menu_scenes::buildMainMenu},
    {scene_names::kModeSelection, menu_scenes::buildModeSelection},
    {scene_names::kSelectionScene, menu_scenes::buildSelectionScene},
    {scene_names::kGame, game::buildGameScene},
    {scene_names::kParkingJam, parking_scene::buildParkingJam},
    {scene_names::kSandbox, buildSandbox},
    {scene_names::kShowcase, buildShowcase},
    {scene_names::kPickupObjects, buildPickupObjects},
    {parking_scene::kSandboxScene, parking_scene::buildParkingSandbox},
};
}  // namespace

void registerAll(kv::Engine& engine) {
    for (const Listed& scene : kBuildList) engine.registerScene(scene.name, scene.build);
    SceneJournal::install(engine);
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const Listed& scene : kBuildList) names.emplace_back(scene.name);
    return names;
}

const char* launchSceneName() {
    return menu_scenes::kLaunch;
}

bool checkSceneData(kv::Engine& engine, std::string_view scene, std::string& error) {
    if (scene == parking_scene::kSandboxScene) {
        parking::LevelRead read =
            parking_scene::readLevelResource(engine.resources(), parking_scene::kSandboxLevel);
        error = read.error;
        return static_cast<bool>(read);
    }
    return true;
}

void fillSummary(kv::Engine& engine, nlohmann::json& summary) {
    nlohmann::json entered = nlohmann::json::array();
    if (const SceneJournal* journal = SceneJournal::of(engine))
        for (const SceneJournal::Entry& e : journal->entries())
            entered.push_back({{"name", e.name}, {"frame", e.frame}});
    summary["scenes"] = entered;
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine);
    // The character the game plays, as the one reader of "Player" sees the stored value.
    summary["player"] = progress::chosenCharacter(engine);
    summary["gadgets"] = {{"magnet", prefs.getInt(GadgetManager::kMagnetLevelKey, 0)},
                          {"jetpack", prefs.getInt(GadgetManager::kJetpackLevelKey, 0)},
                          {"shield", prefs.getInt(GadgetManager::kShieldLevelKey, 0)}};
    // What the next pickup of each lasts: the stored duration, or the power-up manager's own.
    using progress::Gadget;
    summary["powerup_seconds"] = {
        {"magnet", progress::storedGadgetSeconds(engine, Gadget::Magnet, kPowerUpDefaultSeconds)},
        {"jetpack", progress::storedGadgetSeconds(engine, Gadget::Jetpack, kPowerUpDefaultSeconds)},
        {"shield", progress::storedGadgetSeconds(engine, Gadget::Shield, kPowerUpDefaultSeconds)}};
    const goals::AchievementTotals reached = goals::achievementTotals(prefs);
    summary["achievements"] = {{"reached", reached.reached}, {"claimed", reached.claimed}};
    const std::string day = goals::today(engine);
    summary["daily"] = {
        {"date", day}, {"seed", goals::todaysSeed(engine)}, {"best", goals::dailyBest(prefs, day)}};
    summary["parking_coins"] = goals::parkingTotals(prefs).coins;
    game::fillRunSummary(engine, summary);
    parking_scene::fillParkingSummary(engine, summary);
    const AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    summary["ads"] = ads ? ads->summary() : AdmobAdsManager::absentSummary();
    if (const auto* consent = kv::consent::ConsentService::of(engine))
        summary["consent"] = kv::consent::statusName(consent->consentStatus());
}

}  // namespace scenes
