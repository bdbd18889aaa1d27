// Fields a scene builder sets across folders: an interface link and a callback, live while their
// component lives and silent once it is destroyed, also when the link was set before it woke.
#include "platform/core/link.h"

#include <gtest/gtest.h>

#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

class Chime {
  public:
    virtual void ring() = 0;

  protected:
    ~Chime() = default;
};

// The interface is the second base, so the link must not take the component's address for it.
class Bell : public Component, public Chime {
  public:
    int rings = 0;
    void ring() override { ++rings; }
    int add(int n) { return rings += n; }
};

TEST(Link, ReachesTheComponentThroughItsInterfaceUntilItIsDestroyed) {
    World world;
    Bell* bell = nullptr;
    Link<Chime> link;
    EXPECT_FALSE(link);
    world.open("Main", [&](Scene& s) {
        bell = s.createObject("Bell")->addComponent<Bell>();
        link = bell;
    });
    ASSERT_TRUE(link);
    EXPECT_EQ(link.get(), static_cast<Chime*>(bell));
    link->ring();
    EXPECT_EQ(bell->rings, 1);
    world.engine.destroy(&bell->gameObject());
    world.frames(1);
    EXPECT_FALSE(link);
    EXPECT_EQ(link.get(), nullptr);
    link = nullptr;
    EXPECT_FALSE(link);
}

TEST(CallOn, CallsWhileTheTargetLivesAndDoesNothingAfter) {
    World world;
    Bell* bell = nullptr;
    world.open("Main", [&](Scene& s) { bell = s.createObject("Bell")->addComponent<Bell>(); });
    const auto ring = callOn(Ref<Bell>(bell), &Bell::ring);
    const auto add = callOn(Ref<Bell>(bell), &Bell::add);
    ring();
    EXPECT_EQ(add(2), 3);
    world.engine.loadSceneNow("Main");  // a fresh copy of the scene; the old bell is gone
    world.frames(1);
    ring();
    EXPECT_EQ(add(5), 0) << "a call on a destroyed target returns the value-initialised result";
}

}  // namespace
}  // namespace kv::test
