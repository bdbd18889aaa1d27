// Finding objects by tag, name and type, and handles that read absent once their object is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

using ::testing::UnorderedElementsAreArray;

// Checks which objects and components the engine's lookups return, and when a Ref handle stops
// reading its target. The Queries fixture builds one scene whose objects are visible or hidden for
// different reasons, and the Find table runs each lookup against a fresh copy of it. Results
// become owner names first, so lookups that return one object, many objects or components share
// one comparison. The Ref tests build small worlds of their own, destroy an object and then run a
// frame, because destruction takes effect at the frame's end.
class Marker : public Component {};
class Other : public Component {};

// A scene where one object of each kind of visibility carries the tag "Player" and a Marker.
struct Queries : ::testing::Test {
    World world;
    void SetUp() override {
        world.open("Main", [](Scene& s) {
            // Tag and Marker go on everything built here, so a lookup that misses an object does
            // so because of the state set afterwards, not for want of a match.
            auto tagged = [&](const char* name, GameObject* parent = nullptr) {
                GameObject* o = s.createObject(name, parent);
                o->setTag("Player");
                o->addComponent<Marker>();
                return o;
            };
            tagged("Alpha");
            tagged("Bravo")->setActive(false);  // inactive itself
            GameObject* parent = s.createObject("Parent");
            tagged("Charlie", parent);  // active itself, inactive in the hierarchy
            parent->setActive(false);
            s.engine().destroy(tagged("Delta"));  // destroy pending
            GameObject* echo = tagged("Echo");
            echo->setTag("coin");
            echo->getComponent<Marker>()->setEnabled(false);  // disabled component on an active object
            GameObject* golf = tagged("Golf");
            golf->setTag("coin");
            // Destroying just the component leaves Golf findable by tag and through Other, while
            // its Marker must already be missing from type lookups.
            s.engine().destroy(golf->getComponent<Marker>());  // only the component is going
            golf->addComponent<Other>();
        });
        GameObject* foxtrot = world.engine.createObject("Foxtrot");
        foxtrot->setTag("coin");
        world.engine.dontDestroyOnLoad(foxtrot);
    }
};

std::vector<std::string> names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (GameObject* o : objects) out.push_back(o ? o->name() : "<none>");
    return out;
}
template <typename T>
std::vector<std::string> ownerNames(const std::vector<T*>& components) {
    std::vector<std::string> out;
    for (T* c : components) out.push_back(c ? c->gameObject().name() : "<none>");
    return out;
}
template <typename T>
std::vector<GameObject*> owners(T* component) {
    return {component ? &component->gameObject() : nullptr};
}

struct QueryCase {
    const char* name;
    std::function<std::vector<std::string>(Engine&)> query;
    std::vector<std::string> expected;
};

class Find : public Queries, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(Find, SkipsInactiveAndDestroyedObjects) {
    // Order is left free, but each name must occur exactly as often as listed, so a duplicate or
    // extra hit fails too.
    EXPECT_THAT(GetParam().query(world.engine), UnorderedElementsAreArray(GetParam().expected));
}

// Echo and Golf were retagged to "coin", and Bravo, Charlie and Delta are hidden, so Alpha is the
// one valid answer for "Player" whatever the search order. For Marker, Echo counts because a
// disabled component is still found; passing true adds Bravo and Charlie, but not Delta or Golf's
// Marker, whose destruction is pending.
const QueryCase kQueryCases[] = {
    {"FirstWithTag", [](Engine& e) { return names({e.findWithTag("Player")}); }, {"Alpha"}},
    {"AllWithTag", [](Engine& e) { return names(e.findAllWithTag("Player")); }, {"Alpha"}},
    {"AllWithTagAcrossTheSceneAndPersistentObjects",
     [](Engine& e) { return names(e.findAllWithTag("coin")); },
     {"Echo", "Golf", "Foxtrot"}},
    {"TagIsCaseSensitive", [](Engine& e) { return names({e.findWithTag("player")}); }, {"<none>"}},
    {"ByNameActive", [](Engine& e) { return names({e.find("Alpha")}); }, {"Alpha"}},
    {"ByNameInactive", [](Engine& e) { return names({e.find("Bravo")}); }, {"<none>"}},
    {"ByNameInactiveParent", [](Engine& e) { return names({e.find("Charlie")}); }, {"<none>"}},
    {"ByNameDestroyPending", [](Engine& e) { return names({e.find("Delta")}); }, {"<none>"}},
    {"ByNamePersistent", [](Engine& e) { return names({e.find("Foxtrot")}); }, {"Foxtrot"}},
    {"FirstOfType", [](Engine& e) { return names(owners(e.findObjectOfType<Marker>())); }, {"Alpha"}},
    {"AllOfType", [](Engine& e) { return ownerNames(e.findObjectsOfType<Marker>()); }, {"Alpha", "Echo"}},
    {"AllOfTypeWithInactive",
     [](Engine& e) { return ownerNames(e.findObjectsOfType<Marker>(true)); },
     {"Alpha", "Bravo", "Charlie", "Echo"}},
    {"AllOfAnotherType", [](Engine& e) { return ownerNames(e.findObjectsOfType<Other>()); }, {"Golf"}},
    {"InChildrenSkipsAnInactiveTree",
     [](Engine& e) {
         GameObject* parent = nullptr;
         // Parent is inactive, so find() would miss it; forEachObject visits inactive objects too,
         // and the lambda keeps the earlier match when later names differ.
         e.forEachObject([&](GameObject& o) { parent = o.name() == "Parent" ? &o : parent; });
         return names(owners(parent->getComponentInChildren<Marker>()));
     },
     {"<none>"}},
    {"InChildrenWithInactive",
     [](Engine& e) {
         GameObject* parent = nullptr;
         e.forEachObject([&](GameObject& o) { parent = o.name() == "Parent" ? &o : parent; });
         return names(owners(parent->getComponentInChildren<Marker>(true)));
     },
     {"Charlie"}},
    {"InParentFindsTheChildOwnFirst",
     [](Engine& e) {
         GameObject* charlie = nullptr;
         e.forEachObject([&](GameObject& o) { charlie = o.name() == "Charlie" ? &o : charlie; });
         // Parent has no Marker, so the answer must come from Charlie itself, even though Charlie
         // is inactive in the hierarchy.
         return names(owners(charlie->getComponentInParent<Marker>()));
     },
     {"Charlie"}},
};

INSTANTIATE_TEST_SUITE_P(Engine, Find, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, DestroyedObjectsAreGoneFromEveryQueryAfterTheFrame) {
    world.frames(1);
    std::vector<std::string> everything;
    world.engine.forEachObject([&](GameObject& o) { everything.push_back(o.name()); });
    // Eight objects were created and just Delta is gone; the inactive ones are still visited.
    EXPECT_THAT(everything, UnorderedElementsAreArray(
                                {"Foxtrot", "Alpha", "Bravo", "Parent", "Charlie", "Echo", "Golf"}));
    EXPECT_EQ(world.engine.find("Golf")->getComponent<Marker>(), nullptr);
    EXPECT_NE(world.engine.find("Golf")->getComponent<Other>(), nullptr);
}

// ---- handles -------------------------------------------------------------------------------

TEST(Ref, ReadsAbsentOnceItsObjectIsDestroyedAtTheEndOfTheFrame) {
    World world;
    world.open("Main", [](Scene&) {});
    GameObject* parent = world.engine.createObject("Parent");
    GameObject* child = world.engine.createObject("Child", parent);
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Marker> markerRef = child->addComponent<Marker>();
    // Destroying the parent alone must also end the child and the child's Marker, which is why
    // three handles are taken.
    world.engine.destroy(parent);
    EXPECT_TRUE(parentRef && childRef && markerRef) << "destroy is deferred to the end of the frame";
    world.frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_EQ(parentRef.operator->(), nullptr);
}

TEST(Ref, StaysAbsentWhenItsSlotIsReused) {
    World world;
    world.open("Main", [](Scene&) {});
    GameObject* doomed = world.engine.createObject("Doomed");
    const ObjectId oldId = doomed->objectId();
    Ref<GameObject> stale = doomed;
    world.engine.destroy(doomed);
    world.frames(1);
    GameObject* reuser = nullptr;
    // Creates objects until one lands in the freed slot. Matching is by index alone, since the
    // full id must differ even in a reused slot.
    for (int i = 0; i < 64 && !reuser; ++i) {
        GameObject* o = world.engine.createObject("New");
        if (o->objectId().index == oldId.index) reuser = o;
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot is handed out again";
    EXPECT_NE(reuser->objectId(), oldId);
    EXPECT_FALSE(stale);
    EXPECT_FALSE(stale == reuser);
}

TEST(Ref, ComparesByWhatItReads) {
    World world;
    world.open("Main", [](Scene&) {});
    GameObject* a = world.engine.createObject("A");
    GameObject* b = world.engine.createObject("B");
    Ref<GameObject> refA = a, alsoA = a, refB = b, empty;
    EXPECT_TRUE(refA == alsoA);
    EXPECT_FALSE(refA == refB);
    EXPECT_TRUE(refA == a);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == Ref<GameObject>(nullptr));
    world.engine.destroy(a);
    world.frames(1);
    // After the frame refA reads null, as the empty handle does, so equality follows the current
    // reading and not the object once held.
    EXPECT_TRUE(refA == empty) << "a dead handle equals an empty one";
    // reset() empties the handle while B itself is still alive.
    refB.reset();
    EXPECT_FALSE(refB);
}

}  // namespace
}  // namespace kv::test
