// The parking mode's screens and level progress: builds the stored level under a holder, keeps
// "ParkingJamlevel" and "LevelNo", and switches the start, in-game, pause, failed and won screens.
#pragma once

#include <array>
#include <functional>
#include <string>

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

    // The scene's templates: a fresh root for template index i (0-based), or nullptr when there is
    // none. What the engine's resource load and instantiate are to a stored template.
    std::function<kv::GameObject*(int index)> makeLevel;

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

  private:
    void AddPlayerPrefValue();
    void Rotate();
    void playButton();
    void showMoves();

    kv::Ref<kv::GameObject> StageHolder;
    int levelsWon_ = 0;
    int levelsAtPar_ = 0;
    int builtIndex_ = -1;
    int lastStars_ = 0;
    int parkingCoins_ = 0;
    int hintsAtLevelStart_ = 0;
    int shownMoves_ = -1;
    int shownPar_ = -1;
};
