// The Showcase: every entry builds a sound mesh, stands in view of the camera, and the whole scene
// draws in few calls (one per distinct mesh and material).
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/window/window.h"
#include "scenes/scene_registry.h"
#include "scenes/showcase_layout.h"
#include "scenes/showcase_scene.h"

namespace {

// The real scene with every scene registered. The screen size is set and the particles are
// installed before loading, so the view checks run at 1280 by 720 whatever size was set earlier,
// and one frame has run before a test looks.
struct Showcase {
    kv::Engine engine;
    Showcase() {
        kv::Screen::setSize(1280, 720);
        scenes::registerAll(engine);
        kv::installParticles(engine);
        engine.loadSceneNow("Showcase");
        engine.runFrame(1.0 / 60.0);
    }
};

TEST(ShowcaseScene, EveryEntryBuildsASoundMesh) {
    for (const scenes::ShowcaseEntry& e : scenes::showcaseEntries()) {
        const kv::MeshData m = e.build();
        EXPECT_STREQ(m.validate(), "") << e.name;
        EXPECT_GT(m.triangleCount(), 0u) << e.name;
        EXPECT_GE(e.copies, 1) << e.name;
    }
}

TEST(ShowcaseScene, EveryObjectIsInViewOfTheCamera) {
    Showcase s;
    ASSERT_NE(kv::Camera::main(s.engine), nullptr);
    // The count starts at one for the floor, and each entry adds its copies: two entries with 1
    // and 3 copies would give 1 + 4 = 5 renderers.
    int renderers = 0, expected = 1;  // the floor
    for (const scenes::ShowcaseEntry& e : scenes::showcaseEntries()) expected += e.copies;
    for (const kv::MeshRenderer* r : kv::MeshRenderer::allRenderers(s.engine)) {
        ++renderers;
        EXPECT_TRUE(r->isVisible()) << r->gameObject().name();
        // Nothing is bigger than its cell, so neighbours never overlap.
        const glm::vec3 size = r->bounds().size();
        // Only the floor is exempt from the cell limit; the extra 1e-3 allows for float rounding
        // in the bounds.
        if (r->gameObject().name() != "Floor") {
            EXPECT_LE(std::max({size.x, size.y, size.z}), scenes::kShowcaseCell + 1e-3f)
                << r->gameObject().name();
        }
    }
    EXPECT_EQ(renderers, expected);
}

TEST(ShowcaseLayout, GridIsWideAndFramedWhateverTheCount) {
    for (const int count : {1, 7, 47, 120}) {
        const scenes::ShowcaseGrid g = scenes::ShowcaseGrid::forCount(count, 4.0f, 5.0f);
        EXPECT_GE(g.columns * g.rows, count);
        // Together with the line above, this pins the rows to the fewest that hold the count: 7
        // items in 3 columns need 3 rows, as 9 >= 7 while 6 < 7.
        EXPECT_LT(g.columns * (g.rows - 1), count) << "no empty row";
        EXPECT_GE(g.columns, g.rows) << count;
        // A new engine for each count leaves one camera, framed for this grid alone.
        kv::Engine engine;
        engine.registerScene("Empty", [](kv::Scene&) {});
        engine.loadSceneNow("Empty");
        kv::Camera* cam = engine.createObject("Camera")->addComponent<kv::Camera>();
        const kv::Bounds box = g.bounds(3.0f);
        scenes::frameCamera(*cam, box, 40.0f);
        const kv::Frustum f = cam->frustum();
        // Two opposite corners stand in for the box, and the last occupied cell is checked on its
        // own.
        EXPECT_TRUE(f.contains(box.min()) && f.contains(box.max())) << count;
        EXPECT_TRUE(f.contains(g.cell(count - 1))) << count;
    }
}

TEST(ShowcaseScene, DrawsInOneCallPerMeshAndMaterial) {
    kv::Screen::setSize(1280, 720);
    std::string why;
    auto window = kv::Window::open(kv::WindowConfig{.vsync = false}, why);
    // Drawing needs a real window, so a machine without a display skips this test instead of
    // failing it.
    if (!window) GTEST_SKIP() << "no display: " << why;
    Showcase s;
    // The particles' draw call is part of the expected total, so some have to be alive before the
    // frame is drawn.
    for (int i = 0; i < 10; ++i) s.engine.runFrame(1.0 / 60.0);  // sparks are flying
    // Keyed by address: copies that share both mesh and material fall into one pair, and so into
    // one expected draw call.
    std::set<std::pair<const void*, const void*>> batches;
    for (const kv::MeshRenderer* r : kv::MeshRenderer::allRenderers(s.engine))
        batches.insert({r->sharedMesh.get(), r->sharedMaterial.get()});
    kv::RenderSystem renderer;
    renderer.drawFrame(s.engine);
    EXPECT_EQ(renderer.stats().drawCalls, static_cast<int>(batches.size()) + 1)
        << "one more for the particles";
    EXPECT_LE(renderer.stats().drawCalls, 100);
    // Every renderer was counted into a pair, culled or not, so the totals above only compare
    // fairly when nothing was culled.
    EXPECT_EQ(renderer.stats().culled, 0);
}

}  // namespace
