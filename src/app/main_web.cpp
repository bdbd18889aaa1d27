// The page's entry point: the same session's start as the desktop's, then frames handed to the
// browser's event loop. Headless runs go frame after frame for a slice of time, then give the page
// its turn (its storage answers, its console) and go on; windowed runs draw one frame per
// animation frame on the page's canvas (WebGL 2, through SDL's own browser backend). The session and its
// engine live on after main returns, as the page goes on.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/game_start.h"
#include "app/headless_run.h"
#include "platform/adnetwork/ad_overlay.h"
#include "platform/input/input_system.h"
#include "platform/input/ui_hit_tester.h"
#include "platform/prefs/prefs_store.h"
#include "platform/window/app_visibility.h"
#include "platform/window/window_system.h"
#include "progress/wallet.h"
#include "scenes/scene_registry.h"

namespace {

// Long enough that the frames, not the hand-overs to the browser, take the time; short enough
// that the page answers (its storage writes, a reload) within a fraction of a second.
constexpr double kSliceSeconds = 0.05;
// How long the end of a run waits for the store's last commit to reach the browser's storage.
constexpr double kStorageWaitSeconds = 10.0;

struct PageSession {
    kv::app::GameStart start;
    std::unique_ptr<kv::app::HeadlessRun> headless;
    std::unique_ptr<kv::app::WindowedRun> windowed;
    bool framesDone = false;
    std::chrono::steady_clock::time_point framesDoneAt;
};

PageSession* session = nullptr;

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Tells the page the run is over, with its exit code (the tests wait for this).
EM_JS(void, kv_page_run_ended, (int code), {
    if (Module["onRunEnded"]) Module["onRunEnded"](code);
});

void headlessSlice() {
    PageSession& s = *session;
    if (!s.framesDone) {
        const auto sliceStart = std::chrono::steady_clock::now();
        while (secondsSince(sliceStart) < kSliceSeconds) {
            if (!s.headless->frame()) {
                s.framesDone = true;
                s.headless->endFrames();
                s.framesDoneAt = std::chrono::steady_clock::now();
                break;
            }
        }
        if (!s.framesDone) return;
    }
    // The store's last commit is counted saved only once the page has stored it: wait for that
    // (or a failure, which the summary then reports) before the summary is taken.
    kv::PrefsStore& prefs = kv::PrefsStore::of(*s.start.engine);
    if (prefs.storageWriteUnderway() && secondsSince(s.framesDoneAt) < kStorageWaitSeconds) return;
    emscripten_cancel_main_loop();
    const int code = s.headless->finish();
    kv_page_run_ended(code);
}

// One frame per animation frame: the browser paces the loop as the display does.
void windowedFrame() {
    PageSession& s = *session;
    if (s.windowed->frame()) {
        s.windowed->measureFrame();
        return;
    }
    emscripten_cancel_main_loop();
    const int code = s.windowed->finish();
    kv_page_run_ended(code);
}

}  // namespace

// What the page's tests read and where they tap, between frames (called from the page's script).
// The game's state now, as the summary line names it: the scene and its own fields.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kv_page_state() {
    static std::string text;
    nlohmann::json state;
    if (session && session->start.engine) {
        kv::Engine& engine = *session->start.engine;
        state["scene"] = engine.activeScene() ? engine.activeScene()->name() : "";
        state["frame"] = engine.time().frameCount();
        scenes::fillSummary(engine, state);
        state["wallet"] = progress::Wallet::of(engine).balance();
        state["in_background"] = kv::AppVisibility::of(engine).inBackground();
        const auto* overlay = engine.findObjectOfType<kv::adnet::AdOverlay>();
        state["advert_up"] = overlay && overlay->fullScreenShown();
        if (const kv::InputSystem* input = engine.services().get<kv::InputSystem>()) {
            state["tilt_x"] = input->acceleration().x;
            state["tilt_sensor_missing"] = input->tiltSensorMissing();
        }
    }
    text = state.dump();
    return text.c_str();
}

constexpr const char* kAdvertClose = "AdvertClose";

// The centre of the shown button named `name` (or "AdvertClose", the full-screen advert's close) in the
// drawable's pixels, rows from the top, into `xy`; 0 when no such button is shown.
extern "C" EMSCRIPTEN_KEEPALIVE int kv_page_locate(const char* name, float* xy) {
    if (!session || !session->start.engine) return 0;
    kv::InputSystem* input = session->start.engine->services().get<kv::InputSystem>();
    if (!input) return 0;
    // The full-screen advert's close button is the overlay's own, not a button of the game's.
    std::optional<glm::vec2> at;
    if (std::string_view(name) == kAdvertClose) {
        if (const auto* overlay = session->start.engine->findObjectOfType<kv::adnet::AdOverlay>())
            at = overlay->closeButtonCentre();
    } else {
        at = input->uiHitTester().locateButton(name);
    }
    if (!at) return 0;
    xy[0] = at->x;
    xy[1] = static_cast<float>(input->screenHeight() - 1) - at->y;
    return 1;
}

int main(int argc, char** argv) {
    session = new PageSession{.start = kv::app::startGame(argc, argv)};
    if (!session->start.engine) {
        kv_page_run_ended(session->start.exitCode);
        return session->start.exitCode;
    }
    if (session->start.options.headless) {
        session->headless =
            std::make_unique<kv::app::HeadlessRun>(*session->start.engine, session->start.options);
        emscripten_set_main_loop(headlessSlice, 0, 0);
        // Frames back to back, not at the display's pace: the next slice as soon as the page is idle.
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        return 0;
    }
    kv::WindowSystem* window = session->start.engine->services().get<kv::WindowSystem>();
    if (!window) {
        std::fprintf(stderr, "kestrova: the page has no canvas to draw on; add 'headless' to the address\n");
        kv_page_run_ended(2);
        return 2;
    }
    session->windowed =
        std::make_unique<kv::app::WindowedRun>(*session->start.engine, session->start.options, *window);
    emscripten_set_main_loop(windowedFrame, 0, 0);
    return 0;
}
