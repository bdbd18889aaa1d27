// Identity for everything the engine owns: ids of {index, generation} that outlive their object.
#pragma once

#include <cstdint>
#include <type_traits>

namespace kv {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

// Process-wide table of live ids; only the main thread touches it.
class ObjectSlots {
  public:
    static ObjectId acquire();
    static void release(ObjectId id);
    static bool isLive(ObjectId id);
};

// Base of scene objects and components: takes an id on construction, frees it on destruction.
class Object {
  public:
    Object() : id_(ObjectSlots::acquire()) {}
    virtual ~Object() { ObjectSlots::release(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId objectId() const { return id_; }

  private:
    ObjectId id_;
};

// A non-owning reference that reads as absent once its object is destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
        : ptr_(object), id_(object ? static_cast<const Object*>(object)->objectId() : ObjectId{}) {}

    T* get() const { return ptr_ && ObjectSlots::isLive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace kv
