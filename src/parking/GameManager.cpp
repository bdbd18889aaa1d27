/*
 * Runs the parking mode's loop: builds a stored level or the day's puzzle, switches screens,
 * scores wins and moves the saved progress on. GenerateLevels is the centre: it reads the stored
 * index, so whatever advances progress must write the preferences before calling it. Templates
 * that cannot be built are passed over inside that call, while one that fails the later check
 * comes back through heard, which moves the index and builds again. Once no template can be built,
 * unplayable_ keeps the start and in-game screens shut.
 */
#include "parking/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "goals/GoalToast.h"
#include "goals/daily.h"
#include "goals/goal_keys.h"
#include "goals/parking_rewards.h"
#include "parking/LevelEntryCheck.h"
#include "parking/LevelManagers.h"
#include "parking/LotGrid.h"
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

// An absent reference is skipped, so a scene may leave out panels it does not have.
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
    // Set before GenerateLevels below, which may begin a check whose verdict is delivered here.
    if (LevelEntryCheck* check = entryCheck.get())
        check->onVerdict = [this](int index, const parking::LevelCheck& verdict) { heard(index, verdict); };
    // Decided before the first build, since GenerateLevels picks its source by this flag. It needs
    // both a builder and the hub's request.
    daily_ = makeDailyLevel && goals::DailyChoice::of(engine()).puzzle;
    ShowStartScreen();
    GenerateLevels();
    invokeRepeating("Rotate", 0.1f, 0.01f, [this] { Rotate(); });
}

void GameManager::Update() {
    showMoves();
}

// The tween system is an engine service rather than this component's own, so pauseAll is not
// limited to tweens started here.
void GameManager::OnDisable() {
    cancelInvoke();
    stopAllRoutines();
    if (auto* tweens = engine().services().get<kv::TweenSystem>()) tweens->pauseAll();
}

void GameManager::playButton() {
    if (kv::AudioSource* click = btnSoundFx.get()) {
        // Rewound first, so that a quick second press sounds from the beginning.
        click->setTime(0.0);
        click->play();
    }
}

void GameManager::showMoves() {
    kv::Text* text = MoveText.get();
    const LevelManagers* current = LevelManagers::instance.get();
    if (!text || !current) return;
    // The text is rebuilt only when a number changes, although this runs every frame.
    if (current->moves == shownMoves_ && current->par == shownPar_) return;
    shownMoves_ = current->moves;
    shownPar_ = current->par;
    text->setText("Moves " + std::to_string(shownMoves_) + " / Par " + std::to_string(shownPar_));
}

void GameManager::StartGame() {
    GenerateLevels();
}

// The common way into play, also used by NextLevel and Reset. Cars and swipes are enabled only
// here after a build, so the early return keeps both off when that build found nothing playable.
void GameManager::Activate() {
    if (unplayable_) return;
    show(SkippedNotice, false);
    playButton();
    ShowInGameScreen();
    if (kv::GameObject* built = level.get())
        if (LevelManagers* progress = built->getComponent<LevelManagers>()) progress->Enablecars();
    if (PlayerMovements* swipes = reader()) swipes->play = true;
}

// Tells the caller whether the level being left was the day's puzzle, in which case stored
// progress must not move: with index 4 stored, Next after the puzzle opens index 4. The hub's
// request is cleared too, or the next visit would open the puzzle again.
bool GameManager::leaveDaily() {
    if (!daily_) return false;
    daily_ = false;
    goals::DailyChoice::of(engine()).puzzle = false;
    return true;
}

void GameManager::NextLevel() {
    // Must come before GenerateLevels, which builds whatever index is stored by then.
    if (!leaveDaily()) AddPlayerPrefValue();
    playButton();
    SetFalsePanel();
    GenerateLevels();
    Activate();
}

void GameManager::SkipLevel() {
    playButton();
    if (!leaveDaily()) AddPlayerPrefValue();
    SetFalsePanel();
    GenerateLevels();
    ShowStartScreen();
}

// Stored progress is untouched, so the same level is built afresh. The time scale is restored
// because a pause leaves it at 0.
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

// Like RestartGame, but goes straight back into play instead of stopping at the start screen.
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
    // Stopping time does not by itself stop input, so swipes are switched off separately and
    // ResumeGame switches them on again.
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

// Moves and par are read from the built level, turned into stars, and paid through
// recordParkingWin under the key that holds that level's best.
void GameManager::LevelComplete() {
    ++levelsWon_;
    const LevelManagers* won = level ? level->getComponent<LevelManagers>() : nullptr;
    const int moves = won ? won->moves : 0;
    const int par = won ? won->par : 0;
    lastStars_ = parking::starsFor(moves, par);
    if (won && moves == par) ++levelsAtPar_;
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    // Keyed by template, not by the level number shown: index 4 uses "ParkingStars 5", and meeting
    // the template again after the set wraps uses the same key.
    std::string key = kStarsKeyPrefix + std::to_string(builtIndex_ + 1);
    if (daily_) {
        // The day's best stars: a new day's puzzle starts from none.
        const std::string day = goals::today(engine());
        if (store.getString(goals::keys::kDailyPuzzleDate, "") != day) {
            store.setString(goals::keys::kDailyPuzzleDate, day);
            store.setInt(goals::keys::kDailyPuzzleStars, 0);
        }
        // builtIndex_ still names the stored level during the day's puzzle, so without this switch
        // the win would count towards that level's stars.
        key = goals::keys::kDailyPuzzleStars;
        ++dailyWins_;
        dailyMoves_ = moves;
        dailyPar_ = par;
    }
    const ParkingHint* hint = engine().findObjectOfType<ParkingHint>();
    // Hints are counted across levels, so use is judged against the count taken at the build: 2
    // then and 3 now means a hint was used here.
    const int paid = goals::recordParkingWin(store, key,
                                             {.stars = lastStars_,
                                              .atPar = won && moves == par,
                                              .usedHint = hint && hint->hintsShown() > hintsAtLevelStart_});
    parkingCoins_ += paid;
    if (goals::GoalToast* t = toast.get()) {
        // A win that pays nothing gets no coin line, but achievements are still announced.
        if (paid > 0) t->say("+" + std::to_string(paid) + " coins for your stars");
        t->announceReached();
    }
    // With 2 stars, images 0 and 1 are opaque and image 2 is dimmed to a quarter.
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
    // Over a set that cannot be played only its notice and Home show.
    if (unplayable_) return;
    show(StartScreen, true);
    show(InGameScreen, false);
    show(Pausescreen, false);
}

void GameManager::ShowInGameScreen() {
    if (unplayable_) return;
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

// The two counters part ways at the end of the set: the first is wrapped by GenerateLevels, while
// the second keeps counting for the label.
void GameManager::AddPlayerPrefValue() {
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    store.setInt(kLevelKey, oneMore(store.getInt(kLevelKey, 0)));
    store.setInt(kLevelNoKey, oneMore(store.getInt(kLevelNoKey, 0)));
}

void GameManager::Rotate() {
    if (kv::GameObject* shine = shineImg.get()) shine->transform().rotate({0.0f, 0.0f, -0.3f});
}

// With 10 levels and nextLevel 3, index 8 gives 9 and 9 gives 3. A nextLevel outside the set, such
// as 12, gives 0.
int GameManager::following(int index) const {
    if (index + 1 < totalLevels) return index + 1;
    return nextLevel >= 0 && nextLevel < totalLevels ? nextLevel : 0;
}

void GameManager::skipBroken(int index, const std::string& fault, bool logged) {
    if (index >= 0 && index < static_cast<int>(broken_.size())) broken_[static_cast<size_t>(index)] = 1;
    ++levelsSkipped_;
    if (logged) kv::log::errorf("parking: skipped a level that cannot be played: {}", fault);
}

void GameManager::saySkipped() {
    // On the start screen, which the loading overlay may still cover: it stays until play starts.
    show(SkippedNotice, true);
}

// Receives the entry check's verdict after the level is already up. A pass is remembered, so the
// template is not checked again in this scene; a failure replaces the level with the next one.
void GameManager::heard(int index, const parking::LevelCheck& verdict) {
    if (index < 0 || index >= static_cast<int>(passed_.size())) return;
    if (verdict) {
        passed_[static_cast<size_t>(index)] = 1;
        return;
    }
    // Marked before the rebuild below, so GenerateLevels cannot pick this template again when the
    // order wraps round to it.
    skipBroken(index, verdict.firstFault(), true);
    saySkipped();
    // On to the next template; "LevelNo" counts only what the player passed or skipped.
    time().setTimeScale(1.0f);
    kv::PrefsStore::of(engine()).setInt(kLevelKey, following(index));
    SetFalsePanel();
    GenerateLevels();
    ShowStartScreen();
}

void GameManager::showUnplayable() {
    // Later builds can land here again, but the line is logged once.
    if (!unplayable_) kv::log::errorf("parking: no level of the set ({} files) can be played", totalLevels);
    unplayable_ = true;
    level = nullptr;
    builtIndex_ = -1;
    show(StartScreen, false);
    show(InGameScreen, false);
    show(tutorial, false);
    show(UnplayableScreen, true);
    if (PlayerMovements* swipes = reader()) swipes->play = false;
}

void GameManager::GenerateLevels() {
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    // One past the end is the normal value after the last level is won, so it wraps here, ahead of
    // the range check that reports a bad index.
    if (store.getInt(kLevelKey, 0) == totalLevels) store.setInt(kLevelKey, nextLevel);
    if (kv::GameObject* old = engine().find(HolderName)) {
        // Out of physics and sight now; freed at the end of the frame.
        old->setActive(false);
        engine().destroy(old);
    }
    kv::GameObject* holder = engine().createObject(HolderName, &gameObject());
    StageHolder = holder;
    const size_t count = static_cast<size_t>(std::max(totalLevels, 0));
    // Resized only when the level count changes; otherwise the marks of broken and passed
    // templates survive each rebuild.
    if (broken_.size() != count) broken_.assign(count, 0), passed_.assign(count, 0);
    int index = store.getInt(kLevelKey, 0);
    // Index 0 is let through even with an empty set: there is nothing to correct, the loop below
    // does not run, and the set is reported unplayable.
    if ((index < 0 || index >= totalLevels) && index != 0) {
        kv::log::infof("{} is {}, which names no level (there are {}); starting the first level", kLevelKey,
                       index, totalLevels);
        index = 0;
        store.setInt(kLevelKey, 0);
    }
    // A template that cannot be built is skipped at once, one skipped before without a word; the
    // set is unplayable when the way on finds none that can be built.
    // A lone "Level 900.json" leaves hundreds of numbers missing: the log names the first few.
    constexpr int kSkipLines = 3;
    int skipped = 0;
    LevelBuild built;
    // The day's puzzle is made proven: it needs neither the templates nor their check.
    if (daily_) built.root = makeDailyLevel();
    // The limit on tries ends the walk when the order loops over broken templates. With 3 levels,
    // nextLevel 2 and all broken, it visits 0, 1, 2, 2 and stops. The stored index follows each
    // step, so it names the level finally built.
    for (int tries = 0; !daily_ && index >= 0 && index < totalLevels && tries <= totalLevels; ++tries) {
        if (broken_[static_cast<size_t>(index)]) {
            index = following(index);
            store.setInt(kLevelKey, index);
            continue;
        }
        // Without a builder the empty result counts as a template that cannot be built.
        built = makeLevel ? makeLevel(index) : LevelBuild{};
        if (built.root) break;
        skipBroken(
            index,
            built.fault.empty() ? "template " + std::to_string(index + 1) + " cannot be built" : built.fault,
            skipped++ < kSkipLines);
        index = following(index);
        store.setInt(kLevelKey, index);
    }
    if (skipped > kSkipLines)
        kv::log::errorf("parking: skipped {} more levels that cannot be played", skipped - kSkipLines);
    if (skipped > 0) saySkipped();
    if (!built.root) {
        showUnplayable();
        return;
    }
    level = built.root;
    builtIndex_ = index;
    // No real count is -1, so showMoves rewrites its text even if the new level's moves and par
    // equal the old ones.
    shownMoves_ = -1;
    if (const ParkingHint* hint = engine().findObjectOfType<ParkingHint>())
        hintsAtLevelStart_ = hint->hintsShown();
    // Widened before adding 1, because the stored number may rest at the top of the int, where the
    // sum would overflow.
    if (kv::Text* text = LevelText.get())
        text->setText(daily_ ? std::string("DAILY PUZZLE")
                             : "LEVEL " +
                                   std::to_string(static_cast<long long>(store.getInt(kLevelNoKey, 0)) + 1));
    // Placed under the holder, so the next GenerateLevels removes the level along with it.
    built.root->transform().setParent(&holder->transform(), false);
    if (PlayerMovements* swipes = reader())
        if (kv::Camera* camera = kv::Camera::main(engine())) swipes->cam = &camera->gameObject();
    show(tutorial, true);
    // Held to the level tool's check the first time it is entered in this scene.
    LevelEntryCheck* check = entryCheck.get();
    const LotGrid* lot = built.root->getComponent<LotGrid>();
    const LevelManagers* progress = built.root->getComponent<LevelManagers>();
    if (!daily_ && check && lot && progress && !passed_[static_cast<size_t>(index)])
        check->begin(index, parking::Level{lot->board, progress->par, progress->totalParking, std::nullopt},
                     built.source);
}
