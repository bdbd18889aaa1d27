// A small locator: one instance per service type, owned here or by whoever provided it.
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

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;
    std::unordered_map<std::type_index, void*> borrowed_;
};

}  // namespace kv
