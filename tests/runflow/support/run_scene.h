// A small "Game" scene for the run-flow tests: floor, both characters, score board, game sounds,
// music, power-up manager and the HUD, with a device, widgets and (optionally) a local ad service
// that outlives scene loads. Scene tests build more into it (the rewarded offers: OfferScene).
#pragma once

#include "runflow/run_hud.h"
#include "runner/support/run_world.h"

class BonusManager;
class FakeAdService;
class PlayerMovement;
class ScoreScript;
namespace kv {
class AudioSource;
class Button;
class Device;
class GameObject;
class UiSystem;
}  // namespace kv

struct RunSceneOptions {
    bool adService = false;  // a FakeAdService in the persistent scene
    bool bonus = true;       // the power-up manager
};

struct RunScene : RunWorld {
    explicit RunScene(RunSceneOptions options = {});
    virtual ~RunScene();

    RunSceneOptions options;
    kv::Device* device = nullptr;
    kv::UiSystem* widgets = nullptr;
    FakeAdService* ads = nullptr;

    // Parts of the scene loaded last (set again by every build of "Game").
    runflow::RunHud hud;
    PlayerMovement* runner = nullptr;
    ScoreScript* score = nullptr;
    BonusManager* bonus = nullptr;
    kv::GameObject* jan = nullptr;
    kv::GameObject* avni = nullptr;
    kv::GameObject* janShield = nullptr;
    kv::AudioSource* sounds = nullptr;
    kv::AudioSource* music = nullptr;
    int builds = 0;

    // Loads "Game" now and runs one frame, so every component has started.
    void load();
    // What a hit does to the runner's flags.
    void hit();
    // Presses and releases the pointer on the middle of the button, as a finger would; false when
    // something else (another widget, a hidden panel) takes the press there.
    bool tap(kv::Button* button);
    int firstAid() const;
    int coins() const;
    static bool shown(kv::GameObject* panel);
    static bool shown(const kv::Ref<kv::GameObject>& panel) { return shown(panel.get()); }

  protected:
    // Called at the end of every build of "Game", with the run's parts in place.
    virtual void buildMore(kv::Scene&) {}
};
