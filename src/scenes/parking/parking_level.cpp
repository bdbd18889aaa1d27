/*
 * Turns a parsed parking level into objects under one root, laid out in the root's local space
 * with the lot centred on zero. buildLevel settles the lot size and the LotGrid first, because
 * ground, sides, cars and hurdles are placed from them, then hands each part to its own make
 * function. Cars are registered with both the grid and LevelManagers, the confetti with
 * LevelManagers alone. Meshes, materials and animator controllers are shared through process-wide
 * statics, so whatever differs per object sits in its components and transform. Behaviour is wired
 * by pointers between components and by tags on trigger boxes.
 */
#include "scenes/parking/parking_level.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "content/mesh_builder.h"
#include "content/palette.h"
#include "content/parking_models.h"
#include "content/sounds/game_sounds.h"
#include "content/street_parts.h"
#include "content/traffic_models.h"
#include "parking/Car.h"
#include "parking/CheckParking.h"
#include "parking/LevelManagers.h"
#include "parking/LevelSolution.h"
#include "parking/LookAtPlayer.h"
#include "parking/LotGrid.h"
#include "parking/PathPoints.h"
#include "parking/ReactionPose.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "progress/tag_names.h"

namespace parking_scene {
namespace {

using parking::Axis;
using L = LotLayout;

// Meshes and materials made once per process: every level shows the same few.
struct ArtCache {
    // Both materials are plain white and shared by whatever draw() touches, so colour has to come
    // with the mesh; tinting one here at run time would recolour every object that uses it.
    kv::MaterialPtr lit = kv::makeMaterial(glm::vec4(1.0f), kv::Shader::Lit, "Parking");
    kv::MaterialPtr glow = kv::makeMaterial(glm::vec4(1.0f), kv::Shader::Unlit, "Parking glow");
    // Keyed by style, colour and length as the level gives them, before carMesh reduces the style
    // to a model.
    std::map<std::tuple<int, int, int>, kv::MeshPtr> cars;
    // The key alone identifies a mesh, so any size that shapes it must be part of the key, as in
    // "lot 6x6"; otherwise a lot of another size would be handed the first lot's mesh.
    std::map<std::string, kv::MeshPtr> pieces;

    // Runs make only on a miss and before returning, so a caller's lambda can capture local sizes
    // and they are not kept afterwards.
    kv::MeshPtr piece(const std::string& key, const std::function<kv::MeshData()>& make) {
        auto it = pieces.find(key);
        if (it != pieces.end()) return it->second;
        return pieces[key] = kv::makeMesh(make(), key);
    }
};

// Built on the first call instead of at program start, so no material is made before the engine's
// own set-up code has had a chance to run.
ArtCache& art() {
    static ArtCache cache;
    return cache;
}

// A two-state machine: a looping Idle, the trigger to enter the reaction, and a return to Idle
// once the reaction has run its length, so it can be fired again.
std::shared_ptr<const kv::AnimatorController> reactionController(const char* trigger, const char* state,
                                                                 float seconds) {
    auto c = std::make_shared<kv::AnimatorController>();
    c->name = std::string("parking ") + trigger;
    c->addState("Idle", 1.0f, true).addState(state, seconds).addTrigger(trigger);
    c->onTrigger("Idle", trigger, state).afterExit(state, "Idle");
    return c;
}

// One controller serves cars and hurdles alike, each with an Animator of its own. The trigger is
// "left" whichever way the bump came from.
const std::shared_ptr<const kv::AnimatorController>& bumpController() {
    static const auto c = reactionController("left", "Left", 0.6f);
    return c;
}

const std::shared_ptr<const kv::AnimatorController>& spotController() {
    static const auto c = reactionController("parking", "Parked", 3.0f);
    return c;
}

// The position is relative to the parent, so parts of a turned car or spot are given in that
// object's own axes.
kv::GameObject& child(kv::GameObject& parent, const std::string& name, const glm::vec3& at = {}) {
    kv::GameObject* made = parent.scene().createObject(name, &parent);
    made->transform().setLocalPosition(at);
    return *made;
}

// Adds a renderer and nothing else. Roads, low walls, trees and paint go through here, so they are
// only seen; whatever can be touched gets its box separately.
void draw(kv::GameObject& object, const kv::MeshPtr& mesh, bool glow = false) {
    object.addComponent<kv::MeshRenderer>(mesh, glow ? art().glow : art().lit);
}

// Size and centre are in the object's own axes and turn with it: a car's long side is always z
// here, also when the car lies along x.
kv::BoxCollider& box(kv::GameObject& object, const glm::vec3& size, const glm::vec3& centre, bool trigger) {
    auto* b = object.addComponent<kv::BoxCollider>();
    b->size = size;
    b->center = centre;
    b->isTrigger = trigger;
    return *b;
}

// The yaw that points a model's own +z, where the headlights are, along its lane: +x is 90, -x is
// -90, +z is 0 and -z is 180. A facing of zero counts as negative.
float yawFor(Axis axis, int facing) {
    if (axis == Axis::Horizontal) return facing > 0 ? 90.0f : -90.0f;
    return facing > 0 ? 0.0f : 180.0f;
}

// A car model stretched to its box: length 2 are the small styles, length 3 a long van.
kv::MeshPtr carMesh(int style, int colour, int length) {
    // The mesh is fitted once per style, colour and length, then shared by each car with the same
    // three values.
    auto key = std::make_tuple(style, colour, length);
    auto& cache = art().cars;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    static constexpr content::CarStyle kShort[] = {content::CarStyle::Hatchback, content::CarStyle::Sedan,
                                                   content::CarStyle::Taxi};
    // Short cars wrap round the three small styles, so style 4 gives 4 % 3 = 1, a Sedan; abs keeps
    // a negative style from indexing before the array. From length 3 on, style no longer picks the
    // model.
    const content::CarStyle s =
        length >= 3 ? content::CarStyle::Van : kShort[static_cast<size_t>(std::abs(style)) % 3];
    const content::Model model = content::buildCar(s, colour);
    const kv::Bounds b = model.bounds();
    const glm::vec3 size = b.extents * 2.0f;
    // The drawn body is 0.1 shorter than the collider and 0.1 wider. Two cells give 5.0 - 0.4 -
    // 0.1 = 4.5 against a box of 4.6; three cells give 7.0 against 7.1.
    const float wantLength = length * L::kCell - 2.0f * L::kCarGap - 0.1f;
    const float wantWidth = L::kCarWidth + 0.1f;
    glm::mat4 fit(1.0f);
    // A model with no extent on an axis keeps scale 1, which avoids dividing by zero.
    fit[0][0] = size.x > 0 ? wantWidth / size.x : 1.0f;
    fit[1][1] = length >= 3 ? 1.15f : 1.0f;
    fit[2][2] = size.z > 0 ? wantLength / size.z : 1.0f;
    // The shift is scaled too, because it applies after the scaling: a centre at x 0.2 under scale
    // 2 lands on 0.4 and needs -0.4 to return to zero. Height is not shifted, so the model keeps
    // its own ground level.
    fit[3] = glm::vec4(-b.center.x * fit[0][0], 0.0f, -b.center.z * fit[2][2], 1.0f);
    return cache[key] = kv::makeMesh(model.merged({}, fit), "parking car");
}

// Sets up a one-shot burst that shrinks to 0.4 of its starting size. Callers that want a steady
// stream switch on looping and a rate on the returned effect.
kv::ParticleEffect& effect(kv::GameObject& object, glm::vec4 from, glm::vec4 to, int burst, float speed,
                           float size, float life, float spread) {
    auto* e = object.addComponent<kv::ParticleEffect>();
    e->burstCount = burst;
    // At least 16 particles of room, so the smoke, with a burst of only 2, still has space for its
    // stream.
    e->capacity = std::max(burst, 16);
    e->speed = speed;
    e->startColor = from;
    e->endColor = to;
    e->startSize = size;
    e->endSize = size * 0.4f;
    e->lifetime = life;
    e->duration = 0.0f;
    e->spreadDegrees = spread;
    return *e;
}

// Lights, smoke, engine sound, moods and the hit burst of one car.
void addCarParts(kv::GameObject& car, Car& drive, float length) {
    // Here length is in world units, not cells. For a two-cell car front is 2.5 - 0.2 = 2.3, the
    // end of its collider, so lamps placed 0.05 further out are not buried in the body.
    const float front = length * 0.5f - L::kCarGap;
    kv::GameObject& lights = child(car, "Lights");
    for (float x : {-0.55f, 0.55f}) {
        kv::GameObject& head = child(lights, "Headlight", {x, 0.62f, front + 0.05f});
        draw(head,
             art().piece("headlight glow",
                         [] {
                             content::MeshBuilder b;
                             b.color(content::pal::headlight);
                             b.box({0, 0, 0}, {0.42f, 0.22f, 0.12f});
                             return b.take();
                         }),
             true);
        kv::GameObject& tail = child(lights, "Taillight", {x, 0.66f, -front - 0.05f});
        draw(tail,
             art().piece("taillight glow",
                         [] {
                             content::MeshBuilder b;
                             b.color(content::pal::taillight);
                             b.box({0, 0, 0}, {0.4f, 0.2f, 0.12f});
                             return b.take();
                         }),
             true);
    }
    // Lamps start dark. Car receives the parent object, so one switch covers all four.
    lights.setActive(false);
    drive.lights = &lights;

    kv::GameObject& smoke = child(car, "Smoke", {0.45f, 0.3f, -front - 0.2f});
    kv::ParticleEffect& puff =
        effect(smoke, {0.75f, 0.75f, 0.78f, 0.7f}, {0.9f, 0.9f, 0.92f, 0.0f}, 2, 1.0f, 0.35f, 0.9f, 25.0f);
    // Back and slightly up in the car's own axes, so the puffs trail behind it whichever way it
    // faces.
    puff.direction = {0.0f, 0.4f, -1.0f};
    puff.looping = true;
    puff.rate = 18.0f;
    puff.playOnAwake = true;
    smoke.setActive(false);
    drive.smoke = &smoke;

    // The looping hum sits on a child of its own, so it can be switched through that object
    // without touching the car's other AudioSource.
    kv::GameObject& engineSound = child(car, "Engine sound");
    auto* hum = engineSound.addComponent<kv::AudioSource>();
    hum->setClip(content::gameSound(content::sound::CarEngine));
    hum->setLoop(true);
    hum->setVolume(0.5f);
    hum->playOnAwake = true;
    engineSound.setActive(false);
    drive.engineSoundFx = &engineSound;

    // Moods rise from the roof: red puffs and sparks when bumped, gold and green when leaving.
    const std::array<std::pair<glm::vec4, glm::vec4>, 2> angry = {
        {{{0.95f, 0.2f, 0.15f, 1.0f}, {0.6f, 0.05f, 0.05f, 0.0f}},
         {{1.0f, 0.5f, 0.1f, 1.0f}, {0.8f, 0.1f, 0.0f, 0.0f}}}};
    const std::array<std::pair<glm::vec4, glm::vec4>, 2> happy = {
        {{{1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 0.95f, 0.6f, 0.0f}},
         {{0.35f, 0.9f, 0.45f, 1.0f}, {0.7f, 1.0f, 0.7f, 0.0f}}}};
    // Both colours of a mood share one spot above the roof, and each end colour has zero alpha, so
    // the particles fade out instead of popping.
    for (size_t i = 0; i < angry.size(); ++i) {
        kv::GameObject& mood = child(car, "Angry " + std::to_string(i + 1), {0.0f, 1.8f, 0.0f});
        drive.angryEmoji.emplace_back(
            &effect(mood, angry[i].first, angry[i].second, 14, 2.6f, 0.32f, 0.7f, 35.0f));
    }
    for (size_t i = 0; i < happy.size(); ++i) {
        kv::GameObject& mood = child(car, "Happy " + std::to_string(i + 1), {0.0f, 1.8f, 0.0f});
        kv::ParticleEffect& e = effect(mood, happy[i].first, happy[i].second, 18, 3.2f, 0.3f, 0.9f, 40.0f);
        e.gravity = 3.0f;
        drive.happyEmoji.emplace_back(&e);
    }
    // The burst's height is set in a scaled anchor's units (7.5 of them lift it to the roof).
    kv::GameObject& anchor = child(car, "Burst anchor");
    // Positions below this anchor shrink to a fifth, so a height of 7.5 set on the burst comes out
    // as 1.5 above the car's origin.
    anchor.transform().setLocalScale(glm::vec3(0.2f));
    kv::GameObject& burst = child(anchor, "Hit burst");
    drive.hitPrticles =
        &effect(burst, {1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.6f, 0.1f, 0.0f}, 24, 4.5f, 0.22f, 0.45f, 90.0f);
}

// Builds one car at the place the grid gives for it, so the grid's board and origin must already
// be set. Names count from 1 while index counts from 0.
kv::GameObject& makeCar(kv::GameObject& root, const parking::BoardCar& c, int index, const LotGrid& grid) {
    kv::GameObject& car = child(root, "Car " + std::to_string(index + 1), grid.centreOf(c));
    car.setTag(tag_names::kDraggable);
    car.transform().setLocalEulerAngles({0.0f, yawFor(c.axis, c.facing), 0.0f});
    const float length = c.length * L::kCell;
    // The box stops short of the car's cells by the gap at each end and rests on the ground, its
    // centre at half its height.
    box(car, {L::kCarWidth, 1.4f, length - 2.0f * L::kCarGap}, {0.0f, 0.7f, 0.0f}, false);
    auto* body = car.addComponent<kv::Rigidbody>();
    body->setUseGravity(false);
    // With gravity off and all axes frozen, the body is there for contacts; movement has to come
    // from code, not from forces.
    body->setConstraints(kv::RigidbodyConstraints::FreezeAll);
    auto* animator = car.addComponent<kv::Animator>();
    animator->setController(bumpController());
    car.addComponent<kv::AudioSource>()->playOnAwake = false;
    auto* drive = car.addComponent<Car>();
    drive->horizontal = c.axis == Axis::Horizontal;
    drive->speed = L::kCarSpeed;
    drive->carCollide = content::gameSound(content::sound::CarCrash);
    drive->hurdleCollide = content::gameSound(content::sound::CarBump);
    kv::GameObject& look = child(car, "Body");
    draw(look, carMesh(c.style, c.colour, c.length));
    // The pose goes on the drawn Body, not on the car object that holds the box and Rigidbody, and
    // is linked to the animator one level up.
    auto* rock = look.addComponent<ReactionPose>();
    rock->source = animator;
    addCarParts(car, *drive, length);
    return car;
}

// Brings any kind, negative ones included, into 0 to 2. In C++ -1 % 3 is -1, so adding 3 and
// taking the remainder again gives 2.
int kind3(int kind) {
    return ((kind % 3) + 3) % 3;
}

kv::MeshData hurdleMesh(int kind) {
    switch (kind3(kind)) {
        case 0:
            return content::buildBollard().merged();
        case 1:
            return content::buildPlanter().merged();
        default:
            return content::buildTrafficCone().merged();
    }
}

void makeHurdle(kv::GameObject& root, const parking::Hurdle& h, int index, const LotGrid& grid) {
    // The board's y becomes world z, and the half cell moves from corner to centre. On a 6 by 6
    // lot the origin is -7.5, so cell 0 is centred at -7.5 + 1.25 = -6.25.
    const glm::vec3 at = grid.origin + glm::vec3((h.x + 0.5f) * L::kCell, 0.0f, (h.y + 0.5f) * L::kCell);
    kv::GameObject& hurdle = child(root, "Hurdle " + std::to_string(index + 1), at);
    hurdle.setTag(tag_names::kHurdle);
    box(hurdle, {L::kCell - 0.5f, 1.2f, L::kCell - 0.5f}, {0.0f, 0.6f, 0.0f}, false);
    auto* animator = hurdle.addComponent<kv::Animator>();
    animator->setController(bumpController());
    kv::GameObject& look = child(hurdle, "Body");
    // Only the look is scaled; scaling the hurdle itself would also stretch its 2.0 wide box.
    look.transform().setLocalScale(glm::vec3(kind3(h.kind) == 1 ? 1.2f : 1.9f));
    const int kind = h.kind;
    draw(look,
         art().piece("hurdle " + std::to_string(((kind % 3) + 3) % 3), [kind] { return hurdleMesh(kind); }));
    auto* rock = look.addComponent<ReactionPose>();
    rock->source = animator;
    rock->rollDegrees = 14.0f;
}

// One edge of the lot as data, so makeSide can serve all four. The wall object is not turned, so
// zoneSize is given along the root's axes, with the road's width on x for left and right and on z
// for top and bottom.
struct Side {
    const char* wall;
    const char* label;
    glm::vec3 wallAt;    // the road's centre point at the middle of the side
    glm::vec3 zoneSize;  // the wall's trigger: from the lot's edge over the road
    glm::vec3 toBay;     // unit direction from the road out to the bay
};

// A tagged trigger standing on the ground: the centre at height 1 suits boxes 2.0 tall, which is
// what the callers pass.
kv::GameObject& marker(kv::GameObject& root, const std::string& name, const char* tag, const glm::vec3& at,
                       const glm::vec3& size) {
    kv::GameObject& m = child(root, name, at);
    m.setTag(tag);
    box(m, size, {0.0f, 1.0f, 0.0f}, true);
    return m;
}

// The slab's top is at zero and its thickness goes down, so objects on it need no lift.
kv::MeshData apron(float width, float depth) {
    content::MeshBuilder b;
    b.color(content::shade(content::pal::lotAsphalt, 1.05f));
    b.boxMinMax({-width / 2, -0.3f, -depth / 2}, {width / 2, 0.0f, depth / 2});
    return b.take();
}

void makeSide(kv::GameObject& root, const Side& side, const LotLayout& lot) {
    // The wall: the boundary trigger and the zone of the road beyond it, at the road's centre line.
    kv::GameObject& wall = marker(root, side.wall, tag_names::kBoundaries, side.wallAt, side.zoneSize);
    auto* path = wall.addComponent<PathPoints>();
    // Exit path: along the road to the middle of the side, then into the bay.
    const glm::vec3 bay = side.wallAt + side.toBay * L::kBayBeyondRoad;
    // The order of the two points is the order of travel. Swapping them would send a car to the
    // bay before it had reached the middle of the side.
    kv::GameObject& entry = child(root, std::string("path-") + side.label + "-1", side.wallAt);
    kv::GameObject& spotPoint = child(root, std::string("path-") + side.label + "-2", bay);
    path->waypoints = {&entry, &spotPoint};

    // The turn into the bay: a thin line across the road at the bay's middle. A car that slides onto
    // the road beside the bay must not be inside it already, or it would turn before it faces the
    // road and then drive into the bay sideways; cars stand at least 0.45 off the line in rows
    // beside the middle, and a car in the middle row slides right onto it.
    // The marker faces the bay, so across the road is its own z.
    kv::GameObject& turn = marker(root, std::string("waypoint-") + side.label, tag_names::kWaypoint,
                                  side.wallAt, {0.2f, 2.0f, L::kRoad});
    // On an even lot the nearest row is centred 1.25 from the middle, and half a car's width, 0.8,
    // leaves the 0.45 mentioned above. The line is only 0.1 thick to each side, so 0.35 stays
    // clear.
    turn.transform().setLocalRotation(glm::quatLookAtLH(side.toBay, glm::vec3(0, 1, 0)));
    turn.addComponent<LookAtPlayer>()->lookat = &spotPoint;

    // A car heading for a busy road stops at the edge for a moment first.
    const bool alongX = side.toBay.x != 0.0f;
    // Puts the strip inside the paved margin. On a 6 by 6 lot, 11.1 - 3.35 = 7.75 with a thickness
    // of 0.3 covers 7.6 to 7.9, between the outer cells' end at 7.5 and the lot's edge at 8.1, so
    // a parked car does not touch it.
    const glm::vec3 edge = side.wallAt - side.toBay * (L::kRoad * 0.5f + L::kEdge * 0.5f + 0.05f);
    const glm::vec3 stripSize = alongX ? glm::vec3(L::kEdge - 0.3f, 2.0f, lot.height * L::kCell)
                                       : glm::vec3(lot.width * L::kCell, 2.0f, L::kEdge - 0.3f);
    kv::GameObject& finish =
        marker(root, std::string("finish-") + side.label, tag_names::kFinish, edge, stripSize);
    // Points at this side's path, so the strip and the wall's zone refer to the same exit.
    finish.addComponent<CheckParking>()->associateObject = path;

    kv::GameObject& spot =
        marker(root, std::string("spot-") + side.label, tag_names::kParking, bay, {1.2f, 2.0f, 1.2f});
    // Turns the spot's front back towards the road, the opposite way from the turn marker.
    spot.transform().setLocalRotation(glm::quatLookAtLH(-side.toBay, glm::vec3(0, 1, 0)));
    auto* spotAnimator = spot.addComponent<kv::Animator>();
    spotAnimator->setController(spotController());
    kv::GameObject& paint = child(spot, "Bay");
    draw(paint, art().piece("parking spot",
                            [] { return content::buildParkingSpot(L::kBayWidth, L::kBayLength).merged(); }));
    kv::GameObject& pad = child(spot, "Apron", {0.0f, 0.0f, 0.0f});
    // The depth is 7.8 + 1.2 = 9.0 about the bay's centre. On a 6 by 6 lot that centre is at 18.6,
    // so the apron begins at 14.1, exactly the road's outer edge, with no strip of grass between.
    draw(pad, art().piece("bay apron", [] { return apron(4.2f, L::kBayLength + 2.0f * L::kBayOffRoad); }));
    kv::GameObject& lit = child(spot, "Lit", {0.0f, 0.05f, 0.0f});
    draw(lit,
         art().piece("bay lit",
                     [] {
                         content::MeshBuilder b;
                         b.color(content::pal::lampGlow);
                         const float x = L::kBayWidth * 0.5f - 0.12f, z = L::kBayLength * 0.5f - 0.1f;
                         for (float side : {-x, x})
                             b.boxMinMax({side - 0.08f, 0.0f, -z}, {side + 0.08f, 0.04f, z});
                         return b.take();
                     }),
         true);
    lit.setActive(false);
    auto* glow = spot.addComponent<ReactionPose>();
    glow->source = spotAnimator;
    // Must match the state name given in spotController, or the lit frame is never tied to the
    // reaction.
    glow->state = "Parked";
    glow->shown = &lit;
}

void makeGround(kv::GameObject& root, const LotLayout& lot) {
    // Full lot size including the margin: six cells give 2 * (7.5 + 0.6) = 16.2.
    const float w = 2.0f * lot.halfX(), d = 2.0f * lot.halfZ();
    kv::GameObject& ground = child(root, "Ground");
    draw(ground, art().piece("lot " + std::to_string(lot.width) + "x" + std::to_string(lot.height),
                             [w, d] { return content::buildParkingGround(w, d).merged(); }));
    // A painted edge round the lot, and faint dots where four cells meet, so the grid reads.
    const int cw = lot.width, ch = lot.height;
    kv::GameObject& lines = child(root, "Lot lines");
    draw(lines, art().piece("lot lines " + std::to_string(cw) + "x" + std::to_string(ch), [cw, ch, w, d] {
        content::MeshBuilder b;
        b.color(content::pal::bayPaint);
        const float x0 = -w / 2 + 0.15f, x1 = w / 2 - 0.15f, z0 = -d / 2 + 0.15f, z1 = d / 2 - 0.15f,
                    t = 0.14f;
        b.boxMinMax({x0, -0.01f, z0}, {x1, 0.02f, z0 + t});
        b.boxMinMax({x0, -0.01f, z1 - t}, {x1, 0.02f, z1});
        // The side stripes stop one stripe's width short at each end, so they do not overlap the
        // other two at the corners and flicker.
        b.boxMinMax({x0, -0.01f, z0 + t}, {x0 + t, 0.02f, z1 - t});
        b.boxMinMax({x1 - t, -0.01f, z0 + t}, {x1, 0.02f, z1 - t});
        b.color(content::shade(content::pal::lotAsphalt, 1.35f));
        // Only inner corners get a dot: 6 by 6 cells give 5 by 5 dots, from -5 to 5 on each axis.
        for (int i = 1; i < cw; ++i)
            for (int j = 1; j < ch; ++j) {
                const float x = (i - cw * 0.5f) * L::kCell, z = (j - ch * 0.5f) * L::kCell;
                b.boxMinMax({x - 0.12f, -0.01f, z - 0.12f}, {x + 0.12f, 0.015f, z + 0.12f});
            }
        return b.take();
    }));
    // Trees on the grass beyond the corners of the roads.
    const float tx = lot.roadX() + L::kRoad * 0.5f + 4.0f, tz = lot.roadZ() + L::kRoad * 0.5f + 3.0f;
    kv::GameObject& trees = child(root, "Trees");
    draw(trees, art().piece("lot trees " + std::to_string(tx) + " " + std::to_string(tz), [tx, tz] {
        content::MeshBuilder b;
        // A fixed seed, created inside the lambda, makes the same trees for a given lot size
        // whatever was built before.
        content::Rng rng(91);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                for (int k = 0; k < 2; ++k) {
                    b.push();
                    b.translate({sx * (tx + 2.5f * k), -0.05f, sz * (tz - 2.0f * k)});
                    content::parts::roundTree(b, rng, rng.range(3.5f, 4.8f));
                    b.pop();
                }
        return b.take();
    }));
    // Roads round the lot: the side roads run the whole length, the others fit between them.
    const float longZ = d + 2.0f * L::kRoad, longX = w;
    for (float side : {-1.0f, 1.0f}) {
        kv::GameObject& road =
            child(root, side < 0 ? "Road left" : "Road right", {side * lot.roadX(), 0.0f, -longZ / 2});
        draw(road, art().piece("road " + std::to_string(longZ),
                               [longZ] { return content::buildParkingRoad(longZ).merged(); }));
        kv::GameObject& cross =
            child(root, side < 0 ? "Road bottom" : "Road top", {-longX / 2, 0.0f, side * lot.roadZ()});
        // Turns the road's run from +z to +x, so it goes from the left end at -longX / 2 to the
        // right.
        cross.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        draw(cross, art().piece("road " + std::to_string(longX),
                                [longX] { return content::buildParkingRoad(longX).merged(); }));
    }
    // Low walls along the far side of each road, open in front of its bay.
    const float outerX = lot.roadX() + L::kRoad * 0.5f + 0.3f, outerZ = lot.roadZ() + L::kRoad * 0.5f + 0.3f;
    const float spanZ = 2.0f * outerZ, spanX = 2.0f * outerX, gap = 4.4f;
    // Each side is two equal pieces round the opening. With a span of 28.8 a piece is (28.8 - 4.4)
    // / 2 = 12.2 long and centred at 8.3, so it covers 2.2 to 14.4. The 4.4 opening leaves 0.1
    // beside each edge of the 4.2 wide apron.
    const float pieceZ = (spanZ - gap) * 0.5f, pieceX = (spanX - gap) * 0.5f;
    for (float side : {-1.0f, 1.0f})
        for (float half : {-1.0f, 1.0f}) {
            kv::GameObject& a = child(root, "Wall", {side * outerX, 0.0f, half * (gap + pieceZ) * 0.5f});
            a.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
            draw(a, art().piece("wall " + std::to_string(pieceZ),
                                [pieceZ] { return content::buildParkingWall(pieceZ).merged(); }));
            kv::GameObject& b = child(root, "Wall", {half * (gap + pieceX) * 0.5f, 0.0f, side * outerZ});
            draw(b, art().piece("wall " + std::to_string(pieceX),
                                [pieceX] { return content::buildParkingWall(pieceX).merged(); }));
        }
}

void makeConfetti(kv::GameObject& root, LevelManagers& progress, const LotLayout& lot) {
    kv::GameObject& confetti = child(root, "Confetti", {0.0f, 9.0f, 0.0f});
    const glm::vec4 colours[] = {{1.0f, 0.3f, 0.35f, 1.0f},
                                 {0.3f, 0.75f, 1.0f, 1.0f},
                                 {1.0f, 0.85f, 0.2f, 1.0f},
                                 {0.45f, 0.95f, 0.45f, 1.0f},
                                 {0.85f, 0.45f, 1.0f, 1.0f}};
    for (size_t i = 0; i < std::size(colours); ++i) {
        kv::GameObject& piece = child(confetti, "Confetti " + std::to_string(i + 1));
        glm::vec4 faded = colours[i];
        faded.a = 0.0f;
        kv::ParticleEffect& e = effect(piece, colours[i], faded, 30, 7.0f, 0.3f, 2.2f, 50.0f);
        // Replaces the room for 30 that effect() reserved: 40 a second living 2.2 seconds is about
        // 88 particles, and the opening burst of 30 still fits within 160.
        e.capacity = 160;
        e.looping = true;
        e.rate = 40.0f;
        e.gravity = 6.0f;
        // Scales with the lot's longer side, so a bigger lot is covered too; 6 by 6 gives 8.1 *
        // 0.6 = 4.86.
        e.shapeRadius = std::max(lot.halfX(), lot.halfZ()) * 0.6f;
        e.playOnAwake = true;
    }
    // The parent is what gets switched, so all five colours start together.
    confetti.setActive(false);
    progress.confettiFx = &confetti;
}

}  // namespace

kv::GameObject* buildLevel(kv::Scene& scene, const parking::Level& level) {
    kv::Engine& engine = scene.engine();
    // Must stay paired with endBuild below; an early return added between them would leave the
    // build open.
    engine.beginBuild();
    kv::GameObject* root = scene.createObject("Level");
    LotLayout lot;
    lot.width = level.board.width;
    lot.height = level.board.height;
    auto* grid = root->addComponent<LotGrid>();
    grid->board = level.board;
    grid->cell = L::kCell;
    // Needs the width and height set just above, and must be in place before makeCar and
    // makeHurdle read the grid.
    grid->origin = lot.origin();
    root->addComponent<LevelSolution>();
    auto* progress = root->addComponent<LevelManagers>();
    // Taken from the level as given, not counted from its cars.
    progress->totalParking = level.totalParking;
    progress->par = level.par;
    auto* success = root->addComponent<kv::AudioSource>();
    success->setClip(content::gameSound(content::sound::LevelWin));
    success->playOnAwake = true;

    makeGround(*root, lot);
    const float hx = lot.halfX(), hz = lot.halfZ();
    const Side sides[] = {
        {"wall-left", "left", {-lot.roadX(), 0, 0}, {L::kRoad, 2.0f, 2.0f * hz}, {-1, 0, 0}},
        {"wall-right", "right", {lot.roadX(), 0, 0}, {L::kRoad, 2.0f, 2.0f * hz}, {1, 0, 0}},
        {"wall-bottom", "bottom", {0, 0, -lot.roadZ()}, {2.0f * hx, 2.0f, L::kRoad}, {0, 0, -1}},
        {"wall-top", "top", {0, 0, lot.roadZ()}, {2.0f * hx, 2.0f, L::kRoad}, {0, 0, 1}},
    };
    // Works from lot alone, so sides could be reordered freely; each one makes its wall, path,
    // turn, finish strip and spot.
    for (const Side& side : sides) makeSide(*root, side, lot);
    // Both lists are filled in board order, so entry i in either is the board's car i. Skipping a
    // car in only one of them would break that match.
    for (size_t i = 0; i < level.board.cars.size(); ++i) {
        kv::GameObject& car = makeCar(*root, level.board.cars[i], static_cast<int>(i), *grid);
        grid->cars.emplace_back(&car);
        progress->ParkingCars.emplace_back(&car);
    }
    for (size_t i = 0; i < level.board.hurdles.size(); ++i)
        makeHurdle(*root, level.board.hurdles[i], static_cast<int>(i), *grid);
    makeConfetti(*root, *progress, lot);
    engine.endBuild();
    // The success sound plays when the level enables it.
    success->setEnabled(false);
    return root;
}

}  // namespace parking_scene
