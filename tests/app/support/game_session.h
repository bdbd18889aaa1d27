// A headless game as the binary sets it up, with every scene registered, for tests that walk the
// scenes through the input path like a player.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "app/options.h"
#include "app/services_setup.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/scene_journal.h"
#include "scenes/scene_registry.h"

namespace app_test {

inline constexpr double kFrame = 1.0 / 60.0;

// A store file of its own under the build's test folder, removed first.
std::string freshPrefsPath();
// A point of the screen by its fractions of the width and height.
glm::vec2 screenAt(float fx, float fy);

// One engine as the binary sets it up (headless), with every scene registered.
struct Game {
    // hubOnly: a build list with only the hub and the pre-run screen, as before a mode existed.
    explicit Game(bool hubOnly = false) : engine({.headless = true, .seed = 1}) {
        kv::app::Options options;
        options.headless = true;
        options.prefsPath = freshPrefsPath();
        std::string error;
        EXPECT_TRUE(kv::app::installServices(engine, options, error)) << error;
        // The shipped levels, as the binary finds its data folder.
        engine.resources().setDataDir(KESTROVA_SOURCE_DATA);
        if (hubOnly) {
            engine.registerScene("ModeSelection", menu_scenes::buildModeSelection);
            engine.registerScene("SelectionScene", menu_scenes::buildSelectionScene);
            scenes::SceneJournal::install(engine);
        } else {
            scenes::registerAll(engine);
        }
    }
    kv::PrefsStore& prefs() { return kv::PrefsStore::of(engine); }
    void load(const char* scene) {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    std::string scene() const { return engine.activeScene() ? engine.activeScene()->name() : ""; }
    template <typename T>
    T* find() {
        return engine.findObjectOfType<T>(true);
    }
    kv::GameObject* object(std::string_view name, std::string_view parent = {}) {
        kv::GameObject* found = nullptr;
        engine.forEachObject([&](kv::GameObject& o) {
            if (found || o.name() != name) return;
            const kv::Transform* up = o.transform().parent();
            if (!parent.empty() && (!up || up->gameObject().name() != parent)) return;
            found = &o;
        });
        return found;
    }
    // A finger down and up on the middle of the named button, through the input layer: false when
    // the button is hidden or something else lies over it.
    bool tap(std::string_view name, std::string_view parent = {}) {
        kv::GameObject* o = object(name, parent);
        kv::UiSystem* ui = engine.services().get<kv::UiSystem>();
        if (!o || !ui || !o->activeInHierarchy()) return false;
        ui->layout();
        const glm::vec2 at = o->getComponent<kv::RectTransform>()->screenBounds().center();
        if (ui->buttonAt(at) != o->getComponent<kv::Button>()) return false;
        kv::InputSystem::of(engine).script().tap(at);
        frames(3);
        return true;
    }
    void drag(glm::vec2 from, glm::vec2 to) {
        kv::InputSystem::of(engine).script().drag(from, to, 20);
        frames(24);
    }
    std::vector<std::string> entered() const {
        std::vector<std::string> names;
        for (const auto& e : scenes::SceneJournal::of(const_cast<kv::Engine&>(engine))->entries())
            names.push_back(e.name);
        return names;
    }
    static bool shown(kv::GameObject* o) { return o && o->activeInHierarchy(); }

    kv::Engine engine;
};

}  // namespace app_test
