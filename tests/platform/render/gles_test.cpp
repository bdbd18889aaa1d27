// The renderer under an OpenGL ES 3.0 context beside the desktop one: every program builds in both
// dialects, and a small scene of every shader (bent, fogged, blended, two-sided, face-shaded,
// particles) draws the same picture in both without a GL error. An ES context that cannot be had
// on a machine with a display fails loudly: it never passes by skipping.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/shaders.h"
#include "platform/render/support/render_fixture.h"

namespace kv::test {
namespace {

constexpr int kWidth = 320, kHeight = 180;

bool haveDisplay() {
    return std::getenv("DISPLAY") && *std::getenv("DISPLAY");
}

// A hidden window whose context speaks `api`; nullptr after a test failure saying why.
std::unique_ptr<Window> openWindow(GlApi api) {
    // Mesa would give ES 3.2; capped, what the renderer needs from beyond ES 3.0 cannot pass.
    // (Other drivers ignore it.)
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
    std::string why;
    auto window = Window::open(WindowConfig{.width = kWidth,
                                            .height = kHeight,
                                            .resizable = false,
                                            .vsync = false,
                                            .hidden = true,
                                            .gl = api},
                               why);
    if (!window)
        ADD_FAILURE() << "this machine's GL gives no " << glApiName(api)
                      << " context under DISPLAY=" << std::getenv("DISPLAY") << ": " << why;
    return window;
}

std::string glErrors() {
    std::string out;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) out += " 0x" + std::to_string(e);
    return out;
}

TEST(GlesContext, EveryProgramBuildsInBothDialects) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    for (const GlApi api : {GlApi::Desktop, GlApi::Es3}) {
        SCOPED_TRACE(std::string(glApiName(api)));
        auto window = openWindow(api);
        if (!window) continue;
        EXPECT_EQ(window->glApi(), api);
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (api == GlApi::Es3 && version.find("Mesa") != std::string::npos) {
            EXPECT_EQ(version.rfind("OpenGL ES 3.0 ", 0), 0u) << version;
        }
        EXPECT_EQ(currentGlApi(), api) << reinterpret_cast<const char*>(glGetString(GL_VERSION));
        for (const Shader shader : {Shader::Lit, Shader::Unlit, Shader::World, Shader::WorldUnlit})
            for (int bits = 0; bits < 16; ++bits) {
                const gl::MeshVariant variant{.fog = (bits & 1) != 0,
                                              .twoSided = (bits & 2) != 0,
                                              .alpha = (bits & 4) != 0,
                                              .flat = (bits & 8) != 0};
                std::string error;
                const unsigned program = gl::compileMeshProgram(shader, variant, api, error);
                EXPECT_NE(program, 0u)
                    << "shader " << static_cast<int>(shader) << " variant " << bits << ": " << error;
                if (program) glDeleteProgram(program);
            }
        std::string error;
        const unsigned billboard = gl::compileBillboardProgram(api, error);
        EXPECT_NE(billboard, 0u) << error;
        if (billboard) glDeleteProgram(billboard);
        EXPECT_EQ(glErrors(), "");
    }
}

TEST(GlesContext, AnEsContextRefusesTheDesktopDialect) {
    // The ES compiler is strict, so the test above proves the ES sources are ES 3.00. (A desktop
    // context may accept ES sources: Mesa's does, through ARB_ES3_compatibility.)
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    auto window = openWindow(GlApi::Es3);
    if (!window) return;
    std::string error;
    const unsigned program = gl::compileBillboardProgram(GlApi::Desktop, error);
    EXPECT_EQ(program, 0u) << "desktop source accepted by an ES context";
    if (program) glDeleteProgram(program);
    EXPECT_NE(error, "");
}

// One of each kind of thing the renderer draws, across the picture.
struct EveryShaderScene {
    SceneFixture f{true};
    EveryShaderScene() {
        Camera* camera = f.camera({0, 1, 2});
        camera->backgroundColor = {0.3f, 0.4f, 0.5f, 1};
        RenderSettings& settings = RenderSettings::of(f.engine);
        settings.fog = true;
        settings.fogColor = {0.8f, 0.7f, 0.6f};
        settings.fogStartDistance = 5;
        settings.fogEndDistance = 40;
        settings.ambientLight = {0.3f, 0.3f, 0.3f};
        f.object("Sun")->addComponent<Light>()->transform().setEulerAngles({40, -30, 0});
        const MaterialPtr bent = makeMaterial({1, 1, 1, 1}, Shader::World);
        bent->setVector("_QOffset", {-6, 3, 0, 0});
        f.box({-3, 0, 12}, {2, 2, 2}, bent);
        f.box({0, -1, 30}, {3, 1, 30}, makeMaterial({0.5f, 0.9f, 0.4f, 1}, Shader::WorldUnlit));
        f.box({3, 0, 10}, {2, 3, 1}, makeMaterial({0.9f, 0.5f, 0.2f, 1}, Shader::Lit));
        const MaterialPtr glass = makeMaterial({0.2f, 0.3f, 1, 0.5f}, Shader::Unlit);
        glass->setTransparent(true);
        f.box({0, 1, 8}, {1.5f, 1.5f, 0.2f}, glass);
        const MaterialPtr twoSided = makeMaterial({1, 1, 0.2f, 1}, Shader::Lit);
        twoSided->setDoubleSided(true);
        f.object("Card", {-1.5f, 2.5f, 9})
            ->addComponent<MeshRenderer>(makeMesh(primitives::quad(1.5f, 1.5f)), twoSided);
        MeshData faces = primitives::sphere(1.0f, 8, {0.9f, 0.3f, 0.6f, 1});
        MeshPtr faceShaded = makeMesh(std::move(faces));
        faceShaded->setFaceShaded(true);
        f.object("Faceted", {1.5f, 2.5f, 9})
            ->addComponent<MeshRenderer>(faceShaded, makeMaterial({1, 1, 1, 1}));
        installParticles(f.engine);
        // Set up asleep, so the seed is ours and not the object's id, which differs between engines.
        GameObject* fx = f.object("Sparks", {0, 0, 6});
        fx->setActive(false);
        auto* sparks = fx->addComponent<ParticleEffect>();
        sparks->seed = 7;
        sparks->startSize = sparks->endSize = 0.4f;
        sparks->startColor = {1, 0.6f, 0.1f, 1};
        fx->setActive(true);
        sparks->play();
        for (int i = 0; i < 5; ++i) f.engine.runFrame(1.0 / 60.0);
    }
};

TEST(GlesContext, EveryShaderDrawsTheSamePictureAsOnTheDesktop) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    std::array<Pixels, 2> pictures;
    for (const GlApi api : {GlApi::Desktop, GlApi::Es3}) {
        SCOPED_TRACE(std::string(glApiName(api)));
        EveryShaderScene scene;  // first: the window sets the screen size the fixture would reset
        auto window = openWindow(api);
        if (!window) return;
        RenderSystem renderer;
        renderer.drawFrame(scene.f.engine);
        EXPECT_GT(renderer.stats().drawCalls, 6);
        pictures[api == GlApi::Es3] = readFramebuffer(window->width(), window->height());
        EXPECT_EQ(glErrors(), "");
        renderer.shutdown(scene.f.engine);  // while its context is still current
    }
    const Pixels& desktop = pictures[0];
    const Pixels& es = pictures[1];
    ASSERT_EQ(desktop.rgba.size(), es.rgba.size());
    int worst = 0, background = 0;
    for (size_t i = 0; i < desktop.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(desktop.rgba[i]) - int(es.rgba[i])));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Pixels::Rgba p = desktop.at(x, y);
            background += std::abs(p.r - 77) + std::abs(p.g - 102) + std::abs(p.b - 128) <= 3;
        }
    for (int i = 0; i < 2; ++i) {
        const std::string file =
            std::string(KESTROVA_TEST_TMP) + "/every_shader_" + (i ? "es3" : "desktop") + ".png";
        std::string error;
        EXPECT_TRUE(writePng(pictures[i], file, error)) << error;
    }
    // Both run the same rasteriser at highp; only rounding at the last bit may differ.
    std::printf("largest channel difference: %d of 255\n", worst);
    EXPECT_LE(worst, 2) << "largest difference of one channel, in levels of 255";
    EXPECT_LT(background, kWidth * kHeight * 9 / 10) << "the scene was drawn, not only cleared";
}

}  // namespace
}  // namespace kv::test
