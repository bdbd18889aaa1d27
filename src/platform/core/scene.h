// A loaded scene: the scene objects it owns. Scenes replace one another; one is active at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace kv {

class Engine;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // Creates an object owned by this scene, optionally under a parent.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Every object of the scene, parents before children in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;

  private:
    friend class Engine;
    std::unique_ptr<GameObject> take(GameObject* object);
    void adopt(std::unique_ptr<GameObject> object);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Progress of a scene load started with Engine::loadSceneAsync.
class AsyncLoad {
  public:
    // 0 when requested, 0.9 once the scene is ready and waiting for activation, 1 when active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

  private:
    friend class Engine;
    float progress_ = 0.0f;
    bool done_ = false;
    bool ready_ = false;
};

}  // namespace kv
