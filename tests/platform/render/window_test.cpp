// The window's frame hooks and the game binary's windowed run: screenshots, errors, no display.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/input/input_system.h"
#include "platform/render/support/render_fixture.h"
#include "platform/window/app_visibility.h"
#include "platform/window/window_system.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Creates the directory on first use and accepts one that is already there, so each test can call
// it. Files from earlier runs stay in it, which is why tests that check for a file's existence
// remove it first.
fs::path tmpDir() {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "window_test";
    fs::create_directories(dir);
    return dir;
}

// `exitCode` is -1 when the shell could not be started or did not exit normally, so it can't be
// mistaken for a real exit code, which is 0 to 255.
struct RunResult {
    int exitCode;
    std::string out;
};

// Runs a shell line (with fixed arguments of our own) and collects stdout and stderr together.
RunResult run(const std::string& line) {
    RunResult r{-1, {}};
    // The redirection is appended to the end of the line, so in a line of several commands it
    // would cover only the last one.
    FILE* p = popen((line + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) r.out += buffer;
    // The output has been read to its end by now, so the child can't be stuck on a full pipe while
    // `pclose` waits for it.
    const int status = pclose(p);
    // `pclose` returns a wait status, not the exit code: a program that exits with 2 gives 512 on
    // Linux, and WEXITSTATUS turns that back into 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Tells only that the variable is set and not empty, not that a server answers there.
bool haveDisplay() {
    return std::getenv("DISPLAY") && *std::getenv("DISPLAY");
}

TEST(WindowSystem, WritesTheScreenshotOfTheRequestedFrameBeforeTheSwap) {
    SceneFixture f(false);  // before the window, which sets the screen size
    std::string why;
    auto window =
        Window::open(WindowConfig{.width = 320, .height = 180, .resizable = false, .vsync = false}, why);
    if (!window) GTEST_SKIP() << "no display: " << why;
    // The window is moved into the system, so from here on it is reached through `ws.window()`;
    // the local pointer is empty.
    WindowSystem& ws = WindowSystem::install(f.engine, std::move(window));
    Camera* cam = f.camera({0, 0, 0});
    cam->backgroundColor = {1, 0, 0, 1};
    f.object("Quad", {0, 0, 10})
        ->addComponent<MeshRenderer>(makeMesh(primitives::quad(2, 2)),
                                     makeMaterial({0, 1, 0, 1}, Shader::Unlit));
    const fs::path file = tmpDir() / "frame3.png";
    fs::remove(file);
    // The target is counted from the current frame: two frames must leave no file, and the third
    // must write it.
    ws.requestScreenshot(file.string(), f.engine.time().frameCount() + 3);
    for (int i = 0; i < 2; ++i) f.engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(fs::exists(file)) << "too early";
    cam->backgroundColor = {0, 0, 1, 1};  // the third frame differs from the first two
    f.engine.runFrame(1.0 / 60.0);
    ASSERT_TRUE(ws.screenshotWritten());
    EXPECT_EQ(ws.screenshotError(), "");

    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, which the `* 4` in the
    // lookup below relies on; `n` receives the file's own count.
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // Rows run from the top without padding: (160, 90) in a 320 wide image starts at byte (90 *
    // 320 + 160) * 4 = 115840.
    auto at = [&](int x, int y) {
        return glm::ivec3(px[(y * w + x) * 4], px[(y * w + x) * 4 + 1], px[(y * w + x) * 4 + 2]);
    };
    // Red here would mean that the picture came from one of the first two frames.
    EXPECT_EQ(at(5, 5), glm::ivec3(0, 0, 255)) << "background of the third frame";
    EXPECT_EQ(at(160, 90), glm::ivec3(0, 255, 0)) << "the quad in the middle";
    stbi_image_free(px);
}

TEST(WindowSystem, AnUnwritableScreenshotIsReportedWithItsPath) {
    SceneFixture f(false);  // before the window, which sets the screen size
    std::string why;
    auto window =
        Window::open(WindowConfig{.width = 64, .height = 64, .resizable = false, .vsync = false}, why);
    if (!window) GTEST_SKIP() << "no display: " << why;
    WindowSystem& ws = WindowSystem::install(f.engine, std::move(window));
    // `tmpDir()` makes only the parent, so the write fails because the last directory is absent.
    const std::string path = (tmpDir() / "no-such-dir" / "shot.png").string();
    ws.requestScreenshot(path, f.engine.time().frameCount() + 1);
    f.engine.runFrame(1.0 / 60.0);
    // True even though no file could be made: the flag says the request has been dealt with, and
    // the error text says how it went.
    EXPECT_TRUE(ws.screenshotWritten());
    EXPECT_NE(ws.screenshotError().find(path), std::string::npos) << ws.screenshotError();
}

TEST(WindowSystem, CloseQuitsTakesTheScreenshotAndEveryListenerSeesEachEvent) {
    SceneFixture f(false);
    std::string why;
    auto window =
        Window::open(WindowConfig{.width = 64, .height = 64, .resizable = false, .vsync = false}, why);
    if (!window) GTEST_SKIP() << "no display: " << why;
    WindowSystem& ws = WindowSystem::install(f.engine, std::move(window));
    std::vector<uint32_t> first, second;
    ws.addEventListener([&](const SDL_Event& e) { first.push_back(e.type); });
    ws.addEventListener([&](const SDL_Event& e) { second.push_back(e.type); });
    const fs::path file = tmpDir() / "on-quit.png";
    fs::remove(file);
    // The frame count never gets this far, so only the quit can cause the file to be written.
    ws.requestScreenshot(file.string(), UINT64_MAX);  // no frame count: the quit frame is the last
    f.engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(f.engine.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue, and the next `runFrame` picks it up.
    SDL_PushEvent(&quit);
    f.engine.runFrame(1.0 / 60.0);
    EXPECT_TRUE(f.engine.quitRequested());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(std::count(first.begin(), first.end(), uint32_t(SDL_QUIT)), 1);
    // Equal lists mean that neither listener swallows an event or changes the order for the other.
    EXPECT_EQ(first, second);
}

TEST(WindowSystem, AResizeReachesTheScreenAndTheInputLayer) {
    SceneFixture f(false);
    InputSystem& input = InputSystem::install(f.engine);
    std::string why;
    auto window = Window::open(WindowConfig{.width = 640, .height = 360, .vsync = false}, why);
    if (!window) GTEST_SKIP() << "no display: " << why;
    WindowSystem& ws = WindowSystem::install(f.engine, std::move(window));
    // Holds before any frame has run, so the input layer doesn't depend on a resize event for its
    // first size.
    EXPECT_EQ(input.screenWidth(), 640);
    SDL_SetWindowSize(ws.window().sdlWindow(), 800, 480);
    // The window manager (or the X server) answers in its own time: each frame starts once the next
    // event has come, and the bound only stops a server that never answers from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Screen::width() != 800 && std::chrono::steady_clock::now() < giveUp) {
        // With a null pointer SDL waits for an event but leaves it queued, so the frame that
        // follows still receives the resize.
        SDL_WaitEventTimeout(nullptr, 1000);
        f.engine.runFrame(1.0 / 60.0);
    }
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 480);
    EXPECT_EQ(input.screenWidth(), 800);
    EXPECT_EQ(input.screenHeight(), 480);
}

TEST(WindowSystem, AHiddenOrMinimisedWindowTellsTheAppWentAwayAndBack) {
    SceneFixture f(false);
    std::string why;
    auto window =
        Window::open(WindowConfig{.width = 64, .height = 64, .resizable = false, .vsync = false}, why);
    if (!window) GTEST_SKIP() << "no display: " << why;
    WindowSystem& ws = WindowSystem::install(f.engine, std::move(window));
    AppVisibility& app = AppVisibility::of(f.engine);
    std::vector<bool> heard;
    // Records each notification, so a repeated one would show up as an extra entry in `heard`.
    app.addListener([&](bool away) { heard.push_back(away); });
    f.engine.runFrame(1.0 / 60.0);
    ASSERT_FALSE(app.inBackground());

    SDL_HideWindow(ws.window().sdlWindow());
    f.engine.runFrame(1.0 / 60.0);
    EXPECT_TRUE(app.inBackground()) << "hidden";
    SDL_ShowWindow(ws.window().sdlWindow());
    f.engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(app.inBackground()) << "shown again";

    // Minimising needs a window manager, which the test's X server may lack: the event it sends.
    for (Uint8 what : {Uint8(SDL_WINDOWEVENT_MINIMIZED), Uint8(SDL_WINDOWEVENT_RESTORED)}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // The event carries this window's id, as one sent by SDL itself would.
        e.window.windowID = SDL_GetWindowID(ws.window().sdlWindow());
        SDL_PushEvent(&e);
        f.engine.runFrame(1.0 / 60.0);
    }
    // Hide, show, minimise and restore give one entry each; the two `true` entries are the
    // departures counted below.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(app.departures(), 2u);
}

TEST(GameBinary, WithoutADisplaySaysSoInOneLineAndExits2) {
    // The child inherits this process's environment, so all three variables are removed:
    // SDL_VIDEODRIVER could otherwise select a driver that needs no display.
    const RunResult r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            std::string(KESTROVA_BINARY) + " --frames 1");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    // `run` merges both streams, so the single line is counted over stdout and stderr together.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(GameBinary, HeadlessRefusesAScreenshotItCannotTake) {
    const RunResult r = run(std::string(KESTROVA_BINARY) + " --headless --frames 1 --screenshot x.png");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("--screenshot"), std::string::npos) << r.out;
}

TEST(GameBinary, WindowedRunOfTheShowcaseWritesItsLastFrame) {
    // The window opens in the child process, so the display has to be checked here; otherwise its
    // absence would look like a failed run.
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    const fs::path file = tmpDir() / "showcase.png";
    fs::remove(file);
    const RunResult r =
        run(std::string(KESTROVA_BINARY) + " --scene Showcase --frames 5 --screenshot " + file.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\"frames\":5"), std::string::npos) << r.out;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no PNG at " << file;
    // No size is passed on the command line, so this is the size the binary picks by itself.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    stbi_image_free(px);
}

}  // namespace
}  // namespace kv::test
