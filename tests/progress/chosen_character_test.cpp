// The one reader of the chosen character: 0 and 1 as stored, anything else as Jan, logged once.
#include "progress/chosen_character.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

// Each Fixture has its own engine and in-memory store, so neither a stored choice nor the note of
// an already logged value carries over between cases.
struct Fixture {
    Fixture() { prefs = &engine.services().provide(kv::PrefsStore::inMemory()); }
    kv::Engine engine;
    kv::PrefsStore* prefs = nullptr;
};

TEST(ChosenCharacter, ReadsJanForAnythingButAvni) {
    struct Case {
        std::optional<int> stored;
        int expected;
        // An absent key also gives Jan but is not a bad value, so it must stay silent.
        bool logged;
    };
    const Case cases[] = {{std::nullopt, progress::kJan, false},
                          {0, progress::kJan, false},
                          {1, progress::kAvni, false},
                          {2, progress::kJan, true},
                          {-1, progress::kJan, true},
                          {7, progress::kJan, true},
                          {INT_MAX, progress::kJan, true},
                          {INT_MIN, progress::kJan, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("absent"));
        Fixture f;
        if (c.stored) f.prefs->setInt("Player", *c.stored);
        // Capturing has to begin before the read, because the read itself writes the line.
        kv::log::Capture log;
        EXPECT_EQ(progress::chosenCharacter(f.engine), c.expected);
        // The text stops short of the number, so a line about any stored value counts.
        EXPECT_EQ(log.count("Stored \"Player\""), c.logged ? 1 : 0);
        if (c.stored) {
            // The fallback -99 is none of the cases, so a deleted key fails here just as a
            // rewritten one does.
            EXPECT_EQ(f.prefs->getInt("Player", -99), *c.stored) << "reading repairs nothing";
        }
    }
}

TEST(ChosenCharacter, EveryReaderOfARunStartSharesOneLogLine) {
    Fixture f;
    f.prefs->setInt("Player", 7);
    kv::log::Capture log;
    for (int reader = 0; reader < 6; ++reader) EXPECT_EQ(progress::chosenCharacter(f.engine), progress::kJan);
    EXPECT_EQ(log.count("Stored \"Player\" is 7"), 1);
    // Another bad value is news; a second engine keeps its own note.
    f.prefs->setInt("Player", -1);
    progress::chosenCharacter(f.engine);
    // The repeat must add nothing: -1 is logged by the read before it and is already noted here.
    progress::chosenCharacter(f.engine);
    EXPECT_EQ(log.count("Stored \"Player\" is -1"), 1);
    Fixture other;
    other.prefs->setInt("Player", 7);
    progress::chosenCharacter(other.engine);
    // The capture spans both engines: one line from the first plus one from the second makes 2.
    EXPECT_EQ(log.count("Stored \"Player\" is 7"), 2);
}

}  // namespace
