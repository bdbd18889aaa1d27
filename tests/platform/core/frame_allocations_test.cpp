// Steady frames allocate nothing: routines waiting, delayed calls repeating or rescheduling, pool reuse.
#include <gtest/gtest.h>

#include "platform/core/alloc_counter.h"
#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

class Busy : public Component {
  public:
    const std::string pooled = "Spark";
    int frames = 0, calls = 0;
    Ref<GameObject> spark;

    void Start() override {
        startRoutine(waitScaled());
        startRoutine(waitReal());
        startRoutine(waitFrames());
        startRoutine(waitUntilEven());
        invokeRepeating("Repeat", 0.1f, 0.05f, [this] { ++calls; });
        invoke("Again", 0.03f, [this] { again(); });
    }
    void FixedUpdate() override { transform().translate({0, 0, time().deltaTime()}); }
    void Update() override {
        ++frames;
        transform().rotate({0, 10.0f * time().deltaTime(), 0});
        // A pooled copy out and back every other frame.
        if (GameObject* s = spark.get()) {
            engine().pool().despawn(s);
            spark.reset();
        } else {
            spark = engine().pool().spawn(pooled, transform().position(), transform().rotation());
        }
        if (engine().findWithTag("Player") != &gameObject()) ++calls;
        startRoutine(blink());  // short routines come and go every frame
    }
    void LateUpdate() override { (void)transform().localToWorldMatrix(); }
    void OnGUI() override { ++calls; }

  private:
    void again() {
        ++calls;
        invoke("Again", 0.03f, [this] { again(); });
    }
    Routine blink() {
        co_await NextFrame{};
        ++calls;
    }
    Routine waitScaled() {
        for (;;) co_await WaitSeconds{0.07f};
    }
    Routine waitReal() {
        for (;;) co_await WaitRealSeconds{0.11f};
    }
    Routine waitFrames() {
        for (;;) {
            co_await NextFrame{};
            co_await EndOfFrame{};
        }
    }
    Routine waitUntilEven() {
        for (;;) {
            co_await NextFrame{};
            co_await WaitUntil{[this] { return frames % 3 == 0; }};
        }
    }
};

TEST(FrameAllocations, SteadyFramesAllocateNothing) {
    World world;
    world.engine.templates().add("Spark", [](GameObject& root) {
        root.engine().createObject("Glint", &root)->addComponent<Probe>("glint", 0);
    });
    world.open("Main", [](Scene& s) {
        for (int i = 0; i < 20; ++i) {
            GameObject* o = s.createObject("Busy");
            o->setTag("Player");
            o->addComponent<Busy>();
            s.createObject("Child", o)->addComponent<Probe>("child", 0);
        }
    });
    journal.reserve(1024);        // the world's frame markers are the test's, not the engine's
    world.frames(120, 1.0 / 60);  // grows every list to its working size

    const uint64_t before = heapAllocations();
    world.frames(600, 1.0 / 60);
    const uint64_t allocations = heapAllocations() - before;
    EXPECT_EQ(allocations, 0u);
    Busy* busy = world.engine.findObjectOfType<Busy>();
    ASSERT_NE(busy, nullptr);
    EXPECT_GT(busy->calls, 600) << "the work did happen";
}

}  // namespace
}  // namespace kv::test
