// A tiny physics scene for tests: an engine with a world, shape makers and a contact recorder.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace kv::test {

// Writes "<self> <event> <other>" for every contact its object hears.
class ContactRecorder : public Component {
  public:
    // Not owned, and it must outlive any event written to it. While null, events are not written,
    // but collisions still fills.
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;  // copies of what OnCollisionEnter received

    void OnTriggerEnter(Collider& other) override { write("enter", other); }
    void OnTriggerStay(Collider& other) override { write("stay", other); }
    void OnTriggerExit(Collider& other) override { write("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        write("hit", *c.collider);
    }
    void OnCollisionExit(const Collision& c) override { write("unhit", *c.collider); }

  private:
    void write(const char* what, Collider& other) {
        if (log) log->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

class PhysicsFixture : public ::testing::Test {
  protected:
    Engine engine;
    // Members are initialised in the order they are declared, so engine has to stay above world.
    PhysicsWorld& world = PhysicsWorld::install(engine);
    // All recorders made by record() write to this one list, so it also keeps the order of events
    // between objects.
    std::vector<std::string> log;

    GameObject* object(const std::string& name, const glm::vec3& position) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(position);
        return o;
    }
    // The size is the full edge length: {2, 2, 2} reaches 1 from the centre each way.
    BoxCollider* box(GameObject* o, const glm::vec3& size, bool trigger = false) {
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    SphereCollider* sphere(GameObject* o, float radius, bool trigger = false) {
        auto* c = o->addComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // Bodies feel gravity unless told otherwise; tests that need a body to float pass false as the
    // last argument.
    Rigidbody* body(GameObject* o, bool kinematic, bool gravity = true) {
        auto* rb = o->addComponent<Rigidbody>();
        rb->setIsKinematic(kinematic);
        rb->setUseGravity(gravity);
        return rb;
    }
    // The object must already be active or become so to hear anything; the recorder itself only
    // listens and changes nothing in the scene.
    ContactRecorder* record(GameObject* o) {
        auto* r = o->addComponent<ContactRecorder>();
        r->log = &log;
        return r;
    }
    // One frame of exactly one fixed step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.runFrame(engine.time().fixedDeltaTime());
    }
    // Joins the events with ", " in the order heard and empties the list, so each call returns
    // only what came since the last one. Nothing heard gives "". Tests call it and drop the result
    // to skip events they do not check.
    std::string takeLog() {
        std::string joined;
        for (const auto& line : log) joined += (joined.empty() ? "" : ", ") + line;
        log.clear();
        return joined;
    }
};

}  // namespace kv::test
