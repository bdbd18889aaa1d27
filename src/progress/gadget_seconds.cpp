// The durations table, and a stored duration brought back to what the upgrades can give.
#include "progress/gadget_seconds.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"

namespace progress {
namespace {

const std::vector<int32_t> kMagnetSeconds{10, 13, 16, 19, 23, 27, 32};
const std::vector<int32_t> kJetpackSeconds{10, 12, 14, 17, 20, 23, 27};
const std::vector<int32_t> kShieldSeconds{10, 13, 16, 19, 23, 27, 32};

const char* levelKey(Gadget gadget) {
    switch (gadget) {
        case Gadget::Magnet:
            return "magnetgadget";
        case Gadget::Jetpack:
            return "jetpackgadget";
        case Gadget::Shield:
            break;
    }
    return "shieldgadget";
}

std::string timeKey(Gadget gadget) {
    const Strings keys;
    switch (gadget) {
        case Gadget::Magnet:
            return keys.MagnetTime;
        case Gadget::Jetpack:
            return keys.Rockettime;
        case Gadget::Shield:
            break;
    }
    return keys.ShieldTime;
}

// The value last noted per gadget, so each pickup of a run does not log the same line again.
struct DurationNotes {
    std::map<Gadget, int> noted;
};

}  // namespace

const std::vector<int32_t>& gadgetSeconds(Gadget gadget) {
    switch (gadget) {
        case Gadget::Magnet:
            return kMagnetSeconds;
        case Gadget::Jetpack:
            return kJetpackSeconds;
        case Gadget::Shield:
            break;
    }
    return kShieldSeconds;
}

int storedGadgetLevel(kv::Engine& engine, Gadget gadget) {
    const int last = static_cast<int>(gadgetSeconds(gadget).size()) - 1;
    return std::clamp(kv::PrefsStore::of(engine).getInt(levelKey(gadget), 0), 0, last);
}

int storedGadgetSeconds(kv::Engine& engine, Gadget gadget, int fallback) {
    const std::string key = timeKey(gadget);
    const int stored = kv::PrefsStore::of(engine).getInt(key, fallback);
    const std::vector<int32_t>& table = gadgetSeconds(gadget);
    // Shorter than the first level is kept (a scene may configure a short power-up); nothing or
    // less, or longer than the last level gives, cannot be an upgrade's.
    if (stored >= 1 && stored <= *std::max_element(table.begin(), table.end())) return stored;
    if (!kv::PrefsStore::of(engine).hasKey(key)) return fallback;
    const int level = storedGadgetLevel(engine, gadget);
    const int seconds = table[static_cast<size_t>(level)];
    kv::Services& services = engine.services();
    auto* notes = services.get<DurationNotes>();
    if (!notes) notes = &services.provide(std::make_unique<DurationNotes>());
    if (const auto it = notes->noted.find(gadget); it == notes->noted.end() || it->second != stored) {
        notes->noted[gadget] = stored;
        kv::log::infof(
            "Stored \"{}\" is {}, which no upgrade level gives; using {} s, the duration of level {}", key,
            stored, seconds, level);
    }
    return seconds;
}

}  // namespace progress
