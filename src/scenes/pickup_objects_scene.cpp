// The run's own pickups are tagged and counted by the runner's body against the "BonusManager"
// object's manager; these three reach the manager through the "Player" object instead, so they
// live here, on a walker that carries one, rather than on a street they would only vanish from.
#include "scenes/pickup_objects_scene.h"

#include "pickups/BonusManager.h"
#include "pickups/JetPackCollider.h"
#include "pickups/MagnetCollider.h"
#include "pickups/Rotatecoin.h"
#include "pickups/ShieldCollider.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "progress/tag_names.h"
#include "scenes/game/game_art.h"

namespace scenes {
namespace {

using game::Piece;

// Walks the marker forward at a steady pace, so its trigger meets each pickup in turn.
class Walker : public kv::Component {
  public:
    float speed = kPickupWalkSpeed;
    void Update() override {
        transform().setPosition(transform().position() + glm::vec3(0.0f, 0.0f, speed * time().deltaTime()));
    }
};

void addArt(kv::GameObject& object, Piece piece) {
    const game::Art art = game::pieceArt(object.engine(), piece, game::Environment::Houses);
    object.addComponent<kv::MeshRenderer>(art.mesh, art.material);
}

template <typename Collider>
void addPickup(kv::Scene& scene, const char* name, Piece piece, float z) {
    // Untagged: one route only, so the runner's tag handler would never count it twice.
    kv::GameObject* pickup = scene.createObject(name);
    pickup->transform().setPosition({0.0f, 0.0f, z});
    const game::PieceVolume v = game::pieceVolume(piece);
    auto* box = pickup->addComponent<kv::BoxCollider>();
    box->isTrigger = true;
    box->size = {v.width, v.height, v.depth};
    box->center = {0.0f, v.bottom + v.height * 0.5f, 0.0f};
    pickup->addComponent<Collider>();
    kv::GameObject* look = scene.createObject("Art", pickup);
    look->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    addArt(*look, piece);
    look->addComponent<Rotatecoin>();
}

}  // namespace

void buildPickupObjects(kv::Scene& scene) {
    kv::GameObject* walker = scene.createObject("Walker");
    walker->setTag(tag_names::kPlayer);
    auto* body = walker->addComponent<kv::CapsuleCollider>();
    body->isTrigger = true;
    body->radius = 0.35f;
    body->height = 1.7f;
    body->center = {0.0f, 0.85f, 0.0f};
    auto* rigid = walker->addComponent<kv::Rigidbody>();
    rigid->setIsKinematic(true);
    rigid->setUseGravity(false);
    walker->addComponent<Walker>();
    auto* manager = walker->addComponent<BonusManager>();
    manager->JanGameobject = walker;
    manager->AvniGameobject = walker;

    addPickup<MagnetCollider>(scene, "Magnet pickup", Piece::Magnet, kPickupSpots[0]);
    addPickup<JetPackCollider>(scene, "Jetpack pickup", Piece::Jetpack, kPickupSpots[1]);
    addPickup<ShieldCollider>(scene, "Shield pickup", Piece::Shield, kPickupSpots[2]);

    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    camera->transform().setPosition({7.0f, 5.0f, 2.0f});
    camera->addComponent<kv::Camera>()->farClipPlane = 120.0f;
    camera->transform().lookAt({0.0f, 0.5f, 12.0f});
    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<kv::Light>();
}

}  // namespace scenes
