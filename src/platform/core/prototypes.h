// Read-only prototypes of templates: one inactive copy per template, built on first request, so
// game code can read a template's own pose and its children's poses (e.g. to put a reused copy back).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/object.h"

namespace kv {

class Engine;
class GameObject;
class Scene;

class Prototypes {
  public:
    explicit Prototypes(Engine& engine);
    ~Prototypes();

    // The cache registered with the engine's services (made on first use).
    static Prototypes& of(Engine& engine);

    // The prototype of a template, or nullptr for an unknown name. It never wakes: its
    // components get no callbacks, and queries over the scene do not find it.
    GameObject* get(std::string_view templateName);
    // Forgets every prototype (call after templates are replaced).
    void clear();

  private:
    // Looked up by a view, so that reading a prototype makes no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    Engine* engine_;
    std::unique_ptr<Scene> holder_;
    std::unordered_map<std::string, Ref<GameObject>, NameHash, std::equal_to<>> built_;
};

}  // namespace kv
