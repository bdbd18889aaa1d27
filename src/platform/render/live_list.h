// A list of live components of one type, kept by their OnEnable / OnDisable / destructor.
#pragma once

#include <algorithm>
#include <vector>

namespace kv {

template <typename T>
class LiveList {
  public:
    void add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    // Keeps the order: cameras and lights are chosen by when they were enabled.
    void remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it != items_.end()) items_.erase(it);
    }
    const std::vector<T*>& items() const { return items_; }

  private:
    std::vector<T*> items_;
};

// For many items where order does not matter: O(1) removal through a slot kept by the item.
template <typename T>
class SlotList {
  public:
    void add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void remove(int& slot) {
        if (slot < 0) return;
        const auto last = items_.size() - 1;
        items_[slot] = items_[last];
        slots_[slot] = slots_[last];
        *slots_[slot] = slot;
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }

  private:
    std::vector<T*> items_;
    std::vector<int*> slots_;
};

}  // namespace kv
