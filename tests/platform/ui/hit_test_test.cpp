// Hit tests: which widget a point reaches and which button a press goes to, on several screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_world.h"

namespace kv {
namespace {

using test::UiWorld;

// One screen with the situations that decide hits:
//   Popup (canvas sorted above)  over TopRight (canvas created later, sorted below)
//   Overlap (made later) partly over Play; Label (text, no raycast) over Play
//   Locked (not interactable) over Behind (interactable)
//   HiddenPanel (inactive, with HiddenButton) over UnderHidden
//   Shop button with an Icon child; Parent button with a Decor child whose Button is disabled
//   GhostImage: an image that is not a raycast target; DisabledImage: its component disabled
//   Backdrop: an image, no button, over the button Covered
struct HitScene {
    explicit HitScene(glm::ivec2 screen) : world(screen) {
        GameObject* top = world.canvas("TopCanvas", 5);
        world.button("Popup", top, {1, 1}, {120, 80}, {-20, -20});
        GameObject* c = world.canvas("MainCanvas", 0);
        world.button("TopRight", c, {1, 1}, {120, 80}, {-20, -20});
        world.button("Play", c, {0.5f, 0.5f}, {200, 80});
        world.button("Overlap", c, {0.5f, 0.5f}, {200, 80}, {150, 0});
        GameObject* label = world.widget("Label", c, {0.5f, 0.5f}, {60, 40}, {-60, 0});
        label->addComponent<Text>()->setText("PLAY");
        world.button("Behind", c, {0, 0.5f}, {160, 80}, {100, 0});
        world.button("Locked", c, {0, 0.5f}, {160, 80}, {100, 0})->interactable = false;
        world.button("UnderHidden", c, {0, 0}, {160, 80}, {100, 100});
        GameObject* hidden = world.widget("HiddenPanel", c, {0, 0}, {400, 300});
        hidden->addComponent<Image>();
        world.button("HiddenButton", hidden, {0, 0}, {160, 80}, {100, 100});
        hidden->setActive(false);
        Button* shop = world.button("Shop", c, {1, 0}, {200, 100}, {-20, 20});
        world.widget("Icon", &shop->gameObject(), {0.5f, 0.5f}, {50, 50})->addComponent<Image>();
        Button* parent = world.button("Parent", c, {0.5f, 0}, {300, 100}, {0, 20});
        GameObject* decor = world.widget("Decor", &parent->gameObject(), {0.5f, 0.5f}, {80, 80});
        decor->addComponent<Image>();
        decor->addComponent<Button>()->setEnabled(false);
        world.button("Covered", c, {0.5f, 1}, {200, 60}, {0, -20});
        world.widget("Backdrop", c, {0.5f, 1}, {240, 100}, {0, 0})->addComponent<Image>();
        world.button("GhostCovered", c, {0, 1}, {100, 100}, {200, -20});
        world.widget("GhostImage", c, {0, 1}, {100, 100}, {200, -20})->addComponent<Image>()->raycastTarget =
            false;
        world.button("DisabledCovered", c, {0, 1}, {100, 100}, {400, -20});
        world.widget("DisabledImage", c, {0, 1}, {100, 100}, {400, -20})
            ->addComponent<Image>()
            ->setEnabled(false);
    }

    // A point inside a named widget at a fraction of its screen bounds.
    glm::vec2 at(const char* name, glm::vec2 fraction = {0.5f, 0.5f}) {
        world.ui->layout();
        const UiRect b = world.engine.find(name)->getComponent<RectTransform>()->screenBounds();
        return b.min() + b.size() * fraction;
    }

    UiWorld world;
};

struct HitCase {
    const char* where;
    glm::vec2 fraction;
    const char* firstHit;  // "" for nothing
    const char* button;    // "" when no button takes the press
};

TEST(UiHitTest, PressesGoToTheFrontMostWidgetAndItsButtonOnEveryScreen) {
    const HitCase cases[] = {
        {"Popup", {0.5f, 0.5f}, "Popup", "Popup"},        // higher sorting order wins over later canvas
        {"Play", {0.1f, 0.5f}, "Play", "Play"},           // only Play there
        {"Overlap", {0.1f, 0.5f}, "Overlap", "Overlap"},  // the later sibling is on top
        {"Overlap", {0.9f, 0.5f}, "Overlap", "Overlap"},
        {"Label", {0.5f, 0.5f}, "Play", "Play"},  // the text lets the press through
        {"Locked", {0.5f, 0.5f}, "Locked", ""},   // disabled: swallowed, Behind stays untouched
        {"UnderHidden", {0.5f, 0.5f}, "UnderHidden", "UnderHidden"},  // hidden panel is not hit
        {"Icon", {0.5f, 0.5f}, "Icon", "Shop"},                       // child image bubbles to its button
        {"Shop", {0.05f, 0.05f}, "Shop", "Shop"},
        {"Decor", {0.5f, 0.5f}, "Decor", "Parent"},  // a disabled Button component is passed over
        {"Covered", {0.5f, 0.5f}, "Backdrop", ""},   // a plain image blocks what is under it
        {"GhostImage", {0.5f, 0.5f}, "GhostCovered", "GhostCovered"},
        {"DisabledImage", {0.5f, 0.5f}, "DisabledCovered", "DisabledCovered"},
        {"MainCanvas", {0.5f, 0.75f}, "", ""},  // empty screen
    };
    const glm::ivec2 screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {1560, 720}, {800, 480}};
    for (glm::ivec2 screen : screens) {
        HitScene scene(screen);
        for (const HitCase& c : cases) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " at " << c.where);
            const glm::vec2 p = scene.at(c.where, c.fraction);
            std::vector<UiRaycastHit> hits;
            scene.world.ui->raycast(p, hits);
            EXPECT_EQ(hits.empty() ? std::string() : hits.front().object->name(), c.firstHit);
            EXPECT_EQ(scene.world.ui->isPointerOverUi(p), *c.firstHit != '\0');
            Button* b = scene.world.ui->buttonAt(p);
            EXPECT_EQ(b ? b->gameObject().name() : std::string(), c.button);
            for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);
        }
    }
}

TEST(UiHitTest, RaycastListsEveryTargetUnderThePointFrontMostFirst) {
    HitScene scene({1280, 720});
    std::vector<UiRaycastHit> hits;
    scene.world.ui->raycast(scene.at("Icon"), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->name(), "Icon");
    EXPECT_EQ(hits[1].object->name(), "Shop");
    hits.clear();
    scene.world.ui->raycast(scene.at("Locked"), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].object->name(), "Behind");
}

// What a layer drawn above others (the adverts, the consent form) asks of a hit: which canvas order
// it was drawn with. A canvas inside another is drawn as part of the outer one, whatever its own order.
TEST(UiHitTest, EachHitCarriesTheSortingOrderOfTheCanvasItIsDrawnWith) {
    UiWorld world({1280, 720});
    GameObject* outer = world.canvas("Outer", 5);
    GameObject* inner = world.widget("Inner", outer, {0.5f, 0.5f}, {400, 400});
    inner->addComponent<Canvas>()->sortingOrder = 99;
    world.button("Nested", inner, {0.5f, 0.5f}, {200, 100});
    world.button("Below", world.canvas("Back", 0), {0.5f, 0.5f}, {300, 150});
    std::vector<UiRaycastHit> hits;
    world.ui->raycast({640.0f, 360.0f}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->name(), "Nested");
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_EQ(hits[1].object->name(), "Below");
    EXPECT_EQ(hits[1].sortingOrder, 0);
}

TEST(UiHitTest, ShowingAndHidingPanelsAndCanvasesChangesHitsAtOnce) {
    HitScene scene({1280, 720});
    UiSystem& ui = *scene.world.ui;
    const glm::vec2 p = scene.at("UnderHidden");
    GameObject* hidden = nullptr;
    scene.world.engine.forEachObject([&](GameObject& o) {
        if (o.name() == "HiddenPanel") hidden = &o;
    });
    ASSERT_NE(hidden, nullptr);
    hidden->setActive(true);
    EXPECT_EQ(ui.buttonAt(p)->gameObject().name(), "HiddenButton");
    hidden->setActive(false);
    EXPECT_EQ(ui.buttonAt(p)->gameObject().name(), "UnderHidden");

    GameObject* top = scene.world.engine.find("TopCanvas");
    const glm::vec2 corner = scene.at("Popup");
    top->setActive(false);
    EXPECT_EQ(ui.buttonAt(corner)->gameObject().name(), "TopRight");
    top->getComponent<Canvas>()->setEnabled(false);
    top->setActive(true);
    EXPECT_EQ(ui.buttonAt(corner)->gameObject().name(), "TopRight");
    top->getComponent<Canvas>()->setEnabled(true);
    EXPECT_EQ(ui.buttonAt(corner)->gameObject().name(), "Popup");
}

TEST(UiHitTest, TheInputLayerAsksTheWidgetsThroughItsHook) {
    UiWorld world({1280, 720}, {}, /*withInput=*/true);
    GameObject* canvas = world.canvas();
    GameObject* swipe = world.panel("SwipeArea", canvas);
    swipe->setTag("SwipePanel");
    Button* b = world.button("Buy", canvas, {0.5f, 0.5f}, {100, 50});
    world.frame();
    std::vector<UiRaycastHit> hits;
    world.input->raycastUi(UiWorld::centreOf(&b->gameObject()), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->name(), "Buy");
    hits.clear();
    world.input->raycastUi({50, 50}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object->tag(), "SwipePanel");
    EXPECT_TRUE(world.input->isPointerOverUi({50, 50}));
    swipe->setActive(false);
    EXPECT_FALSE(world.input->isPointerOverUi({50, 50}));
}

}  // namespace
}  // namespace kv
