/*
 * Builds the scene that the pickup tests run in and gives them helpers to add coins, boxes and
 * movers to it. The constructor hangs the body trigger, the magnet hand and the effect objects on
 * the runner, wires the sound board, the score and the power-up manager to them, then steps frames
 * until the runner stands on the floor. Tests afterwards place objects relative to the runner and
 * step frames so that contacts happen. The engine creates the objects, and the pointers and
 * references handed out here refer to them. Wallet access goes through the same stored preference
 * that collecting changes.
 */
#include "pickups/support/pickup_world.h"

#include "pickups/BonusManager.h"
#include "pickups/CoinCollider.h"
#include "pickups/MagnetCollider1.h"
#include "pickups/PlayerCollider.h"
#include "pickups/Rotatecoin.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"

PickupWorld::PickupWorld(bool standStill) {
    // The base world makes the runner; the parts below become its children, so they move along
    // when a hit or a flight shifts it.
    runner = &makeRunner();
    kv::GameObject& player = runner->gameObject();
    anim = player.getComponent<kv::Animator>();

    engine.beginBuild();
    body = engine.createObject("Body", &player);
    auto* capsule = body->addComponent<kv::CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.35f;
    capsule->height = 1.7f;
    // Half the height, so the capsule runs from the runner's feet at 0 up to 1.7.
    capsule->center = {0.0f, 0.85f, 0.0f};
    auto* rigid = body->addComponent<kv::Rigidbody>();
    rigid->setIsKinematic(true);
    rigid->setUseGravity(false);
    collider = body->addComponent<PlayerCollider>();
    collider->Player = &player;

    hand = engine.createObject("Magnet hand", &player);
    hand->transform().setLocalPosition(kHandOffset);
    auto* reach = hand->addComponent<kv::SphereCollider>();
    reach->isTrigger = true;
    // Centred where the flights aim (1 below the hand), since they only get there asymptotically.
    reach->center = {0.0f, -1.0f, 0.0f};
    reach->radius = 1.0f;
    handFlare = engine.createObject("Magnet flare", hand);
    auto* collector = hand->addComponent<MagnetCollider1>();
    collector->magnetFlare = handFlare;

    flare = engine.createObject("Flare", &player);
    flare->setActive(false);
    shield = engine.createObject("Shield", &player);
    shield->setActive(false);
    rocket = engine.createObject("Jetpack", &player);

    kv::GameObject* hud = engine.createObject("Power bar");
    powerbar = hud;
    bar = engine.createObject("Fill", hud)->addComponent<kv::Image>();

    kv::GameObject* soundBoard = engine.createObject("GameSound");
    soundBoard->setTag("GameSound");
    sounds = soundBoard->addComponent<CountingSounds>();
    // Bound here and not where the collector and the body are made, because the sound board does
    // not exist until now.
    collector->gamesound = sounds;
    collector->gamesoundmanager = soundBoard;
    collider->gamesound = sounds;

    kv::GameObject* board = engine.createObject("ScoreBoard");
    board->setTag("ScoreBoard");
    score = board->addComponent<ScoreScript>();
    score->janGameObject = &player;

    kv::GameObject* bonus = engine.createObject("BonusManager");
    bonus->setTag("BonusManager");
    manager = bonus->addComponent<BonusManager>();
    // The manager is built last, when the objects it is handed already exist.
    manager->JanGameobject = &player;
    manager->JanMagnetHand = hand;
    manager->JanFlare = flare;
    manager->Janshield = shield;
    manager->JanRocket = rocket;
    manager->Bar = bar;
    manager->powerbar = powerbar;
    engine.endBuild();
    frames(1);
    if (standStill) runner->speed = 0.0f;  // after its Start, which sets the running speed
    frames(40);                            // down on the floor
}

int PickupWorld::wallet() const {
    // The stored total, which is 0 when nothing has been saved yet. It is separate from the score
    // board's count for the run.
    return prefs->getInt("coin", 0);
}
void PickupWorld::setWallet(int coins) {
    prefs->setInt("coin", coins);
}
glm::vec3 PickupWorld::runnerAt() const {
    return runner->transform().position();
}

kv::GameObject& PickupWorld::coin(const std::string& tag, glm::vec3 at) {
    engine.beginBuild();
    kv::GameObject* c = engine.createObject(tag == "coin2" ? "Red coin" : "Coin");
    // The tag tells a gold coin from a red one; the object's name makes no difference to the
    // tests' totals.
    c->setTag(tag);
    c->transform().setPosition(at);
    auto* sphere = c->addComponent<kv::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.5f;
    c->addComponent<CoinCollider>();
    c->addComponent<Rotatecoin>();
    engine.endBuild();
    return *c;
}

kv::GameObject& PickupWorld::box(const std::string& tag, glm::vec3 at, glm::vec3 size) {
    engine.beginBuild();
    kv::GameObject* b = engine.createObject(tag);
    b->setTag(tag);
    b->transform().setPosition(at);
    auto* volume = b->addComponent<kv::BoxCollider>();
    volume->isTrigger = true;
    volume->size = size;
    // Raised by half the height so that `at` is the middle of the underside: a box 2 high covers 0
    // to 2 above it.
    volume->center = {0.0f, size.y * 0.5f, 0.0f};
    engine.endBuild();
    return *b;
}

kv::GameObject& PickupWorld::mover(glm::vec3 at) {
    kv::GameObject& b = box("Untagged", at, {1.0f, 1.0f, 1.0f});
    // Coins carry no rigid body of their own, so the mover brings one. Kinematic and without
    // gravity, it stays where it was put.
    auto* rigid = b.addComponent<kv::Rigidbody>();
    rigid->setIsKinematic(true);
    rigid->setUseGravity(false);
    return b;
}
