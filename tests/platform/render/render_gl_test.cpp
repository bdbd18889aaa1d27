// Pictures of small fixed scenes read back from GL: colours at known pixels, depth, culling,
// blending, fog, light, instancing and draw-call counts. Skipped without a display.
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/log/log.h"
#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/support/render_fixture.h"

namespace kv::test {
namespace {

// An expected colour in levels from 0 to 255 per channel.
struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(const Pixels& image, glm::vec2 screen, Rgb want, int tolerance = 2) {
    // Screen points have y up; the picture's rows run down.
    const int x = static_cast<int>(screen.x), y = image.height - 1 - static_cast<int>(screen.y);
    // In a picture 720 rows high, a screen y of 360 reads row 720 - 1 - 360 = 359.
    const Pixels::Rgba got = image.at(x, y);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // Returned as a result and not raised here, so that EXPECT_TRUE fails on the calling test's
    // line and still prints the pixel with both colours.
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g) << "," << int(got.b)
           << ", expected " << want.r << "," << want.g << "," << want.b;
}

// Each test places objects in scene_, calls draw() and compares pixels of the picture with near(),
// using pixel() to find where a world point should appear. The camera stands at the origin looking
// along +Z over a blue background, so blue at a point means that nothing was drawn there.
class RenderGl : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = testWindow(why_);
        // Skipping here returns before the camera is made and keeps the test body from running, so
        // the bodies may use window_ and camera_ without checking them.
        if (!window_) GTEST_SKIP() << "no display: " << why_;
        camera_ = scene_.camera({0, 0, 0});
        camera_->backgroundColor = {0, 0, 1, 1};
    }

    // Draws one frame and reads it back at once. The numbers in renderer_.stats() afterwards
    // belong to this frame.
    Pixels draw() {
        renderer_.drawFrame(scene_.engine);
        return readFramebuffer(window_->width(), window_->height());
    }
    // Makes a new mesh on every call; a test that wants instancing has to share one mesh itself.
    // Unrotated, the quad faces -Z, towards the camera.
    MeshRenderer* quad(const glm::vec3& at, float size, const MaterialPtr& m) {
        return scene_.object("Quad", at)
            ->addComponent<MeshRenderer>(makeMesh(primitives::quad(size, size)), m);
    }
    // Gives screen coordinates with y up, which is what near() expects, and drops the depth.
    glm::vec2 pixel(const glm::vec3& world) const { return glm::vec2(camera_->worldToScreenPoint(world)); }

    std::string why_;
    // Borrowed from testWindow(); the fixture does not delete it.
    Window* window_ = nullptr;
    SceneFixture scene_{true};
    // Declared after scene_, so it is destroyed first, while the engine it drew still exists.
    RenderSystem renderer_;
    Camera* camera_ = nullptr;
};

TEST_F(RenderGl, FlatColoursLandWhereTheCameraSaysAndPlusXIsRight) {
    quad({-3, 0, 10}, 2, makeMaterial({1, 0, 0, 1}, Shader::Unlit));
    quad({3, 0, 10}, 2, makeMaterial({0, 1, 0, 1}, Shader::Unlit));
    quad({0, 2.5f, 10}, 1, makeMaterial({1, 1, 0, 1}, Shader::Unlit));
    const Pixels image = draw();
    // The fixed points below, such as (640, 360) for the middle, hold only at this window size.
    ASSERT_EQ(image.width, 1280);
    EXPECT_TRUE(near(image, pixel({-3, 0, 10}), {255, 0, 0}));
    EXPECT_TRUE(near(image, pixel({3, 0, 10}), {0, 255, 0}));
    EXPECT_TRUE(near(image, pixel({0, 2.5f, 10}), {255, 255, 0}));
    // The colour checks find their pixels through the camera itself, so they would still agree if
    // camera and picture were mirrored together. Comparing with the middle of the screen rules
    // that out.
    EXPECT_GT(pixel({3, 0, 10}).x, 640.0f);
    EXPECT_GT(pixel({0, 2.5f, 10}).y, 360.0f);
    EXPECT_TRUE(near(image, {10, 10}, {0, 0, 255})) << "background";
    EXPECT_TRUE(near(image, {640, 360}, {0, 0, 255})) << "between the quads";
}

TEST_F(RenderGl, NearerSurfacesHideFartherOnesWhateverTheOrder) {
    // Added in the order middle, nearest, farthest, so that neither drawing in order of creation
    // nor in its reverse gives the right picture by luck.
    quad({0, 0, 20}, 4, makeMaterial({0, 1, 0, 1}, Shader::Unlit));
    quad({0, 0, 10}, 1, makeMaterial({1, 0, 0, 1}, Shader::Unlit));
    quad({0, 0, 30}, 8, makeMaterial({1, 1, 1, 1}, Shader::Unlit));
    const Pixels image = draw();
    EXPECT_TRUE(near(image, pixel({0, 0, 10}), {255, 0, 0}));
    // The red quad reaches 0.5 sideways at depth 10, which hides 1.0 at depth 20, so 1.5 shows
    // green. Green reaches 2 there and hides 3 at depth 30, so 3.5 shows white.
    EXPECT_TRUE(near(image, pixel({1.5f, 0, 20}), {0, 255, 0}));
    EXPECT_TRUE(near(image, pixel({3.5f, 0, 30}), {255, 255, 255}));
}

TEST_F(RenderGl, BackFacesAreCulledUnlessDoubleSided) {
    MeshRenderer* away = quad({-2, 0, 10}, 2, makeMaterial({1, 0, 0, 1}, Shader::Unlit));
    away->transform().setEulerAngles({0, 180, 0});  // now faces +Z, away from the camera
    const MaterialPtr twoSided = makeMaterial({0, 1, 0, 1}, Shader::Unlit);
    twoSided->setDoubleSided(true);
    quad({2, 0, 10}, 2, twoSided)->transform().setEulerAngles({0, 180, 0});
    const Pixels image = draw();
    // The background shows through where the turned quad stands, because its back face was
    // dropped.
    EXPECT_TRUE(near(image, pixel({-2, 0, 10}), {0, 0, 255}));
    EXPECT_TRUE(near(image, pixel({2, 0, 10}), {0, 255, 0}));
}

TEST_F(RenderGl, DirectionalLightAndAmbientShadeLitSurfaces) {
    RenderSettings::of(scene_.engine).ambientLight = {0.2f, 0.2f, 0.2f};
    GameObject* sun = scene_.object("Sun");
    sun->transform().setEulerAngles({0, 0, 0});  // shines along +Z, onto faces that look at -Z
    Light* light = sun->addComponent<Light>();
    light->color = {1, 1, 1};
    // Half intensity keeps the brightest sum at 0.7, below 1, so clamping cannot hide an error in
    // the addition.
    light->intensity = 0.5f;
    scene_.box({-2, 0, 10}, {1.5f, 1.5f, 1.5f}, makeMaterial({1, 1, 1, 1}, Shader::Lit));
    // A card turned so that the light falls on it at 60 degrees: cos 60 = 0.5.
    quad({2, 0, 10}, 2, makeMaterial({1, 1, 1, 1}, Shader::Lit))->transform().setEulerAngles({0, 60, 0});
    const Pixels image = draw();
    EXPECT_TRUE(near(image, pixel({-2, 0, 10}), {178, 178, 178}));  // (0.2 + 0.5) * 255
    EXPECT_TRUE(near(image, pixel({2, 0, 10}), {115, 115, 115}));   // (0.2 + 0.25) * 255
}

TEST_F(RenderGl, TransparentMaterialsBlendOverWhatIsBehind) {
    quad({0, 0, 20}, 6, makeMaterial({1, 0, 0, 1}, Shader::Unlit));
    const MaterialPtr glass = makeMaterial({1, 1, 1, 0.5f}, Shader::Unlit);
    glass->setTransparent(true);
    quad({0, 0, 10}, 2, glass);
    // At depth 20 this quad covers x from -7 to -5, clear of the red one, which spans -3 to 3.
    quad({-3, 0, 10}, 1, glass);  // over the background only
    const Pixels image = draw();
    // Half white over red gives 0.5 * 255 + 0.5 * 0 = 127.5 in green and blue, while red stays at
    // 255. The tolerance takes up the rounding.
    EXPECT_TRUE(near(image, pixel({0, 0, 10}), {255, 128, 128}));
    EXPECT_TRUE(near(image, pixel({-3, 0, 10}), {128, 128, 255}));
}

TEST_F(RenderGl, FogFadesDistantSurfacesToTheFogColour) {
    RenderSettings& rs = RenderSettings::of(scene_.engine);
    rs.fog = true;
    rs.fogColor = {0, 1, 0};
    rs.fogStartDistance = 20;
    rs.fogEndDistance = 40;
    quad({-1, 0, 10}, 1, makeMaterial({1, 0, 0, 1}, Shader::Unlit));  // before the fog starts
    quad({0, 0, 30}, 2, makeMaterial({1, 0, 0, 1}, Shader::Unlit));   // half way
    quad({5, 0, 60}, 4, makeMaterial({1, 0, 0, 1}, Shader::Unlit));   // past its end
    const Pixels image = draw();
    EXPECT_TRUE(near(image, pixel({-1, 0, 10}), {255, 0, 0}));
    // The fog share is (30 - 20) / (40 - 20) = 0.5, an equal mix of red and green. The quad sits
    // on the view axis, where depth and straight-line distance are both 30.
    EXPECT_TRUE(near(image, pixel({0, 0, 30}), {128, 128, 0}, 3));
    EXPECT_TRUE(near(image, pixel({5, 0, 60}), {0, 255, 0}));
}

TEST_F(RenderGl, SharedMeshAndMaterialDrawInOneCall) {
    const MeshPtr mesh = makeMesh(primitives::box({0.5f, 0.5f, 0.5f}));
    const MaterialPtr gold = makeMaterial({1, 0.8f, 0, 1}, Shader::Unlit);
    const MaterialPtr red = makeMaterial({1, 0, 0, 1}, Shader::Unlit);
    for (int i = 0; i < 30; ++i)
        scene_.object("Coin", {-6.0f + 0.4f * i, -1, 15})->addComponent<MeshRenderer>(mesh, gold);
    for (int i = 0; i < 5; ++i)
        scene_.object("Red", {-2.0f + i, 2, 15})->addComponent<MeshRenderer>(mesh, red);
    // These share mesh and material with the visible red boxes, so they would raise the instance
    // count if culling let them into that batch.
    for (int i = 0; i < 7; ++i)
        scene_.object("Behind", {0, 0, -10.0f - i})->addComponent<MeshRenderer>(mesh, red);
    const Pixels image = draw();
    const RenderStats& s = renderer_.stats();
    // One call for each material: 30 gold and 5 red instances of the same mesh, at 12 triangles a
    // box.
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instances, 35);
    EXPECT_EQ(s.culled, 7);
    EXPECT_EQ(s.triangles, 35 * 12);
    // Every instance is drawn at its own place, not just the first.
    EXPECT_TRUE(near(image, pixel({-6.0f + 0.4f * 29, -1, 15}), {255, 204, 0}));
    // The last red box stands at x = -2 + 4 = 2.
    EXPECT_TRUE(near(image, pixel({2, 2, 15}), {255, 0, 0}));
}

TEST_F(RenderGl, EditedMeshesAreUploadedAgain) {
    MeshRenderer* r = quad({0, 0, 10}, 1, makeMaterial({1, 0, 0, 1}, Shader::Unlit));
    // Drawn once before the edit, so that the renderer already holds a picture of the quad at its
    // old place.
    EXPECT_TRUE(near(draw(), pixel({0, 0, 10}), {255, 0, 0}));
    // From here the renderer draws its own copy in place of the mesh it was given.
    Mesh* own = r->mesh();
    // Moves the geometry and not the object: the quad now covers x from 2.5 to 3.5, which leaves
    // the old spot blue.
    for (Vertex& v : own->editData().vertices) v.position.x += 3.0f;
    own->markModified();
    const Pixels image = draw();
    EXPECT_TRUE(near(image, pixel({0, 0, 10}), {0, 0, 255}));
    EXPECT_TRUE(near(image, pixel({3, 0, 10}), {255, 0, 0}));
}

TEST_F(RenderGl, AMeshThatLetsItsDataGoDrawsFromTheGpuCopy) {
    const MaterialPtr red = makeMaterial({1, 0, 0, 1}, Shader::Unlit);
    const MeshPtr kept = makeMesh(primitives::quad(1, 1));
    const MeshPtr let = makeMesh(primitives::quad(1, 1), "let go");
    let->setReleaseDataAfterUpload(true);
    // Taken while the vertices are still there, to compare with what the mesh reports once they
    // are gone.
    const Bounds box = let->bounds();
    scene_.object("Kept", {-2, 0, 10})->addComponent<MeshRenderer>(kept, red);
    MeshRenderer* r = scene_.object("Let", {2, 0, 10})->addComponent<MeshRenderer>(let, red);

    for (int frame = 0; frame < 2; ++frame) {  // the upload, then a frame from the GPU copy alone
        const Pixels image = draw();
        EXPECT_TRUE(near(image, pixel({2, 0, 10}), {255, 0, 0})) << "frame " << frame;
        // Two quads of two triangles: the released mesh still counts in full.
        EXPECT_EQ(renderer_.stats().triangles, 4) << "frame " << frame;
        EXPECT_TRUE(let->dataReleased());
        // Capacity and not size, because clearing a vector empties it but keeps its memory.
        EXPECT_EQ(let->data().vertices.capacity(), 0u);
        EXPECT_EQ(let->indexCount(), 6u);
        EXPECT_EQ(let->bounds().extents, box.extents) << "visibility still has its box";
        EXPECT_TRUE(r->isVisible());
        EXPECT_FALSE(kept->dataReleased());
        EXPECT_EQ(kept->data().indices.size(), 6u) << "only meshes that ask let their data go";
    }
    // Edits have nothing to change now: said so, and the box stays.
    log::Capture capture;
    // With the vertices gone, working out the bounds again would give an empty box and the object
    // would be culled. The call logs a message with the mesh's name instead.
    let->markModified();
    EXPECT_TRUE(capture.contains("let go"));
    EXPECT_EQ(let->bounds().extents, box.extents);
    // New geometry is uploaded, and let go in turn.
    let->setData(primitives::quad(3, 3));
    EXPECT_FALSE(let->dataReleased());
    // The new quad covers x from 0.5 to 3.5 and the old one ended at 2.5, so red at 3.2 can come
    // only from the new geometry.
    EXPECT_TRUE(near(draw(), pixel({3.2f, 0, 10}), {255, 0, 0}));
    EXPECT_TRUE(let->dataReleased());
}

TEST_F(RenderGl, AnUploadAheadOfTheFirstDrawLetsTheDataGoAtOnce) {
    const MeshPtr mesh = makeMesh(primitives::quad(1, 1));
    mesh->setReleaseDataAfterUpload(true);
    // Needs no object in the scene, just the GL context that the fixture's window provides.
    EXPECT_TRUE(renderer_.upload(*mesh));
    EXPECT_TRUE(mesh->dataReleased());
    // The mesh that quad() made is replaced before the first draw, so what appears comes from the
    // mesh uploaded above.
    quad({0, 0, 10}, 1, makeMaterial({0, 1, 0, 1}, Shader::Unlit))->sharedMesh = mesh;
    EXPECT_TRUE(near(draw(), pixel({0, 0, 10}), {0, 255, 0}));
    EXPECT_FALSE(renderer_.upload(*makeMesh(MeshData{}))) << "nothing to draw";
}

TEST_F(RenderGl, LiveParticlesAreDrawnAsRoundBillboardsInOneCall) {
    installParticles(scene_.engine);
    for (const float x : {-2.0f, 2.0f}) {
        auto* fx = scene_.object("Puff", {x, 0, 10})->addComponent<ParticleEffect>();
        // Without speed or gravity the particle stays where it starts, and the long lifetime with
        // equal start and end values keeps its look steady, so the pixels can be known beforehand.
        fx->speed = 0.0f;
        fx->gravity = 0.0f;
        fx->lifetime = 100.0f;
        fx->startColor = fx->endColor = {1, 0, 0, 1};
        fx->startSize = fx->endSize = 2.0f;
        fx->burstCount = 1;
        fx->play();
    }
    scene_.engine.runFrame(1.0 / 60.0);  // the particle system simulates them
    const Pixels image = draw();
    EXPECT_TRUE(near(image, pixel({-2, 0, 10}), {255, 0, 0}, 4));
    EXPECT_TRUE(near(image, pixel({2, 0, 10}), {255, 0, 0}, 4));
    // The point is 0.95 off the centre both ways: within the square's half width of 1, but
    // sqrt(0.95² + 0.95²) = 1.34 away, beyond the radius of 1.
    EXPECT_TRUE(near(image, pixel({2.95f, 0.95f, 10}), {0, 0, 255}))
        << "outside the round puff, inside its square";
    // Two separate effects with one particle each still share a single call.
    EXPECT_EQ(renderer_.stats().drawCalls, 1);
    EXPECT_EQ(renderer_.stats().instances, 2);
}

TEST_F(RenderGl, NothingToDrawStillClears) {
    camera_->gameObject().setActive(false);
    // Black and not the camera's blue: with its object inactive, the camera's background colour is
    // not used.
    EXPECT_TRUE(near(draw(), {640, 360}, {0, 0, 0}));
    EXPECT_EQ(renderer_.stats().drawCalls, 0);
}

}  // namespace
}  // namespace kv::test
