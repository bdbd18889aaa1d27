// Camera maths and renderer visibility without a window: the runner's traffic depends on these.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/geometry.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/support/render_fixture.h"

namespace kv::test {
namespace {

// Asks renderers and cameras what they would show, using headless engines and no drawing. Tests
// place boxes and cameras through SceneFixture, then compare isVisible, the screen and ray
// conversions, or the per-engine lists with values worked out by hand. Visibility is asked right
// after a change, with no frame in between, so the answers must come from the current transforms,
// flags and screen size. A frame is run only after an object is destroyed.
struct VisibilityCase {
    // Becomes the last part of the test's name, where googletest accepts only letters, digits and
    // underscores and needs each name to be unique.
    const char* name;
    glm::vec3 position;
    bool visible;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// VisibilityCase; without it a failure would print the struct as raw bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class Visibility : public ::testing::TestWithParam<VisibilityCase> {};

// Camera at the origin looking along +Z, fov 60, near 0.3, far 1000, 16:9.
TEST_P(Visibility, FrustumDecides) {
    SceneFixture f;
    f.camera({0, 0, 0});
    MeshRenderer* r = f.box(GetParam().position, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    EXPECT_EQ(r->isVisible(), GetParam().visible);
}

// The boxes are one unit wide, so their nearest edge decides, not their centre. At x = 10.5 the
// box spans 10 to 11 and its inner edge is in view; at 11.5 it starts at 11, beyond the half-width
// of about 10.8 even at its back face (depth 10.5). Likewise the box at z = 0.2 reaches to 0.7,
// past the near plane at 0.3.
INSTANTIATE_TEST_SUITE_P(
    Positions, Visibility,
    ::testing::Values(VisibilityCase{"ahead", {0, 0, 10}, true}, VisibilityCase{"behind", {0, 0, -10}, false},
                      VisibilityCase{"beyond_far_plane", {0, 0, 1002}, false},
                      VisibilityCase{"just_inside_far_plane", {0, 0, 999}, true},
                      // Half-width of the view at depth 10 is 10 * tan(30 deg) * 16/9 = 10.26.
                      VisibilityCase{"right_edge_inside", {10.5f, 0, 10}, true},
                      VisibilityCase{"right_outside", {11.5f, 0, 10}, false},
                      VisibilityCase{"left_outside", {-11.5f, 0, 10}, false},
                      // Half-height at depth 10 is 5.77.
                      VisibilityCase{"above_outside", {0, 7.0f, 10}, false},
                      VisibilityCase{"straddling_the_near_plane", {0, 0, 0.2f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each switch is put back before the next is turned off, so every false answer has a single cause.
TEST(VisibilityRules, NeedAnEnabledCameraAndAnEnabledRenderer) {
    SceneFixture f;
    MeshRenderer* r = f.box({0, 0, 10}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    EXPECT_FALSE(r->isVisible()) << "no camera at all";
    Camera* cam = f.camera({0, 0, 0});
    EXPECT_TRUE(r->isVisible());
    cam->gameObject().setActive(false);
    EXPECT_FALSE(r->isVisible()) << "the only camera is inactive";
    cam->gameObject().setActive(true);
    r->setEnabled(false);
    EXPECT_FALSE(r->isVisible()) << "disabled renderer";
    r->setEnabled(true);
    // A separate switch from setEnabled: the component stays enabled and is still not visible.
    r->enabledForDraw = false;
    EXPECT_FALSE(r->isVisible()) << "hidden renderer";
    r->enabledForDraw = true;
    r->gameObject().setActive(false);
    EXPECT_FALSE(r->isVisible()) << "inactive object";
}

TEST(VisibilityRules, AnyCameraIsEnough) {
    SceneFixture f;
    f.camera({0, 0, 0});
    const glm::vec3 back(0, 0, -100);
    // From z = 50 the box at z = -20 is 70 units ahead, while for the first camera it is behind.
    f.camera({0, 0, 50}, &back);  // looks back along -Z
    EXPECT_TRUE(f.box({0, 0, -20}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}))->isVisible());
}

TEST(VisibilityRules, FollowsTheObjectAndItsScale) {
    SceneFixture f;
    f.camera({0, 0, 0});
    MeshRenderer* r = f.box({0, 0, -5}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    EXPECT_FALSE(r->isVisible());
    // The box is centred at z = -5, so a scale of 12 gives it a half-depth of 6 and carries its
    // front past the near plane at 0.3.
    r->transform().setLocalScale({1, 1, 12});  // reaches from z = -11 to z = 1
    EXPECT_TRUE(r->isVisible());
    r->transform().setLocalScale({1, 1, 1});
    r->transform().setPosition({0, 0, 5});
    EXPECT_TRUE(r->isVisible());
}

TEST(CameraMaths, PlusXIsOnTheRightAndPlusYAtTheTop) {
    SceneFixture f;
    Camera* cam = f.camera({0, 0, 0});
    // Screen points are in pixels with y counted upwards from the bottom; z is the distance ahead
    // of the camera in world units, not a 0 to 1 depth value.
    const glm::vec3 centre = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->worldToScreenPoint({3, 0, 10}).x, 640.0f);
    EXPECT_GT(cam->worldToScreenPoint({0, 3, 10}).y, 360.0f);
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -10}).z, 0.0f) << "behind the camera";
}

TEST(CameraMaths, TurnedCameraStillSeesItsOwnRightOnTheRight) {
    SceneFixture f;
    const glm::vec3 target(10, 0, 0);
    Camera* cam = f.camera({0, 0, 0}, &target);  // looks along +X; its right is -Z
    EXPECT_NEAR(cam->worldToScreenPoint({10, 0, 0}).x, 640.0f, 1e-2f);
    EXPECT_GT(cam->worldToScreenPoint({10, 0, -3}).x, 640.0f);
}

TEST(CameraMaths, ScreenRaysRoundTrip) {
    SceneFixture f;
    const glm::vec3 target(2, 0, 20);
    // Off-centre and looking at a slant, so that a swapped axis or a forgotten camera position
    // can't cancel out as it could for a camera at the origin.
    Camera* cam = f.camera({1, 4, -3}, &target);
    for (const glm::vec3 world : {glm::vec3(0, 0, 10), glm::vec3(-4, 2, 30), glm::vec3(5, -1, 7)}) {
        const glm::vec3 screen = cam->worldToScreenPoint(world);
        const Ray ray = cam->screenPointToRay(glm::vec2(screen));
        // The world point lies on the ray.
        const glm::vec3 toPoint = world - ray.origin;
        // The dot product is a distance along the ray only if direction has unit length; what is
        // left after subtracting that part is the point's offset from the ray.
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f);
        // And screenToWorldPoint at the reported depth finds it again.
        const glm::vec3 back = cam->screenToWorldPoint(screen);
        EXPECT_LT(glm::length(back - world), 1e-3f);
    }
}

TEST(CameraMaths, RayPicksTheBoxUnderThePixel) {
    SceneFixture f;
    Camera* cam = f.camera({0, 0, 0});
    MeshRenderer* left = f.box({-3, 0, 10}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    MeshRenderer* right = f.box({3, 0, 10}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    // The ray passes through (3, 0, 10), so it meets the right box's front face (z = 9.5) at x =
    // 2.85, within its 2.5 to 3.5. A miss is reported as a negative number, which is what the left
    // box must give.
    const Ray ray = cam->screenPointToRay(glm::vec2(cam->worldToScreenPoint({3, 0, 10})));
    EXPECT_GT(intersectRay(ray, right->bounds()), 0.0f);
    EXPECT_LT(intersectRay(ray, left->bounds()), 0.0f);
}

TEST(CameraMaths, MainPrefersTheTaggedCamera) {
    SceneFixture f;
    EXPECT_EQ(Camera::main(f.engine), nullptr);
    Camera* first = f.camera({0, 0, 0});
    EXPECT_EQ(Camera::main(f.engine), first);
    // Same place and created later, so only the tag can put it ahead of the first camera.
    Camera* tagged = f.camera({0, 0, 0});
    tagged->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(f.engine), tagged);
    f.engine.destroy(&tagged->gameObject());
    // The check waits for a frame after destroy; main must then fall back to the untagged camera.
    f.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(Camera::main(f.engine), first);
}

// Two engines in one process (a test's second run, a tool's preview) keep their cameras, lights,
// renderers and look apart: a camera of one never makes the other's traffic visible.
TEST(PerEngineRegistry, TwoEnginesNeverSeeEachOthersObjects) {
    // Both are alive at once, so state kept per process instead of per engine would show up in the
    // other's lists.
    SceneFixture a, b;
    Camera* camA = a.camera({0, 0, 0});
    MeshRenderer* inViewOfA = a.box({0, 0, 10}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    // b's box stands where a's camera looks, but b has no camera of its own yet.
    MeshRenderer* inB = b.box({0, 0, 10}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    Light* lightA = a.object("Sun")->addComponent<Light>();
    EXPECT_TRUE(inViewOfA->isVisible());
    EXPECT_FALSE(inB->isVisible());
    EXPECT_EQ(Camera::main(b.engine), nullptr);
    EXPECT_EQ(Camera::main(a.engine), camA);
    EXPECT_EQ(Camera::allCameras(b.engine).size(), 0u);
    EXPECT_EQ(Light::allLights(a.engine), std::vector<Light*>{lightA});
    EXPECT_TRUE(Light::allLights(b.engine).empty());
    EXPECT_EQ(MeshRenderer::allRenderers(a.engine), std::vector<MeshRenderer*>{inViewOfA});
    EXPECT_EQ(MeshRenderer::allRenderers(b.engine), std::vector<MeshRenderer*>{inB});

    RenderSettings::of(a.engine).fog = true;
    RenderSettings::of(a.engine).ambientLight = {0.1f, 0.2f, 0.3f};
    EXPECT_FALSE(RenderSettings::of(b.engine).fog);
    // Compared with a freshly built RenderSettings: b must still have the defaults, whatever was
    // set on a.
    EXPECT_EQ(RenderSettings::of(b.engine).ambientLight, RenderSettings{}.ambientLight);

    Camera* camB = b.camera({0, 0, 0});
    EXPECT_TRUE(inB->isVisible());
    // Removing a's only camera while b has one shows that the remaining camera counts for its own
    // engine alone.
    a.engine.destroy(&camA->gameObject());
    a.engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(inViewOfA->isVisible()) << "b's camera does not look into a";
    EXPECT_TRUE(inB->isVisible());
    EXPECT_EQ(Camera::main(b.engine), camB);
    RenderSettings::reset(a.engine);
    EXPECT_FALSE(RenderSettings::of(a.engine).fog);
}

TEST(CameraMaths, AspectFollowsTheScreen) {
    SceneFixture f;
    Camera* cam = f.camera({0, 0, 0});
    // The box spans x = 7.5 to 8.5. At its back face the view's half-width is about 10.8 in
    // landscape, but only about 3.4 at 720x1280, since the vertical angle stays the same and the
    // width follows the aspect.
    MeshRenderer* r = f.box({8, 0, 10}, {1, 1, 1}, makeMaterial({1, 1, 1, 1}));
    EXPECT_TRUE(r->isVisible());
    Screen::setSize(720, 1280);  // portrait: the view narrows
    EXPECT_FALSE(r->isVisible());
    EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 10}).x, 360.0f, 1e-3f);
    // Screen is shared by the whole process, not owned by the fixture, so the size is put back.
    Screen::setSize(1280, 720);
}

}  // namespace
}  // namespace kv::test
