// The HUD's objects and field values. Panels are at most 500 units tall and 700 wide, so they fit a
// 720-unit canvas height on every landscape screen from 4:3 to 20:9 and clear the pause button.
#include "runflow/run_hud.h"

#include "pickups/BonusManager.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/Strings.h"
#include "progress/tag_names.h"
#include "runflow/gameoverUIManager.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "widgets/looks.h"
#include "widgets/pop_in.h"
#include "widgets/settings_rows.h"

namespace runflow {

using namespace widgets;

namespace {

using kv::SpriteIcon;
// Anchors are fractions of the parent with y counted upward, so offsets from kTop go negative to
// move down and offsets from kBottom go positive to move up.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};

// Ties a button to a uiManager handler that takes no arguments; a null button is skipped. The
// listener keeps the raw `ui` pointer, which holds because the HUD's buttons and the uiManager
// live under the same root object.
void bind(kv::Button* button, uiManager* ui, void (uiManager::*handler)()) {
    if (button) button->onClick.addListener([ui, handler] { (ui->*handler)(); });
}

// One button serves both ways: pauseclicked pauses a running game and, when the runner is already
// paused, starts the resume countdown instead.
void buildPauseButton(kv::GameObject& root, uiManager& ui, RunHud& hud) {
    kv::GameObject& holder = makeRect(root, "PauseButton", kTop, {84.0f, 84.0f}, {0.0f, -14.0f});
    holder.addComponent<kv::Image>()->setSprite(kv::Sprite::circle(kv::colors::hex(0x0B1020, 0.55f)));
    hud.pause = holder.addComponent<kv::Button>();
    // The glyph is its own image, smaller than the button, so the pause and play looks swap on it.
    kv::Image& glyph = makeIcon(holder, "Icon", kCentre, 40.0f, {0.0f, 0.0f}, SpriteIcon::Pause);
    ui.pausebutton = hud.pause;
    // With this icon set, uiManager::pauseLook picks the glyph rather than the button's own image,
    // so swapping pause and play leaves the round disc alone. uiManager::Start also copies the
    // glyph's sprite as the look to return to, so the icon must show Pause when the scene starts.
    ui.pauseButtonIcon = &glyph;
    ui.pausebuttonimage = kv::Sprite::glyph(SpriteIcon::Pause);
    ui.resumebuttonimage = kv::Sprite::glyph(SpriteIcon::Play);
    bind(hud.pause, &ui, &uiManager::pauseclicked);
}

// The figures are left unfilled here: pauseclicked and showPausedMenu write them through
// fillScoreTexts each time the panel opens.
void buildPausePanel(kv::GameObject& root, uiManager& ui, RunHud& hud) {
    kv::GameObject& panel = makePanel(root, "PausePanel", {640.0f, 500.0f});
    ui.resumePanel = &panel;
    const Title title = makeTitle(panel, "Game Paused");
    // The title is drawn as two texts, the words and their shadow. Both are handed over because a
    // header written to one alone would show mismatched words.
    ui.ResumePanelHeader = title.text;
    ui.ResumeHeader2 = title.shadow;

    // The figures sit in a block of their own because uiManager switches it separately from the
    // panel: off when the settings open, on again when they close.
    kv::GameObject& scores = makeRect(panel, "ScoreBlock", kTop, {600.0f, 120.0f}, {0.0f, -116.0f});
    ui.ResumeScorePanel = &scores;
    ui.ResumePanelHighScoreText =
        &makeStat(scores, "Best", kTop, {-196.0f, 0.0f}, SpriteIcon::Trophy, palette::gold, "BEST", 184.0f);
    ui.ResumePanelScoreText =
        &makeStat(scores, "Score", kTop, {0.0f, 0.0f}, SpriteIcon::Star, palette::gold, "SCORE", 184.0f);
    ui.ResumePanelCoinText =
        &makeStat(scores, "Coins", kTop, {196.0f, 0.0f}, SpriteIcon::Coin, palette::gold, "COINS", 184.0f);

    const MadeButton resume = makeButton(panel, "Resume", kBottom, {300.0f, 92.0f}, {0.0f, 136.0f},
                                         buttonLook(palette::go), SpriteIcon::Play, "Resume", 36.0f);
    hud.resume = resume.button;
    // Kept as an object, not a button, since uiManager shows and hides it. The back key's exit
    // panel and game over turn it off, and opening the pause panel turns it on again.
    ui.resumebutton = &resume.button->gameObject();
    // unPause does not free the runner at once. It starts the countdown, and the runner is let go
    // when that ends.
    bind(hud.resume, &ui, &uiManager::unPause);

    hud.pauseHome =
        &makeRoundButton(panel, "Home", kBottom, 84.0f, {-120.0f, 30.0f}, palette::neutral, SpriteIcon::Home);
    hud.pauseReplay = &makeRoundButton(panel, "Replay", kBottom, 84.0f, {0.0f, 30.0f}, palette::neutral,
                                       SpriteIcon::Replay);
    hud.settings = &makeRoundButton(panel, "Settings", kBottom, 84.0f, {120.0f, 30.0f}, palette::neutral,
                                    SpriteIcon::Settings);
    bind(hud.pauseHome, &ui, &uiManager::HomeButtonPressed);
    // This replay reloads the active scene by its own name, while the game-over one loads a fixed
    // scene. Both set a stopped clock going again first.
    bind(hud.pauseReplay, &ui, &uiManager::reloadGame);
    bind(hud.settings, &ui, &uiManager::settingButtonPressed);
}

// The buttons are only wired here. Which half of each pair looks selected is painted from the
// stored settings by settingButtonPressed each time the panel opens.
void buildSettingsPanel(kv::GameObject& root, uiManager& ui, RunHud& hud) {
    kv::GameObject& panel = makePanel(root, "SettingsPanel", {640.0f, 480.0f});
    ui.ResumeSettingPanel = &panel;
    makeTitle(panel, "Settings");
    ui.ToggleButtononImage = buttonLook(palette::selected);
    // Must be set before the rows are made, as they are built with it. uiManager::Start then keeps
    // the swipe button's sprite as its unselected look, and GyroButtonClicked puts that back; a
    // swipe button built with the selected look would stay lit after tilt is chosen.
    ui.ToggleButtonoffImage = buttonLook(palette::unselected);
    const widgets::SettingsRows rows = widgets::makeSettingsRows(panel, ui.ToggleButtonoffImage);
    // In each pair `first` is the choice stored as 1 (on, or swipe) and `second` the one stored as
    // 0 (off, or tilt). Swapping them would store the opposite of what was pressed.
    kv::Button* soundOn = rows.sound.first;
    kv::Button* soundOff = rows.sound.second;
    kv::Button* musicOn = rows.music.first;
    kv::Button* musicOff = rows.music.second;
    kv::Button* swipe = rows.control.first;
    kv::Button* tilt = rows.control.second;
    kv::Button* calmOn = rows.motion.first;
    kv::Button* calmOff = rows.motion.second;
    // Reduced motion reads as off when nothing is stored, unlike sound and music, which read as
    // on.
    ui.ReducedMotionOnButton = calmOn;
    ui.ReducedMotionOffButton = calmOff;
    bind(calmOn, &ui, &uiManager::reducedMotionOnPressed);
    bind(calmOff, &ui, &uiManager::reducedMotionOffPressed);
    ui.SoundOnButton = soundOn;
    ui.SoundOffButton = soundOff;
    ui.MusicOnButton = musicOn;
    ui.MusicoffButton = musicOff;
    ui.SwipeButton = swipe;
    ui.GyroButton = tilt;
    bind(soundOn, &ui, &uiManager::soundOnPressed);
    bind(soundOff, &ui, &uiManager::soundoffpressed);
    bind(musicOn, &ui, &uiManager::musicOnPressed);
    bind(musicOff, &ui, &uiManager::musicOffPressed);
    bind(swipe, &ui, &uiManager::SwipeButtonCicked);
    bind(tilt, &ui, &uiManager::GyroButtonClicked);

    hud.settingsClose = &makeRoundButton(panel, "Close", {1.0f, 1.0f}, 64.0f, {-22.0f, -22.0f}, palette::stop,
                                         SpriteIcon::Close);
    // Closing leads back to the pause panel, not to the run: the clock stays stopped until the
    // player resumes there.
    bind(hud.settingsClose, &ui, &uiManager::SettingCLoseButtonPressed);
}

// uiManager::Update writes the time left rounded to the nearest whole, halves to the even one, and
// resumes once it falls below 1. So "3" gives way to "2" at 2.5, "2" to "1" just under 1.5, and
// "1" stays for only about half a second.
void buildCountdown(kv::GameObject& root, uiManager& ui) {
    kv::GameObject& panel = makeRect(root, "CountdownPanel", kCentre, {240.0f, 300.0f});
    kv::GameObject& dial = makeRect(panel, "Dial", kTop, {220.0f, 220.0f});
    auto* face = dial.addComponent<kv::Image>();
    face->setSprite(kv::Sprite::circle(palette::panel));
    // The face and ring are pictures only, so they must not catch presses meant for what lies
    // under them.
    face->raycastTarget = false;
    kv::Sprite ring = kv::Sprite::circle(palette::gold);
    ring.outline = 8.0f;
    auto* rim = makeRect(dial, "Ring", kCentre, {220.0f, 220.0f}).addComponent<kv::Image>();
    rim->setSprite(ring);
    rim->raycastTarget = false;
    ui.ResumeTimetext = &makeText(dial, "Seconds", kCentre, {200.0f, 160.0f}, {0.0f, 0.0f}, 120.0f, "3",
                                  kv::TextAnchor::MiddleCenter, true, palette::gold);
    makeText(panel, "Caption", kBottom, {240.0f, 60.0f}, {0.0f, 6.0f}, 34.0f, "Get ready",
             kv::TextAnchor::MiddleCenter, true);
    // Hidden until a resume starts; both unPause and the pause button's resume path show it.
    panel.setActive(false);
    ui.countdownpanel = &panel;
}

// Opened by the back key during a live run. Unlike the pause panel it leaves the clock running and
// holds the runner by its ispause flag alone.
void buildExitPanel(kv::GameObject& root, uiManager& ui, RunHud& hud) {
    kv::GameObject& panel = makePanel(root, "ExitPanel", {600.0f, 340.0f});
    ui.ExitPanel = &panel;
    makeTitle(panel, "Quit game?");
    makeText(panel, "Message", kCentre, {540.0f, 50.0f}, {0.0f, 10.0f}, 30.0f, "Your run is on hold.",
             kv::TextAnchor::MiddleCenter, false, palette::caption);
    hud.exitQuit = makeButton(panel, "Quit", kBottom, {230.0f, 88.0f}, {-130.0f, 36.0f},
                              buttonLook(palette::stop), SpriteIcon::Close, "Quit")
                       .button;
    hud.exitResume = makeButton(panel, "Resume", kBottom, {230.0f, 88.0f}, {130.0f, 36.0f},
                                buttonLook(palette::go), SpriteIcon::Play, "Resume")
                         .button;
    bind(hud.exitQuit, &ui, &uiManager::ExitClicked);
    // The same handler as the pause panel's Resume: unPause checks which panel is open, closes it,
    // and brings back the pause panel's resume button that the exit panel had hidden.
    bind(hud.exitResume, &ui, &uiManager::unPause);
}

// showrevivemenu fills the stock count on each offer and makes the first-aid button pressable only
// when the stock is above zero.
void buildRevivePanel(kv::GameObject& root, uiManager& ui, RunHud& hud) {
    kv::GameObject& panel = makePanel(root, "RevivePanel", {660.0f, 480.0f});
    ui.revivepanel = &panel;
    makeTitle(panel, "Revive?");

    kv::GameObject& stock = makeRect(panel, "FirstAid", kCentre, {420.0f, 96.0f}, {0.0f, 66.0f});
    auto* back = stock.addComponent<kv::Image>();
    back->setSprite(kv::Sprite::roundedRect(18.0f, palette::tile));
    back->raycastTarget = false;
    makeIcon(stock, "Icon", {0.0f, 0.5f}, 60.0f, {22.0f, 0.0f}, SpriteIcon::FirstAid, palette::stop);
    makeText(stock, "Caption", {0.0f, 0.5f}, {200.0f, 60.0f}, {96.0f, 0.0f}, 30.0f, "First aid",
             kv::TextAnchor::MiddleLeft, true, palette::caption);
    ui.reviveFirstAidText = &makeText(stock, "Count", {1.0f, 0.5f}, {140.0f, 80.0f}, {-22.0f, 0.0f}, 56.0f,
                                      "0", kv::TextAnchor::MiddleRight, true, palette::gold);

    // The two offers share a row: 290 wide with centres 155 either side of the middle, they run
    // from 10 to 300 on each side, leaving 20 units between them and 30 to the edge of the
    // 660-unit panel.
    const MadeButton firstAid =
        makeButton(panel, "UseFirstAid", kCentre, {290.0f, 92.0f}, {-155.0f, -64.0f}, buttonLook(palette::go),
                   SpriteIcon::FirstAid, "Use first aid", 30.0f);
    const MadeButton video = makeButton(panel, "WatchVideo", kCentre, {290.0f, 92.0f}, {155.0f, -64.0f},
                                        buttonLook(palette::video), SpriteIcon::Video, "Watch video", 30.0f);
    const MadeButton decline = makeButton(panel, "NoThanks", kBottom, {220.0f, 64.0f}, {0.0f, 28.0f},
                                          buttonLook(palette::neutral), SpriteIcon::None, "No thanks", 28.0f);
    hud.reviveFirstAid = firstAid.button;
    hud.reviveVideo = video.button;
    hud.reviveNoThanks = decline.button;
    ui.reviveFirstAidButton = firstAid.button;
    ui.reviveNoThanksButton = decline.button;
    // The power-up manager of whichever run is live pays the revive.
    firstAid.button->onClick.addListener([] {
        // Looked up at each press rather than captured while building; with no live manager the
        // press does nothing.
        if (BonusManager* bonus = BonusManager::instance.get()) bonus->reviveplayer();
    });
    // Declining does not close the panel. It starts a countdown, during which first aid can still
    // be used, and game over follows if no revive came.
    bind(decline.button, &ui, &uiManager::NoThanks);

    kv::Text& countdown = makeText(panel, "Countdown", kBottom, {150.0f, 64.0f}, {215.0f, 28.0f}, 44.0f, "7",
                                   kv::TextAnchor::MiddleRight, true, palette::gold);
    // A child of the countdown text, so the caption appears and disappears with the number.
    makeText(countdown.gameObject(), "Caption", {0.0f, 0.5f}, {110.0f, 40.0f}, {0.0f, 0.0f}, 24.0f, "Ends in",
             kv::TextAnchor::MiddleLeft, true, palette::caption);
    // uiManager::Update turns this on while the decline countdown is above zero and off otherwise.
    countdown.gameObject().setActive(false);
    ui.reviveCountdownText = &countdown;
}

// ShowGameOverMenu fills the figures as it opens the panel, and closes the panel again if a late
// revive puts the runner back on its feet.
void buildGameOverPanel(kv::GameObject& root, uiManager& ui, gameoverUIManager& fresh, RunHud& hud) {
    kv::GameObject& panel = makePanel(root, "GameOverPanel", {700.0f, 500.0f});
    ui.GameOverPanel = &panel;
    makeTitle(panel, "Game Over");
    makeText(panel, "ScoreCaption", kTop, {300.0f, 36.0f}, {0.0f, -104.0f}, 26.0f, "SCORE",
             kv::TextAnchor::MiddleCenter, true, palette::caption);
    ui.GameoverPanelScoreText = &makeText(panel, "Score", kTop, {360.0f, 96.0f}, {0.0f, -136.0f}, 84.0f, "0",
                                          kv::TextAnchor::MiddleCenter, true, palette::gold);
    // Beside the score it names.
    kv::GameObject& badge = makeRect(panel, "NewBest", kTop, {160.0f, 50.0f}, {262.0f, -150.0f});
    // The score's box ends 180 units right of centre and the badge spans 182 to 342, with the
    // panel's edge at 350, so there is no room to widen either.
    badge.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(25.0f, palette::stop));
    badge.getComponent<kv::Image>()->raycastTarget = false;
    makeText(badge, "Label", kCentre, {150.0f, 46.0f}, {0.0f, 0.0f}, 24.0f, "New best!",
             kv::TextAnchor::MiddleCenter, true);
    badge.addComponent<widgets::PopIn>();
    // ShowGameOverMenu shows the badge when the score beats the best read at scene start. The
    // stored best will not do: it rises during the run, so from an old best of 500 a run of 620
    // has already stored 620 by then.
    badge.setActive(false);
    ui.NewBestBadge = &badge;
    ui.GameoverPanelHighScoreText =
        &makeStat(panel, "Best", kTop, {-210.0f, -246.0f}, SpriteIcon::Trophy, palette::gold, "BEST", 200.0f);
    // Coins of this run alone; the wallet figure beside it is the player's whole balance.
    ui.GameoverPanelCoinText = &makeStat(panel, "RunCoins", kTop, {0.0f, -246.0f}, SpriteIcon::Coin,
                                         palette::gold, "THIS RUN", 200.0f);
    ui.Totalcoin = &makeStat(panel, "Wallet", kTop, {210.0f, -246.0f}, SpriteIcon::Cart, palette::gold,
                             "WALLET", 200.0f);

    hud.gameOverHome = makeButton(panel, "Home", kBottom, {230.0f, 88.0f}, {-130.0f, 26.0f},
                                  buttonLook(palette::neutral), SpriteIcon::Home, "Home")
                           .button;
    hud.gameOverReplay = makeButton(panel, "Replay", kBottom, {230.0f, 88.0f}, {130.0f, 26.0f},
                                    buttonLook(palette::go), SpriteIcon::Replay, "Replay")
                             .button;
    bind(hud.gameOverHome, &ui, &uiManager::HomeButtonPressed);
    gameoverUIManager* freshRun = &fresh;
    hud.gameOverReplay->onClick.addListener([freshRun] { freshRun->startGame(); });
}

}  // namespace

// uiManager::Start reads the characters, the pause icon and the swipe button set here, so all the
// wiring must stay between beginBuild and endBuild. A return added in between would leave the
// build open.
RunHud buildRunHud(kv::Scene& scene, kv::GameObject* jan, kv::GameObject* avni) {
    kv::Engine& engine = scene.engine();
    engine.beginBuild();
    RunHud hud;
    kv::GameObject* root = scene.createObject("RunHud");
    root->setTag(tag_names::kUiManager);
    hud.root = root;
    hud.canvas = root->addComponent<kv::Canvas>();
    hud.canvas->sortingOrder = 10;
    // Height decides: a phone's extra width goes to the sides, never shrinks the panels.
    hud.canvas->matchWidthOrHeight = 1.0f;
    // Fills the canvas, so the anchors of the children measure from the screen's edges.
    root->addComponent<kv::RectTransform>()->stretchToParent();
    uiManager* ui = root->addComponent<uiManager>();
    hud.ui = ui;
    hud.gameover = root->addComponent<gameoverUIManager>();
    ui->janGameObject = jan;
    ui->AvniGameObject = avni;

    // Drawn in this order: the dimming layer, the pause button (above it, so it still resumes a
    // paused run), then the panels.
    kv::GameObject& dim = makeLayer(*root, "Dim", palette::dim);
    // Starts hidden, as a run opens with no panel over it.
    dim.setActive(false);
    ui->transparentBackground = &dim;
    buildPauseButton(*root, *ui, hud);
    buildPausePanel(*root, *ui, hud);
    buildSettingsPanel(*root, *ui, hud);
    buildCountdown(*root, *ui);
    buildExitPanel(*root, *ui, hud);
    buildRevivePanel(*root, *ui, hud);
    buildGameOverPanel(*root, *ui, *hud.gameover, hud);
    engine.endBuild();
    // The struct holds plain pointers to objects the scene owns, so they must not be used after
    // the scene is gone.
    return hud;
}

// The order of the tests matters: the runner is also down behind the game-over and revive panels,
// so those come first. "down" is then left for the moment between the hit and the offer, or for a
// missing runner. "paused" covers the exit panel and the resume countdown too, as ispause holds
// until the countdown ends.
const char* runState(kv::Engine& engine) {
    uiManager* ui = uiManager::instance.get();
    if (!ui) return "";
    // A panel that was never set counts as not shown.
    auto shown = [](const kv::Ref<kv::GameObject>& panel) { return panel.get() && panel->activeSelf(); };
    PlayerMovement* runner = ui->playerscript.get();
    if (shown(ui->GameOverPanel)) return "gameover";
    if (shown(ui->revivepanel)) return "revive";
    if (!runner || !runner->isAlive) return "down";
    if (runner->ispause) return "paused";
    return "running";
}

void fillSummary(kv::Engine& engine, nlohmann::json& summary) {
    uiManager* ui = uiManager::instance.get();
    if (!ui) return;
    const Strings keys;
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine);
    summary["state"] = runState(engine);
    // Counts each return from fallen to alive, whether first aid or a video paid for it.
    summary["revives"] = ui->revives();
    // The stored best, which already includes the current run's score once that has passed it.
    summary["high_score"] = prefs.getInt(keys.High_Score, 0);
    // Uses the same default as the revive offer, so the summary and the panel agree before any
    // stock has been stored.
    summary["first_aid"] = prefs.getInt(keys.FirstAid, uiManager::kFirstAidDefault);
}

}  // namespace runflow
