// The Showcase drawn by the binary under an OpenGL ES 3.0 context and under the desktop one: the
// same first frame (models, particles, widgets and text), within a small tolerance. A machine with
// a display that cannot give an ES 3.0 context fails here, saying so; the binary itself refuses
// --gl es3 on such a machine with one line.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool haveDisplay() {
    return std::getenv("DISPLAY") && *std::getenv("DISPLAY");
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Picture load(const fs::path& file) {
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(file.c_str(), &p.width, &p.height, &n, 3);
    if (px) p.rgb.assign(px, px + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(px);
    return p;
}

// The first frame of a windowed run has a fixed time step (later ones are measured), so two runs
// draw the very same scene: particles where they were emitted, widgets where they were laid out.
Picture showcase(const std::string& gl) {
    const std::string tag = gl + "_" + std::to_string(getpid());
    const fs::path file = fs::path(KESTROVA_TEST_TMP) / ("gles_showcase_" + tag + ".png");
    const fs::path prefs = fs::path(KESTROVA_TEST_TMP) / ("gles_showcase_" + tag + ".sqlite3");
    fs::remove(file);
    const test_support::ProgramRun r =
        test_support::runGame({"--scene", "Showcase", "--frames", "1", "--gl", gl, "--screenshot",
                               file.string(), "--prefs", prefs.string()});
    EXPECT_EQ(r.exitCode, 0) << "--gl " << gl << ": " << r.err;
    EXPECT_NE(r.out.find("\"gl\":\"" + gl + "\""), std::string::npos)
        << "the context is not the one asked for: " << r.out;
    // MESA_DEBUG (set below) makes Mesa report every GL error: a desktop-only call or enum reached
    // under ES shows here even though the picture may look right.
    for (const char* fault : {"renderer:", "UI:", "shader", "Mesa: User error"})
        EXPECT_EQ(r.err.find(fault), std::string::npos) << "--gl " << gl << ": " << r.err;
    if (gl == "es3" && r.err.find(" Mesa ") != std::string::npos) {
        EXPECT_NE(r.err.find("OpenGL: OpenGL ES 3.0 Mesa"), std::string::npos)
            << "not capped at 3.0: " << r.err;
    }
    return load(file);
}

TEST(GlesShowcase, TheEsContextDrawsTheDesktopPicture) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    setenv("MESA_DEBUG", "1", 1);
    // Mesa would give ES 3.2; capped, a call from beyond 3.0 has no entry point and cannot pass.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
    const Picture desktop = showcase("desktop");
    const Picture es = showcase("es3");
    unsetenv("MESA_GLES_VERSION_OVERRIDE");
    ASSERT_EQ(desktop.width, 1280);
    ASSERT_EQ(desktop.height, 720);
    ASSERT_EQ(es.width, desktop.width)
        << "no ES picture (see above: this machine's GL gave no ES 3.0 context)";
    ASSERT_EQ(es.height, desktop.height);
    int worst = 0;
    size_t differing = 0, painted = 0;
    const unsigned char* sky = desktop.rgb.data();  // the top-left corner shows the camera's background
    for (size_t i = 0; i < desktop.rgb.size(); i += 3) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(desktop.rgb[i + c]) - int(es.rgb[i + c])));
        worst = std::max(worst, d);
        differing += d > 0;
        painted += !std::equal(sky, sky + 3, desktop.rgb.data() + i);
    }
    const size_t pixels = desktop.rgb.size() / 3;
    std::printf("largest channel difference %d of 255; %zu of %zu pixels differ at all\n", worst, differing,
                pixels);
    // Both contexts run the same rasteriser; a level or two is rounding between the two compilers.
    EXPECT_LE(worst, 2) << "largest difference of one channel, in levels of 255";
    EXPECT_LE(differing, pixels / 1000) << "pixels that differ at all";
    EXPECT_GT(painted, pixels / 2) << "the scene and the panel were drawn, not only the sky";
}

}  // namespace

TEST(GlesShowcase, AMachineWithoutEs3SaysSoInOneLineAndExits2) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    // Mesa's override caps what it offers at ES 2.0, as an old phone driver would.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    const test_support::ProgramRun r =
        test_support::runGame({"--scene", "Showcase", "--frames", "1", "--gl", "es3"});
    unsetenv("MESA_GLES_VERSION_OVERRIDE");
    if (r.exitCode == 0) GTEST_SKIP() << "the driver is not Mesa: it ignored the cap and gave ES 3";
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.errLines(), 1) << r.err;
    EXPECT_NE(r.err.find("--gl es3: cannot create an OpenGL ES 3.0 context"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}
