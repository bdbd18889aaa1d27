// Fields a scene builder sets across folders: Link<I> reaches a component through an interface its
// caller's folder declares, and callOn makes a callback on a component; both fall silent once their
// component is destroyed.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kv {

// A handle to a component seen only as `I`. Empty until set; empty again once the component dies.
template <typename I>
class Link {
  public:
    Link() = default;
    Link(std::nullptr_t) {}
    template <typename T>
    requires std::derived_from<T, Component> && std::derived_from<T, I> Link(T* component)
        : component_(component), interface_(component) {}

    I* get() const { return component_.get() ? interface_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    Ref<Component> component_;
    I* interface_ = nullptr;
};

// A callback that calls `method` on `target` while it lives and otherwise does nothing (returning
// a value-initialised result). For a component that must not know the other folder at all.
template <typename T, typename R, typename... Args>
std::function<R(Args...)> callOn(Ref<T> target, R (T::*method)(Args...)) {
    return [target, method](Args... args) -> R {
        if (T* object = target.get()) return (object->*method)(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    };
}

}  // namespace kv
