// A small locator: one instance per service type, owned here or by whoever provided it, and the
// engine's own stand-ins for services nobody provided.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kv {

class Services {
  public:
    template <typename T>
    T& provide(std::unique_ptr<T> service) {
        T& ref = *service;
        owned_[typeid(T)] = std::shared_ptr<void>(std::move(service));
        borrowed_[typeid(T)] = &ref;
        return ref;
    }
    // Registers a service owned elsewhere; the owner outlives every lookup.
    template <typename T>
    void provideBorrowed(T* service) {
        owned_.erase(typeid(T));
        borrowed_[typeid(T)] = service;
    }
    template <typename T>
    T* get() const {
        auto it = borrowed_.find(typeid(T));
        return it == borrowed_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <typename T>
    void remove() {
        borrowed_.erase(typeid(T));
        owned_.erase(typeid(T));
    }
    // The provided service; when there is none, one default-made now and provided from here on
    // (state that belongs to each engine: the lists of cameras and lights, the active coins).
    template <typename T>
    T& getOrProvide() {
        if (T* found = get<T>()) return *found;
        return provide(std::make_unique<T>());
    }
    // The provided service; when there is none, this locator's own stand-in, made by `make` on the
    // first ask and kept until the locator goes. The stand-in is not provided: get() still answers
    // nullptr, so code that asks whether the real service is there keeps its answer. Two engines
    // never share a stand-in, so a test's second engine starts from a clean one.
    template <typename T, typename Make>
    T& getOrStandIn(Make&& make) {
        if (T* found = get<T>()) return *found;
        std::shared_ptr<void>& slot = standIns_[typeid(T)];
        if (!slot) slot = std::shared_ptr<T>(make());
        return *static_cast<T*>(slot.get());
    }

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;
    std::unordered_map<std::type_index, void*> borrowed_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> standIns_;
};

}  // namespace kv
