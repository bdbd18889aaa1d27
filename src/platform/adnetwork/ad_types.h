// Plain values of the local ad network: sizes, anchors, errors, paid values, adapter states, modes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kv::adnet {

// Where a banner sits on the screen.
enum class AdAnchor : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// A banner's size in density-independent units (1 unit = 1 pixel of a 1280x720 screen).
struct AdSize {
    int width = 320;
    int height = 50;
    bool operator==(const AdSize&) const = default;

    static AdSize banner() { return {320, 50}; }
    static AdSize leaderboard() { return {728, 90}; }
    static AdSize mediumRectangle() { return {300, 250}; }
    // Full screen width; as tall as the screen allows (32, 50 or 90).
    static AdSize smartBanner(int screenWidth, int screenHeight);
    // Full width of the screen for its orientation, height chosen from the screen's shorter side.
    static AdSize anchoredAdaptive(int screenWidth, int screenHeight);
};

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
};
// The codes the network reports.
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorNetwork = 2;
inline constexpr int kErrorNoFill = 3;
inline constexpr int kErrorAlreadyShown = 100;
inline constexpr int kErrorAnotherAdShowing = 101;
inline constexpr int kErrorNotReady = 102;

// What an impression earned, in micro-units of the currency, as the network reports it.
struct AdValue {
    std::string currencyCode;
    int64_t valueMicros = 0;
};

struct Reward {
    std::string type;
    int amount = 0;
};

// A load request; the network's default request carries nothing.
struct AdRequest {};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};
// Adapter class name to its state, in the map's (name) order.
using InitializationStatus = std::map<std::string, AdapterStatus>;

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

// How the network answers loads: fill after a short latency; no fill; a network error; fill after
// a latency longer than the launch scene's wait.
enum class FillMode { Fill, NoFill, Fail, Slow };
// "fill", "nofill", "fail", "slow"; false for anything else.
bool parseFillMode(const std::string& text, FillMode& mode);

}  // namespace kv::adnet
