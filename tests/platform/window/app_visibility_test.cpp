// The app's place in front or in the background: what the desktop's events say of it, and who is
// told of a change.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/window/app_visibility.h"
#include "platform/window/window_system.h"

namespace kv {
namespace {

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(AppVisibility, TheDesktopsEventsSayWhenTheAppGoesAwayAndComesBack) {
    struct Case {
        const char* name;
        SDL_Event event;
        std::optional<bool> away;
    };
    const Case cases[] = {
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), true},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), false},
        {"maximised", windowEvent(SDL_WINDOWEVENT_MAXIMIZED), false},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), false},
        {"a phone's app sent away", appEvent(SDL_APP_WILLENTERBACKGROUND), true},
        {"a phone's app gone", appEvent(SDL_APP_DIDENTERBACKGROUND), true},
        {"a phone's app coming back", appEvent(SDL_APP_WILLENTERFOREGROUND), false},
        {"a phone's app back", appEvent(SDL_APP_DIDENTERFOREGROUND), false},
        // Another window in front may leave this one in view.
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), std::nullopt},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), std::nullopt},
        {"resized", windowEvent(SDL_WINDOWEVENT_RESIZED), std::nullopt},
        {"a key", appEvent(SDL_KEYDOWN), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backgroundChange(c.event), c.away);
    }
}

TEST(AppVisibility, ListenersHearEachChangeOnceAndInOrder) {
    log::setConsoleEnabled(false);
    Engine engine(EngineConfig{.headless = true});
    AppVisibility& app = AppVisibility::of(engine);
    EXPECT_EQ(&app, &AppVisibility::of(engine)) << "one per engine";
    EXPECT_FALSE(app.inBackground());
    std::vector<int> heard;
    const int first = app.addListener([&](bool away) { heard.push_back(away ? 1 : 0); });
    app.addListener([&](bool away) { heard.push_back(away ? 11 : 10); });

    // A window both minimised and hidden goes away once; shown and restored comes back once.
    for (bool away : {true, true, false, false, true}) app.setInBackground(away);
    EXPECT_EQ(heard, (std::vector<int>{1, 11, 0, 10, 1, 11}));
    EXPECT_TRUE(app.inBackground());
    EXPECT_EQ(app.departures(), 2u);

    heard.clear();
    app.removeListener(first);
    app.setInBackground(false);
    EXPECT_EQ(heard, (std::vector<int>{10}));
}

TEST(AppVisibility, AListenerThatEndsAnotherDuringAChangeSkipsIt) {
    Engine engine(EngineConfig{.headless = true});
    AppVisibility& app = AppVisibility::of(engine);
    std::vector<const char*> heard;
    int second = 0;
    // The first listener's reaction ends the second (a scene closing) and adds a third, which
    // hears only the next change.
    app.addListener([&](bool) {
        heard.push_back("first");
        if (second != 0) {
            app.removeListener(second);
            second = 0;
            app.addListener([&](bool) { heard.push_back("third"); });
        }
    });
    second = app.addListener([&](bool) { heard.push_back("second"); });
    app.setInBackground(true);
    EXPECT_EQ(heard, (std::vector<const char*>{"first"}));
    app.setInBackground(false);
    EXPECT_EQ(heard, (std::vector<const char*>{"first", "first", "third"}));
}

}  // namespace
}  // namespace kv
