/*
 * Takes a car from the tap that selects it to its parking spot. A tap tags the car as the player's
 * and hands it to PlayerMovements; StartMoving then sets drive, and Update moves the body while
 * play and drive both hold. A bump ends the run with a set-back, while a boundary wall clears play
 * and gives the motion to chained tweens: a slide, a turn, then the wall's waypoint path. A
 * parking marker finally reports to LevelManagers and schedules the car's removal. The object's
 * tag is part of the state, since it decides which car in a collision reacts.
 */
#include "parking/Car.h"

#include "parking/CheckParking.h"
#include "parking/GameManager.h"
#include "parking/LevelManagers.h"
#include "parking/LookAtPlayer.h"
#include "parking/PathPoints.h"
#include "parking/PlayerMovements.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/particles/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween_system.h"
#include "progress/tag_names.h"

namespace {

// With rotation and height locked, a driving body can still shift along X and Z.
constexpr kv::RigidbodyConstraints kDriving =
    kv::RigidbodyConstraints::FreezeRotation | kv::RigidbodyConstraints::FreezePositionY;

kv::TweenSystem* tweens(kv::Engine& engine) {
    return engine.services().get<kv::TweenSystem>();
}

}  // namespace

glm::vec3 Car::axis() const {
    return horizontal ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
}

// Run from both Awake and Start, so a component added between the two is still found. Any of the
// three may remain null, which is why their users test them first.
void Car::lookUp() {
    anim = gameObject().getComponent<kv::Animator>();
    rb = gameObject().getComponent<kv::Rigidbody>();
    soundFx = gameObject().getComponent<kv::AudioSource>();
}

void Car::Awake() {
    lookUp();
}
void Car::Start() {
    lookUp();
}

void Car::Update() {
    // play ends for good at the boundary wall, where tweens take over; drive drops for bumps and
    // waits. Testing both keeps this step from pulling against the exit tweens while drive is
    // still true.
    if (play && drive) MoveCar(direction);
}

void Car::MoveCar(int dir) {
    if (!rb) return;
    // The sign of dir picks the way along the axis. At speed 10 and a 0.02 s frame, one step is
    // 0.2 units.
    rb->setPosition(rb->position() + axis() * static_cast<float>(dir) * speed * time().deltaTime());
}

void Car::StartMoving() {
    if (rb) {
        rb->setConstraints(kv::RigidbodyConstraints::None);
        rb->setConstraints(kDriving);
    }
    drive = true;
}

void Car::MoveBackCar(int dir) {
    kv::Transform& t = transform();
    // Callers pass the negated direction. At speed 10 and a 0.02 s frame this jumps 0.5 units, two
    // and a half driving steps, to part the car from what it hit.
    t.setPosition(t.position() +
                  axis() * static_cast<float>(dir) * speed * time().deltaTime() * kSetBackFrames);
    if (rb) rb->setConstraints(kv::RigidbodyConstraints::FreezeAll);
    setEnabled(false);
}

void Car::playRandom(const std::vector<kv::Ref<kv::ParticleEffect>>& effects) {
    if (effects.empty()) return;
    // The list must not be empty here, and the index is valid because the upper bound is left out:
    // three effects give 0, 1 or 2.
    const int pick = engine().random().range(0, static_cast<int>(effects.size()));
    if (kv::ParticleEffect* effect = effects[static_cast<size_t>(pick)].get()) effect->play();
}

// Called on the car that was struck, by the car that ran into it.
void Car::HitByCar() {
    playRandom(angryEmoji);
    if (anim) anim->setTrigger("left");
}

void Car::HitByHurdle() {
    playRandom(angryEmoji);
}

// Ends the half-second wait begun at a "Finish" marker.
void Car::Continue() {
    drive = true;
}

void Car::DisableCar() {
    setEnabled(false);
    gameObject().setActive(false);
}

void Car::OnDisable() {
    if (kv::TweenSystem* system = tweens(engine())) system->pauseAll(gameObject());
}

void Car::showHitAt(const glm::vec3& worldPoint) {
    kv::ParticleEffect* burst = hitPrticles.get();
    if (!burst) return;
    kv::Transform& t = burst->transform();
    t.setPosition(worldPoint);
    // The world position is set first just to obtain its local z; x and y are then replaced. A
    // contact that lands at local (1.2, 0.4, 2) puts the burst at (0, 7.5, 2).
    t.setLocalPosition({0.0f, 7.5f, t.localPosition().z});
    burst->play();
}

void Car::OnCollisionEnter(const kv::Collision& collision) {
    // A car already on its way out ignores bumps.
    if (!play) return;
    kv::GameObject& other = collision.gameObject();
    const glm::vec3 point =
        collision.contactCount > 0 ? collision.getContact(0).point : transform().position();
    // The tag singles out the tapped car, so the standing one does not also set itself back when
    // it receives the same collision.
    if (other.compareTag(tag_names::kDraggable) && gameObject().compareTag(tag_names::kPlayer)) {
        drive = false;
        showHitAt(point);
        if (Car* hit = other.getComponent<Car>()) hit->HitByCar();
        if (soundFx) soundFx->playOneShot(carCollide);
        // Dropping the player tag makes the car an ordinary obstacle again, and another tap is
        // needed to restore it.
        gameObject().setTag(tag_names::kDraggable);
        MoveBackCar(-direction);
    }
    if (other.compareTag(tag_names::kHurdle) && gameObject().compareTag(tag_names::kPlayer)) {
        drive = false;
        showHitAt(point);
        if (soundFx) soundFx->playOneShot(hurdleCollide);
        HitByHurdle();
        if (kv::Animator* hurdle = other.getComponent<kv::Animator>()) hurdle->setTrigger("left");
        gameObject().setTag(tag_names::kDraggable);
        MoveBackCar(-direction);
    }
}

void Car::OnTriggerEnter(kv::Collider& collider) {
    kv::GameObject& marker = collider.gameObject();
    // Testing play lets just the first wall start the exit; a second one touched during the slide
    // is ignored.
    if (marker.compareTag(tag_names::kBoundaries) && play) {
        // The slower time outlasts this car's exit, until another car is tapped or a GameManager
        // button sets the scale back to 1.
        time().setTimeScale(kLeavingTimeScale);
        play = false;
        playRandom(happyEmoji);
        for (const auto& part : {lights, engineSoundFx, smoke})
            if (kv::GameObject* object = part.get()) object->setActive(true);
        const std::string& name = marker.name();
        // Walls are recognised by object name, so a renamed wall would still end driving but start
        // no slide.
        if (name == "wall-left" || name == "wall-right") {
            MoveOnWay(marker, true);
        } else if (name == "wall-bottom" || name == "wall-top") {
            const PathPoints* zone = marker.getComponent<PathPoints>();
            MoveOnWay(marker, zone && !zone->startMove);
        }
    }
    if (marker.compareTag(tag_names::kFinish)) {
        const CheckParking* check = marker.getComponent<CheckParking>();
        const PathPoints* zone = check ? check->associateObject.get() : nullptr;
        if (zone && !zone->startMove) {
            drive = false;
            // Nothing in this class clears move again, so OnMouseDown ignores the car from here
            // on.
            move = true;
            invoke("Continue", 0.5f, [this] { Continue(); });
        }
    }
    if (marker.compareTag(tag_names::kWaypoint)) {
        const LookAtPlayer* look = marker.getComponent<LookAtPlayer>();
        kv::TweenSystem* system = tweens(engine());
        if (look && look->lookat && system) {
            // Copied now so that the callback does not depend on the marker. Once the turn ends,
            // the car snaps to exactly this rotation, whatever angle the look-at left.
            const glm::quat settle = marker.transform().localRotation();
            system->lookAt(gameObject(), look->lookat->transform().position(), kTurnSeconds)
                .setOnComplete([this, settle] { transform().setLocalRotation(settle); });
        }
    }
    if (marker.compareTag(tag_names::kParking)) {
        if (kv::Animator* spot = marker.getComponent<kv::Animator>()) spot->setTrigger("parking");
        // With its collider off the car cannot set off this marker twice, which matters because
        // ParkCar counts calls.
        if (kv::Collider* own = gameObject().getComponent<kv::Collider>()) own->setEnabled(false);
        if (LevelManagers* level = LevelManagers::instance.get()) level->ParkCar();
        invoke("DisableCar", 3.0f, [this] { DisableCar(); });
    }
}

void Car::MoveOnWay(kv::GameObject& other, bool lr) {
    kv::TweenSystem* system = tweens(engine());
    if (!system) return;
    const glm::vec3 at = transform().localPosition();
    const glm::vec3 wall = other.transform().localPosition();
    // Just one coordinate changes, so the slide is straight. From (2, 0, 5) with the wall at (9,
    // 0, 1), lr gives (9, 0, 5), otherwise (2, 0, 1). Both positions are local, so car and wall
    // need matching parent spaces.
    const glm::vec3 target = lr ? glm::vec3(wall.x, at.y, at.z) : glm::vec3(at.x, at.y, wall.z);
    // Held as a Ref because the wall may be gone by the time the slide completes.
    kv::Ref<kv::GameObject> wallRef(&other);
    system->moveLocal(gameObject(), target, kSlideSeconds).setOnComplete([this, wallRef] {
        if (kv::GameObject* w = wallRef.get()) driveRoad(*w);
    });
}

// Second stage of the exit: turn towards the first waypoint, then follow them all. Without a path
// or a live first waypoint the car stays where the slide left it.
void Car::driveRoad(kv::GameObject& wall) {
    kv::TweenSystem* system = tweens(engine());
    const PathPoints* path = wall.getComponent<PathPoints>();
    if (!system || !path || path->waypoints.empty() || !path->waypoints.front()) return;
    kv::Ref<kv::GameObject> wallRef(&wall);
    system->lookAt(gameObject(), path->waypoints.front()->transform().position(), kTurnSeconds)
        .setOnComplete([this, wallRef] {
            kv::TweenSystem* tw = tweens(engine());
            const PathPoints* points = wallRef ? wallRef->getComponent<PathPoints>() : nullptr;
            if (!tw || !points) return;
            waypoints.clear();
            // The path begins at the car's own position, so it does not jump to the first
            // waypoint.
            waypoints.push_back(transform().localPosition());
            for (const auto& point : points->waypoints)
                if (kv::GameObject* p = point.get()) waypoints.push_back(p->transform().localPosition());
            // One second per point, the start included: four live waypoints take five seconds.
            tw->moveLocalPath(gameObject(), waypoints, static_cast<float>(waypoints.size()));
        });
}

void Car::OnMouseDown() {
    if (move) return;
    const bool overUi = kv::InputSystem::of(engine()).isPointerOverUi();
    if (!overUi && play && !drive) {
        time().setTimeScale(1.0f);
        if (PlayerMovements* reader = PlayerMovements::instance.get()) reader->CurrentCar = &gameObject();
        gameObject().setTag(tag_names::kPlayer);
    }
    // Reached even when the tap selected nothing, for instance over UI, so such a tap hides the
    // hint too.
    if (GameManager* screens = GameManager::instance.get())
        if (kv::GameObject* hint = screens->tutorial.get(); hint && hint->activeInHierarchy())
            hint->setActive(false);
}
