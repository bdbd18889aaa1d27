// The main menu and the pre-run screen stand in front of a corner of the run's own street: the
// very meshes the run draws, the stored character idling on it (not while the shop's carousel
// shows the characters), and a rickshaw coming down the street unless the player chose calm motion.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/support/game_session.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "scenes/game/game_art.h"
#include "scenes/game/track_layout.h"

namespace {

using app_test::Game;

struct Scene {
    const char* name;
    const char* scene;
};
const Scene kScenes[] = {{"main menu", "MainMenu"}, {"pre-run screen", "SelectionScene"}};

std::set<const kv::Mesh*> drawnMeshes(Game& g) {
    std::set<const kv::Mesh*> meshes;
    g.engine.forEachObject([&](kv::GameObject& o) {
        if (auto* r = o.getComponent<kv::MeshRenderer>(); r && o.activeInHierarchy() && r->sharedMesh)
            meshes.insert(r->sharedMesh.get());
    });
    return meshes;
}

TEST(MenuBackdrop, IsTheRunsOwnStreetWithTheStoredCharacterOnIt) {
    for (const Scene& s : kScenes) {
        SCOPED_TRACE(s.name);
        Game g;
        g.prefs().setInt("Player", 1);
        g.load(s.scene);
        if (std::string(s.scene) == "SelectionScene") {
            g.seconds(1.0f);
            EXPECT_FALSE(Game::shown(g.object("Avni", "Runners")))
                << "the carousel shows her while the shop is open";
            ASSERT_TRUE(g.tap("Close", "TopBar"));
        }
        g.seconds(1.0f);
        const std::set<const kv::Mesh*> meshes = drawnMeshes(g);
        // Made by the run's art functions, once per engine: the same objects the run will draw.
        EXPECT_TRUE(meshes.count(game::beginnerTileArt(g.engine).mesh.get())) << "the run's first tile";
        EXPECT_TRUE(meshes.count(game::tileArt(g.engine, game::Environment::Houses, 0).mesh.get()));
        EXPECT_TRUE(meshes.count(
            game::pieceArt(g.engine, game::Piece::Rickshaw, game::Environment::Houses).mesh.get()));
        EXPECT_TRUE(Game::shown(g.object("Avni", "Runners")));
        EXPECT_FALSE(Game::shown(g.object("Jan", "Runners")));
    }
}

TEST(MenuBackdrop, TheCharacterStandsInViewAtEveryPhoneShape) {
    const glm::ivec2 shapes[] = {{1280, 720}, {2340, 1080}, {1600, 720}, {1024, 768}};
    for (const glm::ivec2 shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
        Game g;
        kv::Screen::setSize(shape.x, shape.y);
        g.load("MainMenu");
        g.frames(2);
        const kv::Camera* camera = kv::Camera::main(g.engine);
        kv::GameObject* jan = g.object("Jan", "Runners");
        ASSERT_TRUE(camera && Game::shown(jan));
        // Feet and head, a little inside the screen's edge.
        for (const float up : {0.0f, 1.8f}) {
            const glm::vec3 at =
                camera->worldToScreenPoint(jan->transform().position() + glm::vec3(0, up, 0));
            EXPECT_GT(at.z, 0.0f);
            EXPECT_GT(at.x, 0.05f * shape.x);
            EXPECT_LT(at.x, 0.95f * shape.x);
            EXPECT_GT(at.y, 0.0f);
            EXPECT_LT(at.y, 1.0f * shape.y);
        }
        kv::Screen::setSize(1280, 720);
    }
}

TEST(MenuBackdrop, ARickshawComesDownTheStreetAndRoundAgainUnlessMotionIsCalm) {
    for (const bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "calm" : "full motion");
        Game g;
        g.prefs().setInt("ReducedMotion", calm ? 1 : 0);
        g.load("MainMenu");
        kv::GameObject* rickshaw = g.object("Rickshaw");
        ASSERT_NE(rickshaw, nullptr);
        const float first = rickshaw->transform().position().z;
        g.seconds(2.0f);
        const float later = rickshaw->transform().position().z;
        if (calm) {
            EXPECT_FLOAT_EQ(later, first) << "parked";
            continue;
        }
        EXPECT_LT(later, first - 10.0f) << "it drives toward the camera";
        // Past the camera it starts again far down the street, and keeps coming.
        bool cameRound = false;
        float z = later;
        for (int i = 0; i < 60 * 40 && !cameRound; ++i) {
            g.frames(1);
            const float next = rickshaw->transform().position().z;
            cameRound = next > z + 50.0f;
            z = next;
        }
        EXPECT_TRUE(cameRound);
        // Calm chosen in the menu's settings parks it at once; Full sends it on again.
        ASSERT_TRUE(g.tap("Settings"));
        ASSERT_TRUE(g.tap("Motion Calm"));
        const float parked = rickshaw->transform().position().z;
        g.seconds(1.0f);
        EXPECT_FLOAT_EQ(rickshaw->transform().position().z, parked);
        ASSERT_TRUE(g.tap("Motion Full"));
        g.seconds(1.0f);
        EXPECT_LT(rickshaw->transform().position().z, parked - 3.0f);
    }
}

}  // namespace
