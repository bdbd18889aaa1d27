// Reuse of deactivated template copies. A reused copy is put back into the state it had when
// it was first built: active flags and local poses of its whole tree.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"

namespace kv {

class Engine;
class GameObject;
class Transform;

class ObjectPool {
  public:
    explicit ObjectPool(Engine& engine) : engine_(&engine) {}

    // A copy of the template at the pose, active; reuses a returned one when there is one.
    // Returns nullptr (and logs) for an unknown template.
    GameObject* spawn(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    // Deactivates a spawned copy and keeps it for reuse. Objects the pool did not make are ignored.
    void despawn(GameObject* object);
    // Builds copies ahead so that spawning later allocates nothing.
    void prewarm(const std::string& templateName, int count);
    int idleCount(const std::string& templateName) const;
    int createdCount() const { return created_; }
    void clear();

  private:
    struct NodeState {
        Ref<GameObject> node;
        bool active;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    struct Member {
        std::string templateName;
        std::vector<NodeState> initial;
    };
    GameObject* build(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent);
    void restore(Member& member);

    Engine* engine_;
    std::unordered_map<std::string, std::vector<Ref<GameObject>>> idle_;
    std::unordered_map<uint32_t, Member> members_;  // by object id index
    int created_ = 0;
};

}  // namespace kv
