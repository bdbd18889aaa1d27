// The parking lot is framed for the screen it is shown on: at every phone shape and for every size
// of lot the shipped levels use, the lot, its ring road and its bays stay on the screen, and no
// button or panel of the in-game screen stands on any of them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/support/game_session.h"
#include "app/support/phone_shapes.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "scenes/parking/parking_level.h"

namespace {

using app_test::Game;
using app_test::kPhoneShapes;
using app_test::ScreenGuard;
using app_test::Shape;
using L = parking_scene::LotLayout;

struct Lot {
    int level;  // the first shipped level (from 0) of this size
    int width, height;
};
const Lot kLots[] = {{0, 4, 4}, {2, 5, 4}, {5, 6, 5}, {12, 7, 6}, {19, 8, 7}, {41, 9, 8}, {60, 10, 9}};

// Points of the ground the player plays on: the lot and its ring road as a grid, and each bay.
std::vector<glm::vec3> groundPoints(const Lot& lot) {
    L l;
    l.width = lot.width;
    l.height = lot.height;
    std::vector<glm::vec3> points;
    const float rx = l.roadX() + L::kRoad * 0.5f, rz = l.roadZ() + L::kRoad * 0.5f;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j)
            points.push_back({-rx + 2.0f * rx * static_cast<float>(i) / kSteps, 0.0f,
                              -rz + 2.0f * rz * static_cast<float>(j) / kSteps});
    const float bayEnd = L::kBayLength * 0.5f, bayHalf = L::kBayWidth * 0.5f;
    for (float s : {-1.0f, 1.0f}) {
        for (float along = -bayEnd; along <= bayEnd; along += 0.5f) {
            for (float across : {-bayHalf, 0.0f, bayHalf}) {
                points.push_back({across, 0.0f, s * (l.bayZ() + along)});
                points.push_back({s * (l.bayX() + along), 0.0f, across});
            }
        }
    }
    return points;
}

TEST(ParkingFraming, NoButtonStandsOnTheLotAndTheLotStaysOnScreen) {
    for (const Shape shape : kPhoneShapes) {
        for (const Lot& lot : kLots) {
            SCOPED_TRACE(std::to_string(lot.width) + "x" + std::to_string(lot.height) + " lot at " +
                         std::to_string(shape.width) + "x" + std::to_string(shape.height));
            Game g;
            g.prefs().setInt("ParkingJamlevel", lot.level);
            g.prefs().setInt("TutorialShown", 1);
            ScreenGuard guard(g, shape);
            g.load("QV_ParkingJam");
            g.seconds(11.0f);  // past the mode's loading overlay
            ASSERT_TRUE(g.tap("Play"));
            g.seconds(1.0f);
            const kv::Camera* camera = kv::Camera::main(g.engine);
            ASSERT_NE(camera, nullptr);
            std::vector<std::pair<std::string, kv::UiRect>> widgets;
            kv::GameObject* hud = g.object("InGameScreen");
            ASSERT_TRUE(Game::shown(hud));
            g.engine.services().get<kv::UiSystem>()->layout();
            g.engine.forEachObject([&](kv::GameObject& o) {
                if (!o.activeInHierarchy() || &o == hud) return;
                const bool onHud = o.transform().parent() == &hud->transform() || o.name() == "Level badge";
                if (auto* rt = o.getComponent<kv::RectTransform>(); rt && onHud)
                    widgets.emplace_back(o.name(), rt->screenBounds());
            });
            ASSERT_GE(widgets.size(), 4u) << "pause, restart, hint, the level badge";
            int offScreen = 0;
            std::map<std::string, int> under;  // points of the ground under each widget
            for (const glm::vec3& p : groundPoints(lot)) {
                const glm::vec3 s = camera->worldToScreenPoint(p);
                if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > shape.width || s.y > shape.height)
                    ++offScreen;
                for (const auto& [name, r] : widgets)
                    if (r.contains({s.x, s.y})) ++under[name];
            }
            EXPECT_EQ(offScreen, 0) << "points of the lot off the screen";
            for (const auto& [name, count] : under)
                ADD_FAILURE() << name << " stands on " << count << " points of the lot";
        }
    }
}

}  // namespace
