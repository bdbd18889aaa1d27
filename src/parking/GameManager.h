// The parking mode's screens and level progress: builds the stored level under a holder, keeps
// "ParkingJamlevel" and "LevelNo", and switches the start, in-game, pause, failed and won screens.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "parking/board/level_check.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"

namespace kv {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace kv
namespace goals {
class GoalToast;
}
class LevelEntryCheck;

class GameManager : public kv::Component {
  public:
    static kv::InstanceSlot<GameManager> instance;

    std::string HolderName = "GenerateLevels";
    kv::Ref<kv::GameObject> level;
    int totalLevels = 0;
    int nextLevel = 0;
    kv::Ref<kv::GameObject> tutorial;
    kv::Ref<kv::AudioSource> btnSoundFx;
    kv::Ref<kv::GameObject> shineImg;
    kv::Ref<kv::GameObject> StartScreen, InGameScreen, Pausescreen, levelFailScreen, levelWinScreen;
    kv::Ref<kv::Text> LevelText;

    // What building template i gave: its fresh root, or none and the one line that says why (a
    // file missing from the numbering, unreadable or malformed); `source` names the file.
    struct LevelBuild {
        kv::GameObject* root = nullptr;
        std::string source;
        std::string fault;
    };
    // The scene's templates: template index i (0-based) built. What the engine's resource load
    // and instantiate are to a stored template.
    std::function<LevelBuild(int index)> makeLevel;
    // The day's puzzle, built from the date's seed; when set and the hub asked for it, the mode
    // opens on it. Its stars pay like a level's, against the day's best; Next and Skip go on to the
    // stored level without moving it.
    std::function<kv::GameObject*()> makeDailyLevel;

    // Beyond the design: each level entered is held to the level tool's check off the frame
    // (solvable, in its par, touching cars apart by paint); one that fails, or cannot even be
    // built, is skipped with one log line, and `SkippedNotice` on the start screen says so until
    // play starts. When no level of the set can be played, `UnplayableScreen` says so (with Home)
    // instead of the start screen. Any may be absent: then levels are played unchecked, the skip
    // goes unsaid on screen, or an empty lot shows.
    kv::Ref<LevelEntryCheck> entryCheck;
    kv::Ref<kv::GameObject> SkippedNotice;
    kv::Ref<kv::GameObject> UnplayableScreen;
    static constexpr const char* kSkippedNotice = "A level that could not be played was skipped";

    // Beyond the design: the move counter against par while playing, and the stars on the won
    // screen, best per level under "ParkingStars <n>".
    kv::Ref<kv::Text> MoveText;
    kv::Ref<kv::Text> WinMovesText;
    std::array<kv::Ref<kv::Image>, 3> WinStars;
    // A win pays its stars in coins (goals/parking_rewards); the toast tells of it and of any
    // achievement reached, on the won screen. May be absent.
    kv::Ref<goals::GoalToast> toast;

    static constexpr const char* kLevelKey = "ParkingJamlevel";
    static constexpr const char* kLevelNoKey = "LevelNo";
    static constexpr const char* kStarsKeyPrefix = "ParkingStars ";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StartGame();
    void Activate();
    void NextLevel();
    void SkipLevel();
    void RestartGame();
    void HomeMode();
    void Reset();
    void PauseGame();
    void ResumeGame();
    void Home();
    void GameOver();
    void LevelComplete();
    void RateUs();
    void Quit();
    void ShowStartScreen();
    void ShowInGameScreen();
    void ShowPauseScreen();
    void ShowFailedPanel();
    void ShowWinPanel();
    void SetFalsePanel();
    void GenerateLevels();

    // Levels won since the scene started, and the index and number of the level built last.
    int levelsWon() const { return levelsWon_; }
    // Of those, the levels won in exactly their par.
    int levelsAtPar() const { return levelsAtPar_; }
    int builtIndex() const { return builtIndex_; }
    // Stars of the last win.
    int lastStars() const { return lastStars_; }
    // Coins the won levels' stars paid since the scene started.
    int parkingCoins() const { return parkingCoins_; }
    // Whether the level built now is the day's puzzle.
    bool playingDaily() const { return daily_; }
    // Wins of the day's puzzle since the scene started.
    int dailyWins() const { return dailyWins_; }
    // Moves and par of the last win of the day's puzzle (0 before one).
    int dailyMoves() const { return dailyMoves_; }
    int dailyPar() const { return dailyPar_; }

    // Levels skipped as broken since the scene started, and whether the set was found unplayable.
    int levelsSkipped() const { return levelsSkipped_; }
    bool unplayable() const { return unplayable_; }

  private:
    void AddPlayerPrefValue();
    // The template after `index` in playing order (past the last, `nextLevel`).
    int following(int index) const;
    // Notes template `index` as broken, never tried again this scene; `logged`: with its line.
    void skipBroken(int index, const std::string& fault, bool logged);
    void saySkipped();
    void heard(int index, const parking::LevelCheck& verdict);
    void showUnplayable();
    void Rotate();
    void playButton();
    void showMoves();

    kv::Ref<kv::GameObject> StageHolder;
    int levelsWon_ = 0;
    int levelsAtPar_ = 0;
    int builtIndex_ = -1;
    int lastStars_ = 0;
    int parkingCoins_ = 0;
    bool daily_ = false;
    int dailyWins_ = 0;
    int dailyMoves_ = 0;
    int dailyPar_ = 0;
    bool leaveDaily();
    int hintsAtLevelStart_ = 0;
    int shownMoves_ = -1;
    int levelsSkipped_ = 0;
    bool unplayable_ = false;
    std::vector<char> broken_, passed_;  // per template, this scene
    int shownPar_ = -1;
};
