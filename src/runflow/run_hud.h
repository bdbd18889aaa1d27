// The run's HUD as scene data: one canvas tagged "uiManager" holding the pause button, the pause,
// settings, exit, countdown, revive and game-over panels, the HUD components, and their wiring.
#pragma once

#include <nlohmann/json.hpp>

namespace kv {
class Button;
class Canvas;
class Engine;
class GameObject;
class Scene;
class Text;
}  // namespace kv
class uiManager;
class gameoverUIManager;

namespace runflow {

// What the builder made, for the scene to wire further (the revive panel's video button) and for tests.
struct RunHud {
    kv::GameObject* root = nullptr;  // the canvas object, tagged "uiManager"
    kv::Canvas* canvas = nullptr;
    uiManager* ui = nullptr;
    gameoverUIManager* gameover = nullptr;

    kv::Button* pause = nullptr;
    // Pause panel.
    kv::Button* resume = nullptr;
    kv::Button* pauseHome = nullptr;
    kv::Button* pauseReplay = nullptr;
    kv::Button* settings = nullptr;
    // Settings panel.
    kv::Button* settingsClose = nullptr;
    // Exit panel.
    kv::Button* exitQuit = nullptr;
    kv::Button* exitResume = nullptr;
    // Revive panel: first aid (the power-up manager's revive), video (bound by the offer panels'
    // builder) and decline.
    kv::Button* reviveFirstAid = nullptr;
    kv::Button* reviveVideo = nullptr;
    kv::Button* reviveNoThanks = nullptr;
    // Game-over panel.
    kv::Button* gameOverHome = nullptr;
    kv::Button* gameOverReplay = nullptr;
};

// Builds the HUD into `scene` for the two characters (either may be null), inside the scene's
// build so the fields are set before the components wake. The canvas draws above a plain canvas
// (sorting order 10) and keeps a 720-unit height on every landscape screen.
RunHud buildRunHud(kv::Scene& scene, kv::GameObject* jan, kv::GameObject* avni);

// The run flow's fields of the headless summary: "state" (running, down, revive, gameover,
// paused), "revives", "high_score" and "first_aid". Adds nothing when no HUD lives.
void fillSummary(kv::Engine& engine, nlohmann::json& summary);

// The state word of the summary for the live HUD; "" when there is none.
const char* runState(kv::Engine& engine);

}  // namespace runflow
