// Class-wide current instances. Each game class with one holds an InstanceSlot and claims it in Awake.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kv {

enum class InstancePolicy {
    KeepFirstDestroyLater,  // a later copy destroys its own scene object
    KeepFirst,              // a later copy is left alone but does not become the instance
    KeepLatest,             // the newest copy always becomes the instance
};

template <typename T>
class InstanceSlot {
  public:
    // Returns true when `self` is now the instance.
    bool claim(T* self, InstancePolicy policy) {
        T* current = ref_.get();
        if (current && current != self && policy != InstancePolicy::KeepLatest) {
            if (policy == InstancePolicy::KeepFirstDestroyLater) self->engine().destroy(&self->gameObject());
            return false;
        }
        ref_ = Ref<T>(self);
        return true;
    }
    void release(T* self) {
        if (ref_.get() == self) ref_.reset();
    }
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }

  private:
    Ref<T> ref_;
};

}  // namespace kv
