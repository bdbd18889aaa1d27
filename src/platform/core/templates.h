// Templates: named builders of scene objects that instantiate makes fresh copies from.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv {

class GameObject;

// Fills a freshly made root object: its components, fields and children.
using TemplateBuilder = std::function<void(GameObject& root)>;

class TemplateLibrary {
  public:
    void add(std::string name, TemplateBuilder builder) { builders_[std::move(name)] = std::move(builder); }
    bool has(std::string_view name) const { return builders_.find(std::string(name)) != builders_.end(); }
    const TemplateBuilder* find(std::string_view name) const {
        auto it = builders_.find(std::string(name));
        return it == builders_.end() ? nullptr : &it->second;
    }
    void clear() { builders_.clear(); }

  private:
    std::unordered_map<std::string, TemplateBuilder> builders_;
};

}  // namespace kv
