// Steady frames allocate nothing: routines waiting, delayed calls repeating or rescheduling, pool reuse.
#include <gtest/gtest.h>

#include "platform/core/alloc_counter.h"
#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

// Puts components under load and compares the heap allocation count before and after a stretch of
// frames. Busy mixes endless routines, short ones, delayed calls and pool traffic in every frame,
// while Burst starts many routines at once. Both tests let the engine reach its working size or
// set room aside first, since growth there would count as allocations.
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
        // First due after 0.1 seconds, then every 0.05, which is about every third frame at 60
        // frames a second.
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
        // All twenty Busy objects carry this tag, so the lookup finds a match and calls grows on
        // the objects that are not the one returned.
        if (engine().findWithTag("Player") != &gameObject()) ++calls;
        startRoutine(blink());  // short routines come and go every frame
    }
    void LateUpdate() override { (void)transform().localToWorldMatrix(); }
    void OnGUI() override { ++calls; }

  private:
    void again() {
        ++calls;
        // Schedules itself again under the same name from inside its own call, unlike the
        // repeating one.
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
            // Holds when the frame count divides by three: 3, 6, 9 and so on.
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
    // Worked out before the checks below, so their own allocations stay out of the count.
    const uint64_t allocations = heapAllocations() - before;
    EXPECT_EQ(allocations, 0u);
    Busy* busy = world.engine.findObjectOfType<Busy>();
    ASSERT_NE(busy, nullptr);
    // The blink routine alone adds about one per frame over 120 + 600 = 720 frames, so idle
    // routines would show here.
    EXPECT_GT(busy->calls, 600) << "the work did happen";
}

// Starts `count` routines at once, each waiting a few frames, as a magnet does with coins in reach.
class Burst : public Component {
  public:
    // Routines begun and not yet finished. A routine runs up to its first wait inside
    // startRoutine, so the count is full as soon as start returns.
    int running = 0;
    void start(int count) {
        for (int i = 0; i < count; ++i) startRoutine(wait());
    }

  private:
    Routine wait() {
        ++running;
        for (int f = 0; f < 3; ++f) co_await NextFrame{};
        --running;
    }
};

TEST(FrameAllocations, ABurstOfRoutinesTakesTheFramesAndRoomSetAside) {
    World world;
    world.open("Main", [](Scene& s) { s.createObject("Burst")->addComponent<Burst>(); });
    Burst* burst = world.engine.findObjectOfType<Burst>();
    ASSERT_NE(burst, nullptr);
    journal.reserve(1024);
    world.frames(2, 1.0 / 60);
    constexpr int kBurst = 300;
    world.engine.reserveRoutines(2 * kBurst);
    // The compiler decides how big a coroutine's frame is, so several sizes are stocked.
    for (size_t bytes : {128, 256, 512, 1024}) Routine::reserveFrames(bytes, kBurst);
    EXPECT_GE(Routine::spareFrames(256), kBurst);
    EXPECT_EQ(Routine::spareFrames(1u << 20), 0) << "frames that big are never kept";

    uint64_t before = heapAllocations();
    burst->start(kBurst);
    EXPECT_EQ(burst->running, kBurst);
    world.frames(5, 1.0 / 60);
    EXPECT_EQ(burst->running, 0);
    EXPECT_EQ(heapAllocations() - before, 0u) << "a burst within what was set aside";

    // Past it, frames come from the heap again, and stay for the next burst.
    before = heapAllocations();
    // 600 routines against 300 spare frames of a size leaves 300 to come from the heap; the next
    // burst of 600 then finds them all kept.
    burst->start(2 * kBurst);
    world.frames(5, 1.0 / 60);
    EXPECT_GT(heapAllocations() - before, 0u);
    before = heapAllocations();
    burst->start(2 * kBurst);
    world.frames(5, 1.0 / 60);
    EXPECT_EQ(heapAllocations() - before, 0u);
}

}  // namespace
}  // namespace kv::test
