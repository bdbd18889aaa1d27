// Which systems run, in which order: the order of addSystem is the order of their frame hooks.
#include "app/services_setup.h"

#include <filesystem>
#include <future>
#include <tuple>

#include "content/sounds/game_sounds.h"
#include "diagnostics/FPSDisplay.h"
#include "platform/adnetwork/ad_network.h"
#include "platform/adnetwork/ad_overlay.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/consent/consent_service.h"
#include "platform/core/background.h"
#include "platform/core/engine.h"
#include "platform/core/text_excerpt.h"
#include "platform/device/device.h"
#include "platform/input/device_motion.h"
#include "platform/input/input_system.h"
#include "platform/input/input_timeline_file.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/physics/physics_world.h"
#include "platform/pick/pointer_pick.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/screen.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window_system.h"
#include "progress/save_notice.h"
#include "progress/scene_names.h"
#include "scenes/game/game_art.h"
#include "scenes/menu/menu_scenes.h"

namespace kv::app {
namespace {

// Why a file the session writes at its end could never be written there; empty when it could. Asked
// at the start, rather than after a whole session whose output is then lost (or, for a FIFO nobody
// reads, a session that never ends). Files are written beside their name and renamed over it, which
// would put a file in place of a device or a FIFO (as root, /dev/null itself).
std::string whyNotWritable(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return "no such directory: " + oneLine(dir.string(), 300);
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) return oneLine(file.string(), 300) + " is a directory";
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return oneLine(file.string(), 300) + " is not a regular file";
    return {};
}

// Input right after the window, so its beginFrame sees the events the window pumped.
bool installInput(Engine& engine, const Options& options, std::string& error) {
    InputSystem& input = InputSystem::install(engine);
    input.setScreenSize(Screen::width(), Screen::height());
    if (options.headless) input.setScreenSizeListener([](int w, int h) { Screen::setSize(w, h); });
    // A player's device tilts only a played game: headless runs and replays keep to their script.
    if (!options.headless && options.inputPath.empty()) startDeviceMotion(input);
    if (!options.inputPath.empty()) {
        TimelineError fault;
        const auto timeline = loadInputTimeline(options.inputPath, fault);
        if (!timeline) {
            error = "--input: " + fault.text();
            return false;
        }
        scheduleTimeline(*timeline, input.script());
    }
    if (!options.recordPath.empty()) {
        if (const std::string why = whyNotWritable(options.recordPath); !why.empty()) {
            error = "--record: " + why;
            return false;
        }
        input.startRecording(options.recordPath);
    }
    return true;
}

void installConsent(Engine& engine, const Options& options) {
    using namespace consent;
    ConsentConfig config;
    config.region = options.consent == "error"          ? ConsentRegion::Error
                    : options.consent == "not-required" ? ConsentRegion::NotRequired
                                                        : ConsentRegion::Required;
    // The player's answer lives beside the store, so a fresh --prefs file means a fresh player.
    const PrefsStore& prefs = PrefsStore::of(engine);
    config.recordPath =
        prefs.persistent() ? ConsentRecord::besidePrefs(prefs.path().string()) : std::string();
    config.seed = options.seed;
    config.online = [&engine] { return Device::of(engine).networkReachable(); };
    ConsentService::install(engine, std::move(config));
}

}  // namespace

bool installServices(Engine& engine, const Options& options, std::string& error) {
    // The slow parts of a start that need nothing else (the clips' synthesis, the font bake) begin
    // at once on threads of their own; the set-up below waits for each only where it needs it.
    content::startGameSounds();
    UiSystem::bakeFontsAhead();
    // The run's street too, where the first scene shows it: on one thread behind the launch scene's
    // splash, which shows it only later (and the menus after it); on more for a scene that waits
    // for it. Other scenes make it if they need it.
    if (!options.headless) {
        if (options.scene.empty())
            game::startStreetAhead(1);
        else if (options.scene == scene_names::kGame || options.scene == scene_names::kSelectionScene ||
                 options.scene == menu_scenes::kMainMenu)
            game::startStreetAhead(4);
    }
    // A file named on the command line that can never be the store is refused before anything
    // starts; a place that cannot be written, or a damaged store, only costs the session's saving.
    const std::filesystem::path prefsFile =
        options.prefsPath.empty() ? PrefsStore::defaultPath() : std::filesystem::path(options.prefsPath);
    if (!options.prefsPath.empty()) {
        if (std::string why = PrefsStore::checkNamedFile(prefsFile); !why.empty()) {
            error = "--prefs: " + why;
            return false;
        }
    }
    if (!options.screenshot.empty() && !options.headless) {
        if (std::string why = whyNotWritable(options.screenshot); !why.empty()) {
            error = "--screenshot: " + why;
            return false;
        }
    }
    if (!options.headless) {
        // First of all: its event pump must feed input before the input system's beginFrame.
        WindowConfig config{.gl = glApiFromName(options.gl).value_or(GlApi::Desktop)};
        if (options.windowSize) std::tie(config.width, config.height) = *options.windowSize;
        std::unique_ptr<Window> window = Window::open(config, error);
        if (!window) {
            // An ES context the machine cannot give is not a missing display: say which was asked for.
            if (config.gl == GlApi::Es3)
                error = "--gl es3: " + error + "; run without --gl es3 for the desktop context";
            else
                error = "no display: " + error + "; run with --headless";
            return false;
        }
        WindowSystem::install(engine, std::move(window));
    } else if (!options.screenshot.empty()) {
        error = "--screenshot needs a window and cannot be used with --headless";
        return false;
    } else if (!options.gl.empty()) {
        error = "--gl chooses the window's OpenGL and cannot be used with --headless";
        return false;
    } else if (options.windowSize) {
        error = "--window sizes the window and cannot be used with --headless";
        return false;
    }
    if (!installInput(engine, options, error)) return false;
    // Nothing can refuse the start from here on, so the store (a file to check and open, a writer
    // thread to start) opens meanwhile too.
    std::future<std::unique_ptr<PrefsStore>> store =
        runAhead([prefsFile] { return PrefsStore::open(prefsFile); });
    // Widgets answer the input layer's pointer-over-UI and raycast questions from here on.
    UiSystem::install(engine);
    Device& device = engine.services().provide(
        std::make_unique<Device>(DeviceConfig{.offline = options.offline, .recordUrls = options.headless}));
    if (options.deviceMemoryMb > 0) device.setSystemMemoryMb(options.deviceMemoryMb);
    // The day decides the daily street and puzzle: a headless run keeps one day unless told, so
    // the same seed gives the same summary on any day.
    if (options.dateYear > 0 || options.headless) {
        LocalDateTime day{.year = kHeadlessYear, .month = kHeadlessMonth, .day = kHeadlessDay, .hour = 12};
        if (options.dateYear > 0) {
            day.year = options.dateYear;
            day.month = options.dateMonth;
            day.day = options.dateDay;
        }
        device.setClock(std::make_unique<FixedClock>(day));
    }
    // Headless and autopiloted runs watch every full-screen advert to its end; a player closes them.
    adnet::AdNetworkConfig ads{.seed = options.seed, .watchToEnd = options.headless || options.autoplay};
    adnet::parseFillMode(options.ads, ads.mode);
    ads.online = [&device] { return device.networkReachable(); };
    adnet::AdNetwork::install(engine, std::move(ads));
    // Above every scene, so the adverts it draws stay up across scene changes.
    if (!options.headless)
        engine.persistentScene().createObject("Ad Overlay")->addComponent<adnet::AdOverlay>();
    // Steps in the fixed steps, after FixedUpdate; colliders find it in the services.
    PhysicsWorld::install(engine);
    // Taps on scene objects, looked up at the start of each frame once input has been read.
    PointerPick::install(engine);
    // After Update, in this order: tweens move objects, animators read the frame's parameters, particles
    // follow.
    installTweens(engine);
    installAnimators(engine);
    installParticles(engine);
    // Headless runs get the null output, so sound state still follows the game without a device.
    // The game's clips, begun above, are waited for here, during the splash, rather than when the
    // run first starts.
    content::registerGameSounds(installAudio(engine, options.headless).clips());
    // Last, so that its end-of-frame commit follows every other system's frame.
    installPrefs(engine, store.get());
    // Says so in the window when saving fails, above everything, in every scene.
    engine.persistentScene().createObject("Save Notice")->addComponent<SaveNotice>();
    installConsent(engine, options);
    // Kept across scene changes, so the label stays over every scene of the session.
    if (options.fpsLabel) engine.persistentScene().createObject("FPS Display")->addComponent<FPSDisplay>();
    return true;
}

}  // namespace kv::app
