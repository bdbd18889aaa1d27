// A list of handlers run in the order they were added (a button's click, a panel's countdown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

class UiEvent {
  public:
    using Handler = std::function<void()>;

    // Adding the same operation twice runs it twice, as each add is its own listener.
    void addListener(Handler handler) { handlers_.push_back(std::move(handler)); }
    void removeAllListeners();
    size_t listenerCount() const { return handlers_.size(); }
    // Runs every handler present when the call began; handlers added meanwhile wait for the next call,
    // and a removeAllListeners from inside a handler stops the remaining ones.
    void invoke();

  private:
    std::vector<Handler> handlers_;
    uint64_t clearSerial_ = 0;
};

}  // namespace kv
