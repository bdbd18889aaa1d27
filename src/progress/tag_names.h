// The tags components find one another and tell contacts apart by, each named after what carries it.
#pragma once

namespace tag_names {

// The active runner character; in the parking scene, the selected or driving car.
inline constexpr char kPlayer[] = "Player";
// The object with the score component.
inline constexpr char kScoreBoard[] = "ScoreBoard";
// The object with the power-up manager.
inline constexpr char kBonusManager[] = "BonusManager";
// The object with the one-shot game sounds.
inline constexpr char kGameSound[] = "GameSound";
// The object with the music player.
inline constexpr char kMusicManager[] = "MusicManager";
// The run's HUD canvas.
inline constexpr char kUiManager[] = "uiManager";
// The camera the engine treats as the main one.
inline constexpr char kMainCamera[] = "MainCamera";

// Golden and red coins.
inline constexpr char kCoin[] = "coin";
inline constexpr char kCoin2[] = "coin2";
// Static obstacles in the track's packs, and the rickshaw that fells the runner.
inline constexpr char kObstacle[] = "obstacle";
inline constexpr char kRikshaw[] = "Rikshaw";
// A pack that is recycled apart from its tile.
inline constexpr char kObstaclePack[] = "obstaclepack";
// Power-up pickups.
inline constexpr char kMagnet[] = "magnet";
inline constexpr char kJetpack[] = "jetpack";
inline constexpr char kShield[] = "shield";

// The interface element on which a carousel drag may start.
inline constexpr char kSwipePanel[] = "SwipePanel";

// The parking lot: a car at rest, an obstacle, the four walls, exit-path markers and spots.
inline constexpr char kDraggable[] = "Draggable";
inline constexpr char kHurdle[] = "Hurdle";
inline constexpr char kBoundaries[] = "boundaries";
inline constexpr char kFinish[] = "Finish";
inline constexpr char kWaypoint[] = "waypoint";
inline constexpr char kParking[] = "parking";

}  // namespace tag_names
