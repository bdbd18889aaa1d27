// Mesh sections (culled one by one, drawn by distance) and face-shaded meshes, headless rules
// first, then pictures read back from GL (skipped without a display).
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/support/render_fixture.h"

namespace kv::test {
namespace {

// Two unit cards side by side at x = -3 and x = +3 (depth 0), facing a camera that looks along +Z;
// the first is red, the second green. Each card is two triangles (six indices).
MeshData twoCards() {
    MeshData m = primitives::quad(2, 2, {1, 0, 0, 1});
    m.append(primitives::quad(2, 2, {0, 1, 0, 1}), glm::translate(glm::mat4(1.0f), {6, 0, 0}));
    for (Vertex& v : m.vertices) v.position.x -= 3.0f;
    return m;
}

MeshSection section(uint32_t first, uint32_t count, const Bounds& box, float from = 0.0f,
                    float to = MeshSection{}.maxDistance) {
    return {first, count, box, from, to};
}

const Bounds kLeft = Bounds::fromMinMax({-4, -1, 0}, {-2, 1, 0});
const Bounds kRight = Bounds::fromMinMax({2, -1, 0}, {4, 1, 0});

TEST(MeshSections, RangesMustBeWholeTrianglesWithinTheIndices) {
    struct Case {
        const char* name;
        MeshSection s;
        bool ok;
    } cases[] = {
        {"both cards", section(0, 12, kLeft), true},
        {"the second card", section(6, 6, kRight), true},
        {"empty", section(12, 0, kRight), true},
        {"past the end", section(6, 9, kRight), false},
        {"not a triangle's start", section(1, 6, kLeft), false},
        {"part of a triangle", section(0, 4, kLeft), false},
        {"distances the wrong way round", section(0, 6, kLeft, 10.0f, 5.0f), false},
    };
    for (const Case& c : cases) {
        const MeshPtr mesh = makeMesh(twoCards(), "cards");
        ASSERT_TRUE(mesh->setSections({section(0, 6, kLeft)}));
        log::Capture capture;
        EXPECT_EQ(mesh->setSections({c.s}), c.ok) << c.name;
        if (c.ok) continue;
        EXPECT_EQ(mesh->sections().size(), 1u) << c.name << ": the sections as they were";
        EXPECT_EQ(mesh->sections()[0].indexCount, 6u) << c.name;
        EXPECT_TRUE(capture.contains("cards")) << c.name << ": names the mesh";
    }
}

TEST(MeshSections, CopiesKeepThemAndNewGeometryDropsThem) {
    const MeshPtr mesh = makeMesh(twoCards());
    ASSERT_TRUE(mesh->setSections({section(0, 6, kLeft), section(6, 6, kRight)}));
    mesh->setFaceShaded(true);
    const MeshPtr copy = mesh->clone();
    EXPECT_EQ(copy->sections().size(), 2u);
    EXPECT_TRUE(copy->faceShaded());
    copy->setData(primitives::quad(1, 1));
    EXPECT_TRUE(copy->sections().empty()) << "ranges of the old indices would draw garbage";
    EXPECT_FALSE(copy->faceShaded());
    EXPECT_EQ(mesh->sections().size(), 2u) << "the original is untouched";
}

struct Rgb {
    int r, g, b;
};

Rgb at(const Pixels& image, glm::vec2 screen) {
    const Pixels::Rgba p =
        image.at(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
    return {p.r, p.g, p.b};
}

bool same(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class SectionsGl : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = testWindow(why_);
        if (!window_) GTEST_SKIP() << "no display: " << why_;
        camera_ = scene_.camera({0, 0, -10});
        camera_->backgroundColor = {0, 0, 1, 1};
    }

    Pixels draw() {
        renderer_.drawFrame(scene_.engine);
        return readFramebuffer(window_->width(), window_->height());
    }
    MeshRenderer* cards(const MeshPtr& mesh, const glm::vec3& at = {}) {
        return scene_.object("Cards", at)
            ->addComponent<MeshRenderer>(mesh, makeMaterial({1, 1, 1, 1}, Shader::Unlit));
    }
    glm::vec2 pixel(const glm::vec3& world) const { return glm::vec2(camera_->worldToScreenPoint(world)); }

    std::string why_;
    Window* window_ = nullptr;
    SceneFixture scene_{true};
    RenderSystem renderer_;
    Camera* camera_ = nullptr;
};

TEST_F(SectionsGl, EachSectionDrawsAndCullsOnItsOwn) {
    const MeshPtr mesh = makeMesh(twoCards());
    ASSERT_TRUE(mesh->setSections({section(0, 6, kLeft), section(6, 6, kRight)}));
    MeshRenderer* r = cards(mesh);
    Pixels image = draw();
    EXPECT_EQ(renderer_.stats().drawCalls, 1) << "neighbours in the index list go out as one call";
    EXPECT_EQ(renderer_.stats().triangles, 4);
    EXPECT_TRUE(same(at(image, pixel({-3, 0, 0})), {255, 0, 0}));
    EXPECT_TRUE(same(at(image, pixel({3, 0, 0})), {0, 255, 0}));

    // Moved right until the green card is past the edge of the view (about 10.4 units out at this
    // depth) while the red one is still in it.
    r->transform().setPosition({10, 0, 0});
    image = draw();
    EXPECT_EQ(renderer_.stats().culled, 1);
    EXPECT_EQ(renderer_.stats().drawCalls, 1);
    EXPECT_EQ(renderer_.stats().triangles, 2);
    EXPECT_TRUE(same(at(image, pixel({7, 0, 0})), {255, 0, 0}));
}

TEST_F(SectionsGl, OnlyNeighbouringSectionsThatBothDrawShareACall) {
    // Three cards in a row: red, green, red again (indices 0, 6 and 12), all in view.
    MeshData m = twoCards();
    m.append(primitives::quad(2, 2, {1, 0, 0, 1}), glm::translate(glm::mat4(1.0f), {9, 0, 0}));
    const Bounds kFar = Bounds::fromMinMax({8, -1, 0}, {10, 1, 0});
    struct Case {
        const char* name;
        std::vector<MeshSection> sections;
        bool transparent;
        int calls;
        int triangles;
    } cases[] = {
        {"all three in index order",
         {section(0, 6, kLeft), section(6, 6, kRight), section(12, 6, kFar)},
         false,
         1,
         6},
        {"listed out of index order",
         {section(12, 6, kFar), section(0, 6, kLeft), section(6, 6, kRight)},
         false,
         2,
         6},
        {"the middle one out of its distance range",
         {section(0, 6, kLeft), section(6, 6, kRight, 0, 1), section(12, 6, kFar)},
         false,
         2,
         4},
        {"the middle one not a section", {section(0, 6, kLeft), section(12, 6, kFar)}, false, 2, 4},
        {"transparent ones, sorted one by one",
         {section(0, 6, kLeft), section(6, 6, kRight), section(12, 6, kFar)},
         true,
         3,
         6},
    };
    camera_->transform().setPosition({3, 0, -12});
    for (const Case& c : cases) {
        const MeshPtr mesh = makeMesh(m);
        ASSERT_TRUE(mesh->setSections(c.sections)) << c.name;
        const MaterialPtr material = makeMaterial({1, 1, 1, 1}, Shader::Unlit);
        material->setTransparent(c.transparent);
        MeshRenderer* r = scene_.object("Cards")->addComponent<MeshRenderer>(mesh, material);
        const Pixels image = draw();
        EXPECT_EQ(renderer_.stats().drawCalls, c.calls) << c.name;
        EXPECT_EQ(renderer_.stats().triangles, c.triangles) << c.name;
        EXPECT_TRUE(same(at(image, pixel({9, 0, 0})), {255, 0, 0})) << c.name;
        r->enabledForDraw = false;
    }
}

TEST_F(SectionsGl, DistanceRangesPickOneLevel) {
    // Both "levels" cover the same place; the red one is for near, the green one from 20 on.
    MeshData m = twoCards();
    for (Vertex& v : m.vertices) v.position.x = v.position.x < 0 ? v.position.x + 3 : v.position.x - 3;
    const MeshPtr mesh = makeMesh(m);
    const Bounds box = Bounds::fromMinMax({-1, -1, 0}, {1, 1, 0});
    ASSERT_TRUE(mesh->setSections({section(0, 6, box, 0, 20), section(6, 6, box, 20)}));
    cards(mesh);
    struct Case {
        float cameraZ;
        Rgb colour;
    } cases[] = {{-10, {255, 0, 0}}, {-19.9f, {255, 0, 0}}, {-20.1f, {0, 255, 0}}, {-60, {0, 255, 0}}};
    for (const Case& c : cases) {
        camera_->transform().setPosition({0, 0, c.cameraZ});
        const Pixels image = draw();
        EXPECT_EQ(renderer_.stats().drawCalls, 1) << "camera at " << c.cameraZ;
        EXPECT_TRUE(same(at(image, pixel({0, 0, 0})), c.colour)) << "camera at " << c.cameraZ;
    }
}

TEST_F(SectionsGl, AFaceShadedMeshTakesEachFacesLastCorner) {
    // One card whose corners are all different colours but the last of each triangle (blue + red:
    // the quad's shared corners are 0 and 2, the last ones of its two triangles are 2 and 3).
    MeshData m = primitives::quad(4, 4);
    const glm::vec4 colours[4] = {{0, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}};
    for (size_t i = 0; i < m.vertices.size(); ++i) m.vertices[i].color = colours[i % 4];
    const MeshPtr flat = makeMesh(m);
    flat->setFaceShaded(true);
    cards(flat);
    const uint32_t lastA = m.indices[2], lastB = m.indices[5];
    ASSERT_EQ(m.vertices[lastA].color, m.vertices[lastB].color) << "the fixture's faces end on one colour";
    Pixels image = draw();
    for (glm::vec3 p : {glm::vec3(-1.5f, -1.5f, 0), glm::vec3(1.5f, 1.5f, 0), glm::vec3(0, 0, 0)})
        EXPECT_TRUE(same(at(image, pixel(p)), {255, 0, 255})) << "at " << p.x << ", " << p.y;

    // The same data without the flag blends its corners.
    flat->setFaceShaded(false);
    image = draw();
    const Rgb mixed = at(image, pixel({0, 0, 0}));
    EXPECT_GT(mixed.g, 40) << "interpolated from the green corners";
}

TEST_F(SectionsGl, ABentBoxFarOutOfViewStaysCulled) {
    // The bend pulls things sideways by at most |q| (depth / 100)^2; this box is further out than
    // that can bring into view, so the grown box must still miss the frustum.
    const MaterialPtr world = makeMaterial({1, 1, 1, 1}, Shader::WorldUnlit);
    world->setVector("_QOffset", {-20, 0, 0, 0});
    scene_.object("Far", {400, 0, 50})
        ->addComponent<MeshRenderer>(makeMesh(primitives::box({4, 4, 4})), world);
    draw();
    EXPECT_EQ(renderer_.stats().drawCalls, 0);
    EXPECT_EQ(renderer_.stats().culled, 1);
}

}  // namespace
}  // namespace kv::test
