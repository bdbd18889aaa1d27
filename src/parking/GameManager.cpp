#include "parking/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "goals/GoalToast.h"
#include "goals/parking_rewards.h"
#include "parking/LevelManagers.h"
#include "parking/ParkingHint.h"
#include "parking/PlayerMovements.h"
#include "parking/board/stars.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/scene_names.h"

kv::InstanceSlot<GameManager> GameManager::instance;

namespace {

void show(const kv::Ref<kv::GameObject>& object, bool on) {
    if (kv::GameObject* o = object.get()) o->setActive(on);
}

PlayerMovements* reader() {
    return PlayerMovements::instance.get();
}

}  // namespace

void GameManager::Awake() {
    instance.claim(this, kv::InstancePolicy::KeepFirstDestroyLater);
}

void GameManager::OnDestroy() {
    instance.release(this);
}

void GameManager::Start() {
    ShowStartScreen();
    GenerateLevels();
    invokeRepeating("Rotate", 0.1f, 0.01f, [this] { Rotate(); });
}

void GameManager::Update() {
    showMoves();
}

void GameManager::OnDisable() {
    cancelInvoke();
    stopAllRoutines();
    if (auto* tweens = engine().services().get<kv::TweenSystem>()) tweens->pauseAll();
}

void GameManager::playButton() {
    if (kv::AudioSource* click = btnSoundFx.get()) {
        click->setTime(0.0);
        click->play();
    }
}

void GameManager::showMoves() {
    kv::Text* text = MoveText.get();
    const LevelManagers* current = LevelManagers::instance.get();
    if (!text || !current) return;
    if (current->moves == shownMoves_ && current->par == shownPar_) return;
    shownMoves_ = current->moves;
    shownPar_ = current->par;
    text->setText("MOVES " + std::to_string(shownMoves_) + " / PAR " + std::to_string(shownPar_));
}

void GameManager::StartGame() {
    GenerateLevels();
}

void GameManager::Activate() {
    playButton();
    ShowInGameScreen();
    if (kv::GameObject* built = level.get())
        if (LevelManagers* progress = built->getComponent<LevelManagers>()) progress->Enablecars();
    if (PlayerMovements* swipes = reader()) swipes->play = true;
}

void GameManager::NextLevel() {
    AddPlayerPrefValue();
    playButton();
    SetFalsePanel();
    GenerateLevels();
    Activate();
}

void GameManager::SkipLevel() {
    playButton();
    AddPlayerPrefValue();
    SetFalsePanel();
    GenerateLevels();
    ShowStartScreen();
}

void GameManager::RestartGame() {
    time().setTimeScale(1.0f);
    playButton();
    SetFalsePanel();
    GenerateLevels();
    ShowStartScreen();
}

void GameManager::HomeMode() {
    RestartGame();
}

void GameManager::Reset() {
    time().setTimeScale(1.0f);
    playButton();
    SetFalsePanel();
    GenerateLevels();
    ShowInGameScreen();
    Activate();
}

void GameManager::PauseGame() {
    playButton();
    time().setTimeScale(0.0f);
    if (PlayerMovements* swipes = reader()) swipes->play = false;
    ShowPauseScreen();
}

void GameManager::ResumeGame() {
    time().setTimeScale(1.0f);
    ShowInGameScreen();
    playButton();
    if (PlayerMovements* swipes = reader()) swipes->play = true;
}

void GameManager::Home() {
    time().setTimeScale(1.0f);
    playButton();
    engine().loadScene(scene_names::kModeSelection);
}

void GameManager::GameOver() {
    if (PlayerMovements* swipes = reader()) swipes->play = false;
    ShowFailedPanel();
}

void GameManager::LevelComplete() {
    ++levelsWon_;
    const LevelManagers* won = level ? level->getComponent<LevelManagers>() : nullptr;
    const int moves = won ? won->moves : 0;
    const int par = won ? won->par : 0;
    lastStars_ = parking::starsFor(moves, par);
    if (won && moves == par) ++levelsAtPar_;
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    const std::string key = kStarsKeyPrefix + std::to_string(builtIndex_ + 1);
    const ParkingHint* hint = engine().findObjectOfType<ParkingHint>();
    const int paid = goals::recordParkingWin(store, key,
                                             {.stars = lastStars_,
                                              .atPar = won && moves == par,
                                              .usedHint = hint && hint->hintsShown() > hintsAtLevelStart_});
    parkingCoins_ += paid;
    if (goals::GoalToast* t = toast.get()) {
        if (paid > 0) t->say("+" + std::to_string(paid) + " coins for your stars");
        t->announceReached();
    }
    for (int i = 0; i < 3; ++i)
        if (kv::Image* star = WinStars[static_cast<size_t>(i)].get())
            star->color.a = i < lastStars_ ? 1.0f : 0.25f;
    if (kv::Text* text = WinMovesText.get())
        text->setText(std::to_string(moves) + (moves == 1 ? " MOVE" : " MOVES") + "   PAR " +
                      std::to_string(par));
    ShowWinPanel();
}

void GameManager::RateUs() {
    playButton();
}

void GameManager::Quit() {
    playButton();
    engine().quit();
}

void GameManager::ShowStartScreen() {
    show(StartScreen, true);
    show(InGameScreen, false);
    show(Pausescreen, false);
}

void GameManager::ShowInGameScreen() {
    show(InGameScreen, true);
    show(StartScreen, false);
    show(Pausescreen, false);
}

void GameManager::ShowPauseScreen() {
    show(Pausescreen, true);
    show(InGameScreen, false);
}

void GameManager::ShowFailedPanel() {
    show(levelFailScreen, true);
    show(InGameScreen, false);
}

void GameManager::ShowWinPanel() {
    show(levelWinScreen, true);
    show(InGameScreen, false);
}

void GameManager::SetFalsePanel() {
    show(levelFailScreen, false);
    show(levelWinScreen, false);
}

namespace {

// A damaged store may hold the top of the int: the count stops there instead of wrapping negative.
int oneMore(int stored) {
    return stored == std::numeric_limits<int>::max() ? stored : stored + 1;
}

}  // namespace

void GameManager::AddPlayerPrefValue() {
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    store.setInt(kLevelKey, oneMore(store.getInt(kLevelKey, 0)));
    store.setInt(kLevelNoKey, oneMore(store.getInt(kLevelNoKey, 0)));
}

void GameManager::Rotate() {
    if (kv::GameObject* shine = shineImg.get()) shine->transform().rotate({0.0f, 0.0f, -0.3f});
}

void GameManager::GenerateLevels() {
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    if (store.getInt(kLevelKey, 0) == totalLevels) store.setInt(kLevelKey, nextLevel);
    if (kv::GameObject* old = engine().find(HolderName)) {
        // Out of physics and sight now; freed at the end of the frame.
        old->setActive(false);
        engine().destroy(old);
    }
    kv::GameObject* holder = engine().createObject(HolderName, &gameObject());
    StageHolder = holder;
    int index = store.getInt(kLevelKey, 0);
    kv::GameObject* built = index >= 0 && index < totalLevels && makeLevel ? makeLevel(index) : nullptr;
    if (!built && index != 0) {
        kv::log::infof("{} is {}, which names no level (there are {}); starting the first level", kLevelKey,
                       index, totalLevels);
        index = 0;
        store.setInt(kLevelKey, 0);
        built = makeLevel ? makeLevel(0) : nullptr;
    }
    if (!built) kv::log::errorf("parking: no level could be built for index {}", index);
    level = built;
    builtIndex_ = built ? index : -1;
    shownMoves_ = -1;
    if (const ParkingHint* hint = engine().findObjectOfType<ParkingHint>())
        hintsAtLevelStart_ = hint->hintsShown();
    if (kv::Text* text = LevelText.get())
        text->setText("LEVEL " + std::to_string(static_cast<long long>(store.getInt(kLevelNoKey, 0)) + 1));
    if (built) built->transform().setParent(&holder->transform(), false);
    if (PlayerMovements* swipes = reader())
        if (kv::Camera* camera = kv::Camera::main(engine())) swipes->cam = &camera->gameObject();
    show(tutorial, true);
}
