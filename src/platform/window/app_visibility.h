// Whether the app is in front of the player or gone to the background (a minimised or hidden
// desktop window, a hidden browser page): reported by the platform's backend, heard by game code.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

class Engine;

class AppVisibility {
  public:
    using Listener = std::function<void(bool inBackground)>;

    // The engine's one instance; made on the first ask, in the foreground.
    static AppVisibility& of(Engine& engine);

    // For the platform's backends, on the main loop. Only a change is passed on, so a backend may
    // report every event it sees (a minimised window that is also hidden goes away once).
    void setInBackground(bool inBackground);
    bool inBackground() const { return inBackground_; }
    // How many times the app has gone to the background.
    uint64_t departures() const { return departures_; }

    // Told of every change, in the order added; a listener may add or remove listeners (the change
    // reaches those present when it began). Returns the id that removes it.
    int addListener(Listener listener);
    void removeListener(int id);

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    bool inBackground_ = false;
    uint64_t departures_ = 0;
};

}  // namespace kv
