// The run drawn in a real window at 1280x720: neighbouring chunks of a street tile's level go out as
// one call, the frame stays within its call budget, and the picture is the one the chunks drawn
// call by call make. Skipped without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/screenshot.h"
#include "scenes/game/game_art.h"
#include "scenes/scene_registry.h"

namespace {

struct Drawn {
    kv::RenderStats stats;
    kv::Pixels image;
};

Drawn draw(kv::Engine& engine, kv::RenderSystem& renderer, bool merged) {
    renderer.setMergeSections(merged);
    renderer.drawFrame(engine);
    return {renderer.stats(), kv::readFramebuffer(kv::Screen::width(), kv::Screen::height())};
}

int differingPixels(const kv::Pixels& a, const kv::Pixels& b) {
    int differing = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
            ++differing;
    return differing;
}

TEST(StreetBatching, TheRunDrawsInFewCallsAndTheSamePixelsAsChunkByChunk) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    kv::log::setConsoleEnabled(false);
    kv::Engine engine({.headless = false, .seed = 1});
    kv::app::Options options;
    options.prefsPath =
        std::string(KESTROVA_TEST_TMP) + "/street_batching_" + std::to_string(getpid()) + ".sqlite3";
    std::filesystem::remove(options.prefsPath);
    scenes::registerAll(engine);
    std::string why;
    if (!kv::app::installServices(engine, options, why)) GTEST_SKIP() << why;
    kv::RenderSystem* renderer = engine.services().get<kv::RenderSystem>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(engine.loadSceneNow("Game"));
    engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();
    ASSERT_EQ(kv::Screen::width(), 1280);
    ASSERT_EQ(kv::Screen::height(), 720);

    // The street went to the GPU as the scene was built, and its CPU copies went with it; what the
    // visibility test and the drawing read stays.
    std::vector<game::Art> street{game::beginnerTileArt(engine)};
    for (int e = 0; e < game::kEnvironmentCount; ++e)
        for (int i = 0; i < game::kTilesPerEnvironment; ++i)
            street.push_back(game::tileArt(engine, static_cast<game::Environment>(e), i));
    for (const game::Art& tile : street) {
        EXPECT_TRUE(tile.mesh->dataReleased()) << tile.mesh->name();
        EXPECT_TRUE(tile.mesh->data().vertices.empty() && tile.mesh->data().vertices.capacity() == 0)
            << tile.mesh->name();
        EXPECT_GT(tile.mesh->indexCount(), 0u) << tile.mesh->name();
        EXPECT_GT(tile.mesh->sections().size(), 100u) << tile.mesh->name();
        EXPECT_GT(tile.mesh->bounds().size().z, 90.0f) << tile.mesh->name();
    }

    // The start line, then further down the street with more tiles and levels in view.
    int ran = 0;
    for (const int frame : {2, 400, 800}) {
        for (; ran < frame; ++ran) engine.runFrame(1.0 / 60.0);
        const Drawn apart = draw(engine, *renderer, false);
        const Drawn merged = draw(engine, *renderer, true);
        EXPECT_LE(merged.stats.drawCalls, 100) << "frame " << frame;
        EXPECT_LT(merged.stats.drawCalls * 2, apart.stats.drawCalls) << "frame " << frame;
        EXPECT_EQ(merged.stats.triangles, apart.stats.triangles) << "frame " << frame;
        EXPECT_EQ(merged.stats.culled, apart.stats.culled) << "frame " << frame;
        EXPECT_EQ(differingPixels(merged.image, apart.image), 0) << "frame " << frame;
    }
}

}  // namespace
