// The names of the keys the goals keep: counts of what the player has done, what was claimed and
// paid, the daily run and puzzle, the best runs and the tutorial. None of them is read by the modes.
#pragma once

namespace goals::keys {

// Bests of one run, in metres and coins.
inline constexpr char kBestDistance[] = "GoalBestDistance";
inline constexpr char kBestRunCoins[] = "GoalBestRunCoins";
// Totals over every run.
inline constexpr char kTotalCoins[] = "GoalTotalCoins";
inline constexpr char kMagnets[] = "GoalMagnets";
inline constexpr char kJetpacks[] = "GoalJetpacks";
inline constexpr char kShields[] = "GoalShields";
inline constexpr char kRevives[] = "GoalRevives";
inline constexpr char kJumped[] = "GoalJumped";
inline constexpr char kSlid[] = "GoalSlid";
// Totals of the parking mode: wins (replays count), best stars summed over levels, wins in par,
// wins without asking for the hint, and coins its stars paid.
inline constexpr char kParkingWins[] = "GoalParkingWins";
inline constexpr char kParkingStars[] = "GoalParkingStars";
inline constexpr char kParkingAtPar[] = "GoalParkingAtPar";
inline constexpr char kParkingNoHint[] = "GoalParkingNoHint";
inline constexpr char kParkingCoins[] = "GoalParkingCoins";
// An achievement's claim: "Achievement " followed by its id, 1 once paid.
inline constexpr char kClaimedPrefix[] = "Achievement ";
// Coins paid by claims in all: always the sum of the claimed achievements' rewards.
inline constexpr char kAchievementCoins[] = "AchievementCoinsPaid";
// The daily run: the best score of the day named under kDailyBestDate, and the day its bonus was paid.
inline constexpr char kDailyBest[] = "DailyBest";
inline constexpr char kDailyBestDate[] = "DailyBestDate";
inline constexpr char kDailyBonusDate[] = "DailyBonusDate";
// The daily puzzle: best stars of the day named under kDailyPuzzleDate.
inline constexpr char kDailyPuzzleStars[] = "DailyPuzzleStars";
inline constexpr char kDailyPuzzleDate[] = "DailyPuzzleDate";
// The ten best runs: "BestRun 1" (the best) to "BestRun 10", each "score;metres;character;yyyy-MM-dd".
inline constexpr char kBestRunPrefix[] = "BestRun ";
// The gestures the first-run tutorial has shown, one bit each (left 1, right 2, up 4, down 8).
inline constexpr char kTutorialShown[] = "TutorialShown";

// Keys of the modes the goals read (written by the shop and the upgrades).
inline constexpr char kJanBought[] = "JanBought";
inline constexpr char kAvniBought[] = "AvniBought";
inline constexpr char kMagnetLevel[] = "magnetgadget";
inline constexpr char kJetpackLevel[] = "jetpackgadget";
inline constexpr char kShieldLevel[] = "shieldgadget";

}  // namespace goals::keys
