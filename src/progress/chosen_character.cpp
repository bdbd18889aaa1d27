// Out-of-range character indices fall back to Jan, the default character, noted once.
#include "progress/chosen_character.h"

#include <memory>
#include <optional>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"

namespace progress {

namespace {
// Remembers the value last reported, so the half-dozen readers of a run start log one line.
struct CharacterFallbackNote {
    std::optional<int> reported;
};
}  // namespace

int chosenCharacter(kv::Engine& engine) {
    const int stored = kv::PrefsStore::of(engine).getInt(Strings().Playerselected, kJan);
    if (stored == kJan || stored == kAvni) return stored;
    kv::Services& services = engine.services();
    auto* note = services.get<CharacterFallbackNote>();
    if (!note) note = &services.provide(std::make_unique<CharacterFallbackNote>());
    if (note->reported != stored) {
        note->reported = stored;
        kv::log::infof("Stored \"Player\" is {}, which names no character; playing Jan", stored);
    }
    return kJan;
}

}  // namespace progress
