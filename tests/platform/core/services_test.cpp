// The service locator: provided services, per-engine state made on first use, and stand-ins for
// services nobody provided, which belong to one locator and never answer get().
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

// Needs no constructor arguments, so getOrProvide can make it by itself; a value other than 0
// shows which engine's counter was reached.
struct Counter {
    int value = 0;
};

struct Backend {
    // Virtual because a StandInBackend may be deleted through a Backend pointer.
    virtual ~Backend() = default;
    virtual bool real() const { return true; }
};
struct StandInBackend : Backend {
    bool real() const override { return false; }
};

TEST(Services, StandInsBelongToOneLocatorAndGiveWayToAProvidedService) {
    kv::Engine a, b;
    auto standIn = [] { return std::make_unique<StandInBackend>(); };
    Backend& first = a.services().getOrStandIn<Backend>(standIn);
    EXPECT_FALSE(first.real());
    // The same address means the factory's first result was reused.
    EXPECT_EQ(&a.services().getOrStandIn<Backend>(standIn), &first) << "made once";
    EXPECT_EQ(a.services().get<Backend>(), nullptr) << "a stand-in is not the service";
    EXPECT_NE(&b.services().getOrStandIn<Backend>(standIn), &first) << "each engine has its own";

    Backend& provided = a.services().provide<Backend>(std::make_unique<Backend>());
    EXPECT_EQ(&a.services().getOrStandIn<Backend>(standIn), &provided);
    a.services().remove<Backend>();
    EXPECT_EQ(&a.services().getOrStandIn<Backend>(standIn), &first) << "the stand-in was kept";
}

TEST(Services, GetOrProvideMakesOnePerEngine) {
    kv::Engine a, b;
    a.services().getOrProvide<Counter>().value = 3;
    EXPECT_EQ(a.services().getOrProvide<Counter>().value, 3);
    EXPECT_EQ(a.services().get<Counter>(), &a.services().getOrProvide<Counter>());
    EXPECT_EQ(b.services().getOrProvide<Counter>().value, 0);
}

}  // namespace
