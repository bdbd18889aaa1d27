// PickupSounds: how the pickups reach the run's one-shot sounds without linking the folder that
// owns the sound component. The scene names the sound class once; the pickups bind it at Start.
#pragma once

#include "platform/core/engine.h"

// A typed handle to a sound component with CoinCollectSoundPlay() and playerhitsoundPlay().
// Empty or unbound handles play nothing; a bound one reads as unbound once its component dies.
class PickupSounds {
  public:
    PickupSounds() = default;

    // A handle that knows the sound class T but is not bound to a component yet.
    template <typename T>
    static PickupSounds ofType() {
        PickupSounds s;
        s.find_ = [](kv::GameObject& o) -> kv::Component* { return o.getComponent<T>(); };
        s.coin_ = [](kv::Component& c) { static_cast<T&>(c).CoinCollectSoundPlay(); };
        s.hit_ = [](kv::Component& c) { static_cast<T&>(c).playerhitsoundPlay(); };
        return s;
    }
    // A handle bound to this component now (nullptr gives an unbound handle of that type).
    template <typename T>
    static PickupSounds of(T* sounds) {
        PickupSounds s = ofType<T>();
        s.sounds_ = kv::Ref<kv::Component>(sounds);
        return s;
    }

    // Binds to the sound component on `object`; unbound when the object is null or lacks one.
    void bindTo(kv::GameObject* object) {
        sounds_ = kv::Ref<kv::Component>(object && find_ ? find_(*object) : nullptr);
    }
    bool bound() const { return sounds_.get() != nullptr; }

    void CoinCollectSoundPlay() const {
        if (kv::Component* c = sounds_.get()) coin_(*c);
    }
    void playerhitsoundPlay() const {
        if (kv::Component* c = sounds_.get()) hit_(*c);
    }

  private:
    kv::Ref<kv::Component> sounds_;
    kv::Component* (*find_)(kv::GameObject&) = nullptr;
    void (*coin_)(kv::Component&) = nullptr;
    void (*hit_)(kv::Component&) = nullptr;
};
