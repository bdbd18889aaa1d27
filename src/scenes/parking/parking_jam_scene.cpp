/*
 * Assembles the parking mode: the stage and its camera, the manager with its two level makers, the
 * hint's meshes, and the canvases with their buttons. Control runs from a button to GameManager or
 * ParkingHint, and from GameManager back through makeLevel or makeDailyLevel, which frame the
 * camera and build the lot. The manager and the hint are made before the screens, because the
 * button handlers hold references to them. A separate function reports the mode's state as JSON,
 * reading the manager and the current level through their static instances.
 */
#include "scenes/parking/parking_jam_scene.h"

#include <algorithm>

#include "content/mesh_builder.h"
#include "content/palette.h"
#include "content/sounds/game_sounds.h"
#include "goals/GoalToast.h"
#include "goals/daily.h"
#include "parking/DummyLoading.h"
#include "parking/GameManager.h"
#include "parking/LevelEntryCheck.h"
#include "parking/LevelManagers.h"
#include "parking/ParkingHint.h"
#include "parking/daily_puzzle.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/parking/level_source.h"
#include "scenes/parking/parking_level.h"
#include "scenes/parking/parking_sandbox.h"
#include "widgets/back_key.h"
#include "widgets/looks.h"

namespace parking_scene {
namespace {

namespace w = widgets;
namespace pal = widgets::palette;

// Anchors are fractions of the parent, x from the left and y from the bottom, so offsets from a
// top or right anchor are negative to move inward.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr glm::vec2 kBottomRight{1.0f, 0.0f};

kv::Sprite look(glm::vec4 colour) {
    return kv::Sprite::roundedRect(w::kButtonCorner, colour);
}

void onClick(kv::Button* button, std::function<void()> handler) {
    button->onClick.addListener(std::move(handler));
}

// The rect is made with no size and then stretched, so the layer follows its canvas at any screen
// shape. Each screen is one such layer, and switching the layer switches all that hangs under it.
kv::GameObject& screenLayer(kv::GameObject& canvas, const char* name) {
    kv::GameObject& layer = w::makeRect(canvas, name, kCentre, {0.0f, 0.0f});
    layer.getComponent<kv::RectTransform>()->stretchToParent();
    return layer;
}

// Painted into the vertices of both hint meshes; their materials stay white so as not to tint it.
constexpr glm::vec4 kHintColour{1.0f, 0.78f, 0.12f, 1.0f};

// Points along +z: a shaft from z -1.8 to 0.5, then a head narrowing to its tip at 2.1. The head
// is a single triangle facing up, level with the shaft's top at 0.3, so it is meant to be seen
// from above.
kv::MeshData arrowMesh() {
    content::MeshBuilder b;
    b.color(kHintColour);
    b.boxMinMax({-0.45f, 0.0f, -1.8f}, {0.45f, 0.3f, 0.5f});
    b.triangleFacing({-1.2f, 0.3f, 0.5f}, {0.0f, 0.3f, 2.1f}, {1.2f, 0.3f, 0.5f}, {0, 1, 0});
    return b.take();
}

// A frame one unit long (it is stretched to the car) and as wide as a cell.
kv::MeshData ringMesh() {
    content::MeshBuilder b;
    b.color(kHintColour);
    // Half the width, and the thickness of the side bars.
    const float w = 1.25f, t = 0.16f;
    b.boxMinMax({-w, 0.0f, -0.5f}, {-w + t, 0.03f, 0.5f});
    b.boxMinMax({w - t, 0.0f, -0.5f}, {w, 0.03f, 0.5f});
    // The end bars are only 0.04 deep because stretching along z thickens them too: at a length of
    // 4 they come to 0.16, the same as the side bars.
    b.boxMinMax({-w, 0.0f, -0.5f}, {w, 0.03f, -0.46f});
    b.boxMinMax({-w, 0.0f, 0.46f}, {w, 0.03f, 0.5f});
    return b.take();
}

struct Built {
    GameManager* manager;
    kv::GameObject* loading;
};

// Builds the canvases and leaves in gm pointers to the texts, stars and screens it works with. The
// handlers capture gm and hint by reference, so both must live as long as the buttons do.
void buildScreens(kv::Scene& scene, GameManager& gm, ParkingHint& hint) {
    kv::GameObject* canvasObject = scene.createObject("ParkingCanvas");
    auto* canvas = canvasObject->addComponent<kv::Canvas>();
    // Matching height alone keeps the canvas 720 units tall and lets its width follow the screen:
    // 1280 at 16:9, 960 at 4:3. The camera framing in lot_framing.cpp counts on this when it turns
    // screen points into canvas units.
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortingOrder = 10;
    canvasObject->addComponent<kv::RectTransform>()->stretchToParent();
    kv::GameObject& root = *canvasObject;

    // The level number and the moves against par sit over every screen.
    kv::GameObject& badge = w::makeRect(root, "Level badge", kTopLeft, {330.0f, 104.0f}, {24.0f, -20.0f});
    // With the pivot in its top-left corner the badge covers 24..354 across and 20..124 down from
    // the top. The kTaken table in lot_framing.cpp repeats those numbers to keep the lot out from
    // under it, so move both together.
    badge.getComponent<kv::RectTransform>()->pivot = {0.0f, 1.0f};
    badge.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(w::kCorner, pal::panel));
    gm.LevelText = &w::makeText(badge, "LevelText", kTop, {310.0f, 50.0f}, {0.0f, -6.0f}, 36.0f, "LEVEL 1",
                                kv::TextAnchor::MiddleCenter, true, pal::gold);
    gm.MoveText = &w::makeText(badge, "MoveText", kBottom, {310.0f, 40.0f}, {0.0f, 8.0f}, 24.0f, "Moves 0",
                               kv::TextAnchor::MiddleCenter, false, pal::text);

    // Start: the lot is built and waits under a bar of buttons, whose foot clears the small
    // banner in the bottom-left corner.
    kv::GameObject& start = screenLayer(root, "StartScreen");
    kv::GameObject& startBar = w::makeRect(start, "Start bar", kBottom, {760.0f, 190.0f}, {0.0f, 60.0f});
    startBar.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(w::kCorner, pal::panel));
    w::makeText(startBar, "Title", kTop, {700.0f, 60.0f}, {0.0f, -12.0f}, 40.0f, "Parking Jam",
                kv::TextAnchor::MiddleCenter, true, pal::gold);
    w::makeText(startBar, "Caption", kTop, {700.0f, 34.0f}, {0.0f, -62.0f}, 24.0f,
                "Drive every car out of the lot", kv::TextAnchor::MiddleCenter, false, pal::caption);
    // Play spans -130..130 about the bar's middle, and Skip and Home 155..345 on either side of
    // it, which leaves gaps of 25 and stays inside the bar's half width of 380.
    auto play = w::makeButton(startBar, "Play", kBottom, {260.0f, 76.0f}, {0.0f, 10.0f}, look(pal::go),
                              kv::SpriteIcon::Play, "Play", 34.0f);
    onClick(play.button, [&gm] { gm.Activate(); });
    auto skip = w::makeButton(startBar, "Skip", kBottom, {190.0f, 64.0f}, {250.0f, 16.0f}, look(pal::neutral),
                              kv::SpriteIcon::ArrowRight, "Skip", 26.0f);
    onClick(skip.button, [&gm] { gm.SkipLevel(); });
    auto home = w::makeButton(startBar, "Home", kBottom, {190.0f, 64.0f}, {-250.0f, 16.0f},
                              look(pal::neutral), kv::SpriteIcon::Home, "Home", 26.0f);
    onClick(home.button, [&gm] { gm.Home(); });

    // Over the start bar while a level was just skipped as broken.
    kv::GameObject& skipped = w::makeRect(start, "SkippedNotice", kBottom, {760.0f, 60.0f}, {0.0f, 262.0f});
    skipped.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(w::kCorner, pal::dim));
    w::makeText(skipped, "Text", kCentre, {740.0f, 50.0f}, {0.0f, 0.0f}, 26.0f, GameManager::kSkippedNotice,
                kv::TextAnchor::MiddleCenter, true, pal::gold);
    // Hidden from the start although its parent screen is showing; gm gets the object itself so
    // that it can be switched apart from the rest of the bar.
    skipped.setActive(false);
    gm.SkippedNotice = &skipped;

    // In game: pause, restart and the hint.
    kv::GameObject& inGame = screenLayer(root, "InGameScreen");
    // Pause and Restart share one entry in kTaken: 64..248 from the right edge (164 + 84) and
    // 62..146 from the top (62 + 84). A change of size or offset here has to be carried over
    // there.
    kv::Button& pause = w::makeRoundButton(inGame, "Pause", kTopRight, 84.0f, {-64.0f, -62.0f}, pal::neutral,
                                           kv::SpriteIcon::Pause);
    onClick(&pause, [&gm] { gm.PauseGame(); });
    kv::Button& restart = w::makeRoundButton(inGame, "Restart", kTopRight, 84.0f, {-164.0f, -62.0f},
                                             pal::neutral, kv::SpriteIcon::Replay);
    // This button calls Reset, while the ones on the pause, fail and win panels call RestartGame;
    // the two are separate calls on the manager.
    onClick(&restart, [&gm] { gm.Reset(); });
    // Also listed in kTaken, as 130..330 from the right edge and 170..246 from the bottom.
    auto hintButton = w::makeButton(inGame, "Hint", kBottomRight, {200.0f, 76.0f}, {-130.0f, 170.0f},
                                    look(pal::video), kv::SpriteIcon::Star, "Hint", 30.0f);
    onClick(hintButton.button, [&hint] { hint.Show(); });
    // Above the small banner in the bottom-left corner, and below HINT's line, since at 4:3 the
    // two reach into each other's width.
    kv::GameObject& tutorial = w::makeRect(inGame, "Tutorial", kBottom, {480.0f, 64.0f}, {0.0f, 60.0f});
    // The bar's offset of 60 and height of 64 give the 124 that kTaken keeps free at the bottom
    // middle.
    tutorial.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(w::kCorner, pal::dim));
    w::makeText(tutorial, "Text", kCentre, {460.0f, 56.0f}, {0.0f, 0.0f}, 28.0f,
                "Tap a car, then swipe it out", kv::TextAnchor::MiddleCenter, true);
    gm.tutorial = &tutorial;

    // Pause.
    kv::GameObject& pauseScreen = screenLayer(root, "Pausescreen");
    w::makeLayer(pauseScreen, "Dim", pal::dim);
    kv::GameObject& pausePanel = w::makePanel(pauseScreen, "Panel", {520.0f, 380.0f});
    // The panel stays active for good, since the layer around it is what gets shown and hidden.
    // The other panels below are set up the same way.
    pausePanel.setActive(true);
    w::makeTitle(pausePanel, "Paused");
    auto resume = w::makeButton(pausePanel, "Resume", kCentre, {320.0f, 84.0f}, {0.0f, 20.0f}, look(pal::go),
                                kv::SpriteIcon::Play, "Resume", 32.0f);
    onClick(resume.button, [&gm] { gm.ResumeGame(); });
    auto again = w::makeButton(pausePanel, "Restart", kCentre, {200.0f, 70.0f}, {-110.0f, -96.0f},
                               look(pal::neutral), kv::SpriteIcon::Replay, "Retry", 26.0f);
    onClick(again.button, [&gm] { gm.RestartGame(); });
    auto leave = w::makeButton(pausePanel, "Home", kCentre, {200.0f, 70.0f}, {110.0f, -96.0f},
                               look(pal::stop), kv::SpriteIcon::Home, "Home", 26.0f);
    onClick(leave.button, [&gm] { gm.Home(); });

    // Failed (only the GameOver handler shows it).
    kv::GameObject& failed = screenLayer(root, "levelFailScreen");
    w::makeLayer(failed, "Dim", pal::dim);
    kv::GameObject& failPanel = w::makePanel(failed, "Panel", {520.0f, 320.0f});
    failPanel.setActive(true);
    w::makeTitle(failPanel, "Stuck!");
    auto retry = w::makeButton(failPanel, "Retry", kCentre, {300.0f, 84.0f}, {0.0f, -40.0f}, look(pal::go),
                               kv::SpriteIcon::Replay, "Try again", 30.0f);
    onClick(retry.button, [&gm] { gm.RestartGame(); });

    // Won: a turning shine behind three stars, the moves against par, and the way on.
    kv::GameObject& won = screenLayer(root, "levelWinScreen");
    w::makeLayer(won, "Dim", pal::dim);
    kv::GameObject& shine = w::makeRect(won, "Shine", kCentre, {760.0f, 760.0f}, {0.0f, 60.0f});
    auto* rays = shine.addComponent<kv::Image>();
    rays->setSprite(kv::Sprite::glyph(kv::SpriteIcon::Star));
    rays->color = {1.0f, 0.85f, 0.35f, 0.22f};
    // The shine is wider than the panel and purely decorative, so it must not take taps.
    rays->raycastTarget = false;
    gm.shineImg = &shine;
    kv::GameObject& winPanel = w::makePanel(won, "Panel", {600.0f, 440.0f});
    winPanel.setActive(true);
    w::makeTitle(winPanel, "Level complete");
    // Stars run left to right at x -120, 0 and 120, and WinStars keeps that order, index 0 being
    // the left one. The middle star is 120 across and the others 96, so -60..60 and -168..-72
    // leave a gap of 12; it also sits 16 higher.
    for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * 120.0f;
        const float size = i == 1 ? 120.0f : 96.0f;
        kv::Image& star = w::makeIcon(winPanel, "Star", kCentre, size, {x, i == 1 ? 60.0f : 44.0f},
                                      kv::SpriteIcon::Star, pal::gold);
        gm.WinStars[static_cast<size_t>(i)] = &star;
    }
    // Starts empty and is handed to gm, as the moves are not known until a level is won.
    gm.WinMovesText = &w::makeText(winPanel, "Moves", kCentre, {520.0f, 40.0f}, {0.0f, -30.0f}, 28.0f, "",
                                   kv::TextAnchor::MiddleCenter, true, pal::caption);
    auto next = w::makeButton(winPanel, "Next", kBottom, {280.0f, 84.0f}, {0.0f, 36.0f}, look(pal::go),
                              kv::SpriteIcon::ArrowRight, "Next", 32.0f);
    onClick(next.button, [&gm] { gm.NextLevel(); });
    kv::Button& replay = w::makeRoundButton(winPanel, "Replay", kBottom, 76.0f, {-210.0f, 76.0f},
                                            pal::neutral, kv::SpriteIcon::Replay);
    onClick(&replay, [&gm] { gm.RestartGame(); });
    kv::Button& homeWon = w::makeRoundButton(winPanel, "Home", kBottom, 76.0f, {210.0f, 76.0f}, pal::neutral,
                                             kv::SpriteIcon::Home);
    onClick(&homeWon, [&gm] { gm.Home(); });

    // Over the won screen: what the stars paid and any achievement reached.
    gm.toast = &goals::makeGoalToast(root);

    // A set with no level that can be played: said so, and the way home.
    kv::GameObject& unplayable = screenLayer(root, "UnplayableScreen");
    w::makeLayer(unplayable, "Dim", pal::dim);
    kv::GameObject& stuckPanel = w::makePanel(unplayable, "Panel", {640.0f, 340.0f});
    stuckPanel.setActive(true);
    w::makeTitle(stuckPanel, "No levels");
    w::makeText(stuckPanel, "Reason", kCentre, {580.0f, 80.0f}, {0.0f, 10.0f}, 28.0f,
                "These parking levels cannot be played", kv::TextAnchor::MiddleCenter, true, pal::caption);
    auto leaveSet = w::makeButton(stuckPanel, "Home", kBottom, {260.0f, 80.0f}, {0.0f, 36.0f},
                                  look(pal::neutral), kv::SpriteIcon::Home, "Home", 30.0f);
    onClick(leaveSet.button, [&gm] { gm.Home(); });
    unplayable.setActive(false);
    gm.UnplayableScreen = &unplayable;

    // Only the start screen is left active of the five handed over here, so the mode opens on it.
    // A screen added to this set needs its own setActive(false) below, or it would cover the start
    // bar.
    gm.StartScreen = &start;
    gm.InGameScreen = &inGame;
    gm.Pausescreen = &pauseScreen;
    gm.levelFailScreen = &failed;
    gm.levelWinScreen = &won;
    inGame.setActive(false);
    pauseScreen.setActive(false);
    failed.setActive(false);
    won.setActive(false);

    // The loading overlay, over everything, shown once as the mode is entered.
    kv::GameObject* overlayCanvas = scene.createObject("LoadingCanvas");
    auto* top = overlayCanvas->addComponent<kv::Canvas>();
    top->matchWidthOrHeight = 1.0f;
    // Above the 10 of the main canvas, so the overlay covers all of the buttons and panels there.
    top->sortingOrder = 20;
    overlayCanvas->addComponent<kv::RectTransform>()->stretchToParent();
    kv::GameObject& overlay = screenLayer(*overlayCanvas, "DummyLoading");
    w::makeLayer(overlay, "Backdrop", kv::colors::hex(0x16213A, 0.96f));
    auto* loading = overlay.addComponent<DummyLoading>();
    loading->loadingTxt = &w::makeText(overlay, "Caption", kCentre, {800.0f, 80.0f}, {0.0f, 90.0f}, 54.0f,
                                       "Parking Jam", kv::TextAnchor::MiddleCenter, true, pal::gold);
    kv::GameObject& track = w::makeRect(overlay, "Bar", kCentre, {620.0f, 34.0f}, {0.0f, -10.0f});
    track.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(16.0f, pal::tile));
    kv::GameObject& fillObject = w::makeRect(track, "Fill", kCentre, {0.0f, 0.0f});
    // The fill takes the track's full size, and the fill amount alone decides how much of it is
    // drawn: 0.5 shows the left or right half of the 620 units without touching the rect.
    fillObject.getComponent<kv::RectTransform>()->stretchToParent();
    auto* fill = fillObject.addComponent<kv::Image>();
    fill->setSprite(kv::Sprite::roundedRect(16.0f, pal::go));
    fill->type = kv::ImageType::Filled;
    fill->fillMethod = kv::FillMethod::Horizontal;
    // Empty at first, to agree with the "0%" text below.
    fill->setFillAmount(0.0f);
    loading->FillBar = fill;
    loading->Progress_Txt = &w::makeText(overlay, "Percent", kCentre, {300.0f, 50.0f}, {0.0f, -64.0f}, 34.0f,
                                         "0%", kv::TextAnchor::MiddleCenter, true);

    // Back: nothing behind the loading overlay, the pause panel closes by its Resume, and on the
    // bare lot it pauses as the pause button does.
    auto* back = root.addComponent<widgets::BackKeyRule>();
    back->addWait(&overlay);
    // The rule is given the Resume button itself, so closing by the back key and closing by a tap
    // share one handler.
    back->addPanel(&pauseScreen, resume.button);
    // Held as a Ref and copied into the handler, because a plain reference could not tell whether
    // the button still exists when the key is pressed.
    kv::Ref<kv::Button> pauseButton(&pause);
    back->onBare = [pauseButton] {
        kv::Button* b = pauseButton.get();
        // The button counts as active only while InGameScreen is showing, so on the start screen
        // the key does nothing here. Going through click() keeps the key and the button on the
        // same path.
        if (b && b->gameObject().activeInHierarchy()) b->click();
    };
}

}  // namespace

// The order matters: the camera comes first because both level makers capture it, and the screens
// come last because they need the manager and the hint. The level count is taken before nextLevel
// is worked out from it, by whole-number division: a set of 9 gives 4.
void buildParkingJam(kv::Scene& scene) {
    kv::Engine& engine = scene.engine();
    kv::GameObject& camera = buildParkingStage(scene);
    kv::GameObject* managerObject = scene.createObject("GameManager");
    auto* gm = managerObject->addComponent<GameManager>();
    // Up to the highest numbered file: a number missing below it is a level that cannot be
    // played, skipped when its turn comes, not the end of the set.
    gm->totalLevels = levelCount(engine.resources());
    // After the last level the second half of the set comes round again.
    gm->nextLevel = gm->totalLevels / 2;
    // The level makers outlive this function, so they keep a Ref that can be tested, not the local
    // reference. The scene is kept as a plain pointer and must outlive the manager, which is one
    // of its own objects.
    kv::Ref<kv::GameObject> cameraRef(&camera);
    kv::Scene* home = &scene;
    gm->makeLevel = [home, cameraRef](int index) {
        GameManager::LevelBuild built;
        // Set before reading, so that a refused level still carries the name of its file.
        built.source = levelFileName(home->engine().resources(), index);
        parking::LevelRead read = readLevelResource(home->engine().resources(), index);
        // On a refusal only the source and the fault are filled in; neither the camera nor the
        // scene has been touched, and the level must not be dereferenced.
        if (!read) {
            built.fault = read.error;
            return built;
        }
        // The camera is fitted to this board's own width and height. Without a camera the lot is
        // still built, just not framed.
        if (kv::GameObject* c = cameraRef.get())
            frameCamera(*c, read.level->board.width, read.level->board.height);
        built.root = buildLevel(*home, *read.level);
        return built;
    };
    gm->entryCheck = managerObject->addComponent<LevelEntryCheck>();
    // The daily lot is generated from the day's seed instead of being read from a file, so there
    // is no refusal to report and the root is returned on its own.
    gm->makeDailyLevel = [home, cameraRef]() -> kv::GameObject* {
        const parking::Level daily = parking::dailyPuzzle(goals::todaysSeed(home->engine()));
        if (kv::GameObject* c = cameraRef.get()) frameCamera(*c, daily.board.width, daily.board.height);
        return buildLevel(*home, daily);
    };
    auto* click = managerObject->addComponent<kv::AudioSource>();
    // Otherwise the click would sound once as the scene starts.
    click->playOnAwake = false;
    click->setClip(content::gameSound(content::sound::UiClick));
    gm->btnSoundFx = click;

    kv::GameObject* hintObject = scene.createObject("Hint");
    auto* hint = hintObject->addComponent<ParkingHint>();
    kv::GameObject* arrow = scene.createObject("Hint arrow");
    // Unlit and white, so the hint colour in the vertices shows the same whatever the sun does.
    arrow->addComponent<kv::MeshRenderer>(kv::makeMesh(arrowMesh(), "hint arrow"),
                                          kv::makeMaterial(glm::vec4(1.0f), kv::Shader::Unlit, "Hint"));
    // Hidden until a hint is wanted; the hint object holds the pointer, as it does for the ring
    // below.
    arrow->setActive(false);
    hint->arrow = arrow;
    kv::GameObject* ring = scene.createObject("Hint ring");
    ring->addComponent<kv::MeshRenderer>(kv::makeMesh(ringMesh(), "hint ring"),
                                         kv::makeMaterial(glm::vec4(1.0f), kv::Shader::Unlit, "Hint ring"));
    ring->setActive(false);
    hint->ring = ring;
    // Last, since the Hint button captures the hint made just above.
    buildScreens(scene, *gm, *hint);
}

// Adds the parking fields to the given summary. Some come from the saved prefs (level, level
// number, daily stars) and the rest from the live manager and level, so the two kinds need not
// change at the same moment.
void fillParkingSummary(kv::Engine& engine, nlohmann::json& summary) {
    const GameManager* gm = GameManager::instance.get();
    // With no manager the mode is not running, and the summary is left exactly as it came, without
    // any parking keys.
    if (!gm) return;
    const kv::PrefsStore& store = kv::PrefsStore::of(engine);
    // A key that was never saved reads as 0.
    summary["parking_level"] = store.getInt(GameManager::kLevelKey, 0);
    summary["level_no"] = store.getInt(GameManager::kLevelNoKey, 0);
    summary["levels_won"] = gm->levelsWon();
    summary["levels_won_at_par"] = gm->levelsAtPar();
    // The nested pairs become a JSON object, with the daily puzzle's figures kept apart from those
    // of the numbered levels.
    summary["daily_puzzle"] = {{"playing", gm->playingDaily()},
                               {"won", gm->dailyWins()},
                               {"moves", gm->dailyMoves()},
                               {"par", gm->dailyPar()},
                               {"stars", goals::dailyPuzzleStars(store, goals::today(engine))}};
    summary["levels_skipped"] = gm->levelsSkipped();
    summary["parking_unplayable"] = gm->unplayable();
    // There may be a manager but no level, for example before a lot is built; moves and par are
    // then written as 0, so both keys are there whenever the manager is.
    const LevelManagers* level = LevelManagers::instance.get();
    summary["moves"] = level ? level->moves : 0;
    summary["par"] = level ? level->par : 0;
}

}  // namespace parking_scene
