// What the power-ups look like in the run as the game builds it: the shield bubble around the
// drawn body whatever it does, and the flying runner kept below the HUD's buttons on every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/support/game_session.h"
#include "pickups/BonusManager.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "runner/PlayerMovement.h"

namespace {

struct ScreenGuard {
    ScreenGuard(int width, int height) { kv::Screen::setSize(width, height); }
    ~ScreenGuard() { kv::Screen::setSize(1280, 720); }
};

// The object the character's pose moves: the rig under the runner's turning Dummy.
kv::GameObject* drawnBody(PlayerMovement& runner) {
    kv::GameObject* dummy = runner.Dummy.get();
    if (!dummy) return nullptr;
    for (kv::Transform* child : dummy->transform().children())
        if (child->gameObject().name() == "Model") return &child->gameObject();
    return nullptr;
}

TEST(PowerUpLooks, TheShieldBubbleStaysOnTheDrawnBodyThroughEveryMove) {
    app_test::Game g;
    g.load("Game");
    auto* bonus = g.find<BonusManager>();
    ASSERT_NE(bonus, nullptr);
    PlayerMovement& runner = *bonus->Player->getComponent<PlayerMovement>();
    kv::GameObject* body = drawnBody(runner);
    ASSERT_NE(body, nullptr);
    bonus->shieldcollected();
    kv::GameObject* bubble = bonus->Shield.get();
    ASSERT_TRUE(bubble && bubble->activeInHierarchy());

    struct Move {
        const char* name;
        void (*start)(PlayerMovement&);
        float lift;  // how far the body leaves the runner's place, at least (up or down)
    };
    const Move moves[] = {
        {"jump", [](PlayerMovement& r) { r.Jump(); }, 0.5f},
        {"slide", [](PlayerMovement& r) { r.Slide(); }, 0.0f},
        {"lane change", [](PlayerMovement& r) { r.MoveRight(); }, 0.0f},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        move.start(runner);
        float farthest = 0.0f;
        float worst = 0.0f;
        for (int frame = 0; frame < 66; ++frame) {
            g.frames(1);
            const glm::vec3 centre = body->transform().position();
            farthest = std::max(farthest, std::abs(centre.y - runner.transform().position().y));
            worst = std::max(worst, glm::distance(bubble->transform().position(), centre));
        }
        EXPECT_GE(farthest, move.lift);
        EXPECT_LT(worst, 0.01f) << "the bubble left the body by " << worst;
    }
    EXPECT_TRUE(bubble->activeInHierarchy()) << "the shield lasted through the moves";
}

TEST(PowerUpLooks, TheFlyingRunnerStaysBelowTheHudsButtonsOnEveryShape) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        ScreenGuard screen(shape.width, shape.height);
        app_test::Game g;
        g.load("Game");
        auto* bonus = g.find<BonusManager>();
        ASSERT_NE(bonus, nullptr);
        PlayerMovement& runner = *bonus->Player->getComponent<PlayerMovement>();
        kv::GameObject* body = drawnBody(runner);
        kv::GameObject* pause = g.object("PauseButton");
        ASSERT_TRUE(body && pause);
        bonus->JetpackCollected();
        float highest = 0.0f;
        float topOnScreen = 0.0f;
        // Eight of the jetpack's ten seconds: the climb and the cruise at the top.
        for (int frame = 0; frame < 480; ++frame) {
            g.frames(1);
            ASSERT_TRUE(runner.isAlive);
            highest = std::max(highest, runner.transform().position().y);
            const kv::Camera* camera = kv::Camera::main(g.engine);
            ASSERT_NE(camera, nullptr);
            // The top of the head, a little over the standing body's 1.8.
            const glm::vec3 head =
                camera->worldToScreenPoint(body->transform().position() + glm::vec3(0, 1.9f, 0));
            topOnScreen = std::max(topOnScreen, head.y);
        }
        g.engine.services().get<kv::UiSystem>()->layout();
        const kv::UiRect button = pause->getComponent<kv::RectTransform>()->screenBounds();
        EXPECT_GT(highest, 4.0f) << "over the traffic";
        EXPECT_LT(topOnScreen, button.y)
            << "the head reached " << topOnScreen << " px, the button starts at " << button.y << " px";
    }
}

}  // namespace

TEST(PowerUpLooks, ThePowerBarNamesThePowerUpItCountsDown) {
    app_test::Game g;
    g.load("Game");
    auto* bonus = g.find<BonusManager>();
    ASSERT_NE(bonus, nullptr);
    ASSERT_NE(bonus->BarIcon.get(), nullptr);
    struct Pickup {
        const char* name;
        void (*collect)(BonusManager&);
        kv::SpriteIcon icon;
    };
    // In this order the last one picked names the shared bar, whatever came before.
    const Pickup pickups[] = {
        {"magnet", [](BonusManager& b) { b.MagnetCollected(); }, kv::SpriteIcon::Magnet},
        {"shield", [](BonusManager& b) { b.shieldcollected(); }, kv::SpriteIcon::Shield},
        {"jetpack", [](BonusManager& b) { b.JetpackCollected(); }, kv::SpriteIcon::Rocket},
    };
    for (const Pickup& p : pickups) {
        SCOPED_TRACE(p.name);
        p.collect(*bonus);
        g.frames(1);
        EXPECT_TRUE(bonus->BarIcon->gameObject().activeInHierarchy());
        EXPECT_EQ(bonus->BarIcon->sprite().icon, p.icon);
    }
}
