/*
 * Builds the "Game" scene that the run-flow tests play in, and gives them a few ways to act on it
 * and read it. The constructor installs the device and the widgets and registers the scene
 * builders, but "Game" itself is only built by load(). Each build replaces the objects and writes
 * the new pointers into the public fields, so a pointer copied by a test before a load belongs to
 * the earlier build. Presses go through the widget system by way of tap(), while firstAid() and
 * coins() read the store directly.
 */
#include "runflow/support/run_scene.h"

#include "ads/support/fake_ad_service.h"
#include "pickups/BonusManager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progress/Strings.h"
#include "runflow/Gamesounds.h"
#include "runflow/SoundManagerScript.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "runner/RunnerAnimation.h"
#include "runner/ScoreScript.h"
#include "runner/support/run_world.h"

namespace {

kv::GameObject* hidden(kv::Scene& scene, const char* name, kv::GameObject* parent = nullptr) {
    kv::GameObject* object = scene.createObject(name, parent);
    object->setActive(false);
    return object;
}

}  // namespace

RunScene::RunScene(RunSceneOptions chosen) : options(chosen) {
    device = &engine.services().provide(std::make_unique<kv::Device>());
    widgets = &kv::UiSystem::install(engine);
    engine.registerScene("Empty", [](kv::Scene&) {});
    // The builder runs at load time and reads the options and the store then, so a test can still
    // change either between construction and load().
    engine.registerScene("Game", [this](kv::Scene& scene) {
        ++builds;
        kv::GameObject* floor = scene.createObject("Floor");
        // Each box covers z to z + 96: the first spans -50 to 46, the next 46 to 142, so the floor
        // has no gaps and starts behind the runner.
        for (float z = -50.0f; z < 3950.0f; z += 96.0f) {
            auto* box = scene.createObject("Floor tile", floor)->addComponent<kv::BoxCollider>();
            box->size = {20.0f, 1.0f, 96.0f};
            box->center = {0.0f, -0.5f, z + 48.0f};
        }
        jan = makeRunnerObject(scene, "Jan");
        avni = makeRunnerObject(scene, "Avni");
        // Only a stored 1 picks avni; a missing key or another number gives jan. Both characters
        // are built either way, because the score board, the HUD and the power-up manager are
        // handed both, and the one not chosen is switched off.
        const int chosenCharacter = kv::PrefsStore::of(engine).getInt(Strings().Playerselected, 0);
        (chosenCharacter == 1 ? jan : avni)->setActive(false);
        runner = (chosenCharacter == 1 ? avni : jan)->getComponent<PlayerMovement>();

        kv::GameObject* board = scene.createObject("ScoreBoard");
        board->setTag("ScoreBoard");
        score = board->addComponent<ScoreScript>();
        score->janGameObject = jan;
        score->AvniGameObject = avni;

        kv::GameObject* effects = scene.createObject("GameSound");
        effects->setTag("GameSound");
        sounds = effects->addComponent<kv::AudioSource>();
        sounds->playOnAwake = false;
        effects->addComponent<Gamesounds>();
        kv::GameObject* tunes = scene.createObject("MusicManager");
        tunes->setTag("MusicManager");
        music = tunes->addComponent<kv::AudioSource>();
        music->playOnAwake = false;
        tunes->addComponent<SoundManagerScript>();

        hud = runflow::buildRunHud(scene, jan, avni);
        // Cleared first, so a build without the power-up manager does not keep a pointer into the
        // scene before it.
        bonus = nullptr;
        if (options.bonus) {
            kv::GameObject* holder = scene.createObject("BonusManager");
            holder->setTag("BonusManager");
            bonus = holder->addComponent<BonusManager>();
            bonus->JanGameobject = jan;
            bonus->AvniGameobject = avni;
            janShield = hidden(scene, "Shield", jan);
            bonus->Janshield = janShield;
            bonus->AvniShield = hidden(scene, "Shield", avni);
            bonus->JanMagnetHand = hidden(scene, "MagnetHand", jan);
            bonus->AvniMagnetHand = hidden(scene, "MagnetHand", avni);
            bonus->JanRocket = hidden(scene, "Jetpack", jan);
            bonus->AvniRocket = hidden(scene, "Jetpack", avni);
            bonus->JanFlare = hidden(scene, "Flare", jan);
            bonus->AvniFlare = hidden(scene, "Flare", avni);
            // The bar hangs under the HUD root, so the HUD has to be built before this block.
            kv::GameObject* bar = hidden(scene, "PowerBar", hud.root);
            bar->addComponent<kv::RectTransform>();
            bonus->powerbar = bar;
            bonus->Bar = bar->addComponent<kv::Image>();
            bonus->uimanager = hud.ui;
        }
        // Reached when the scene loads, not while the constructor runs, so the override of a
        // derived scene is the one called.
        buildMore(scene);
    });
    // The service is made in "Empty" and marked to survive loads, so `ads` stays valid across
    // every later load of "Game".
    if (options.adService) {
        engine.loadSceneNow("Empty");
        kv::GameObject* holder = engine.createObject("AdService");
        ads = holder->addComponent<FakeAdService>();
        engine.dontDestroyOnLoad(holder);
    }
}

RunScene::~RunScene() = default;

void RunScene::load() {
    engine.loadSceneNow("Game");
    frames(1);
}

void RunScene::hit() {
    runner->isAlive = false;
}

// The early return covers a null button and one under a switched-off parent. Layout runs before
// the bounds are read, so a panel opened since the last frame is measured where it now stands.
// Press and release follow at the same point with no frame between them; what the click sets off
// over time needs frames() afterwards.
bool RunScene::tap(kv::Button* button) {
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    widgets->layout();
    const glm::vec2 centre = button->gameObject().getComponent<kv::RectTransform>()->screenBounds().center();
    if (widgets->buttonAt(centre) != button) return false;
    widgets->pointerDown(0, centre);
    widgets->pointerUp(0, centre);
    return true;
}

int RunScene::firstAid() const {
    return prefs->getInt(Strings().FirstAid, 100);
}

int RunScene::coins() const {
    return prefs->getInt(Strings().coin, 0);
}

// Looks at the panel's own switch only: a panel left on under a hidden parent still counts as
// shown, though tap() would refuse its buttons.
bool RunScene::shown(kv::GameObject* panel) {
    return panel && panel->activeSelf();
}
