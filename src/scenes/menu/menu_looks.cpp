// The menus use the run HUD's look, so the game reads as one thing from the menu into the run.
#include "scenes/menu/menu_looks.h"

#include <memory>
#include <string>

#include "content/mesh_builder.h"
#include "content/sounds/game_sounds.h"
#include "menus/PlayerSelectorController.h"
#include "menus/ShopStage.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/Strings.h"
#include "progress/tag_names.h"
#include "scenes/game/CharacterRig.h"
#include "scenes/game/game_art.h"
#include "scenes/menu/shop_canvas.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

// Creates the object through the scene, so the caller gets a reference to build on and nothing to
// free. A canvas with a higher sortingOrder draws over one with a lower value.
kv::GameObject& makeCanvas(kv::Scene& scene, std::string_view name, int sortingOrder) {
    kv::GameObject* root = scene.createObject(std::string(name));
    auto* canvas = root->addComponent<kv::Canvas>();
    // At 1 the scale follows the height alone, so a wider screen gains room at the sides and the
    // layout keeps its size.
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortingOrder = sortingOrder;
    root->addComponent<kv::RectTransform>()->stretchToParent();
    return *root;
}

kv::Text& makeCounter(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 position,
                      kv::SpriteIcon icon, glm::vec4 iconColor, float width) {
    kv::GameObject& pill = makeRect(parent, name, anchor, {width, 64.0f}, position);
    auto* back = pill.addComponent<kv::Image>();
    // The radius is half the pill's height of 64, which makes both ends full half circles.
    back->setSprite(kv::Sprite::roundedRect(32.0f, kv::colors::hex(0x1F2B47, 0.85f)));
    // The background is decoration, so it must not catch taps meant for what lies under it.
    back->raycastTarget = false;
    makeIcon(pill, "Icon", {0.0f, 0.5f}, 40.0f, {16.0f, 0.0f}, icon, iconColor);
    // The text starts at 64, past the icon that begins at 16 and is 40 wide. The 72 taken off
    // covers that start plus 8 to spare: the default width of 190 leaves 118 for the number. The
    // "0" stays until the caller's code sets a value.
    kv::Text& value = makeText(pill, "Value", {0.0f, 0.5f}, {width - 72.0f, 56.0f}, {64.0f, 0.0f}, 34.0f, "0",
                               kv::TextAnchor::MiddleLeft, true);
    return value;
}

LoadingPanel makeLoadingPanel(kv::GameObject& canvas, std::string_view name, std::string_view caption) {
    kv::GameObject& layer = makeLayer(canvas, name, kv::colors::hex(0x0B1020, 0.88f));
    // Tall enough for a progress bar under the tip (the hub's run wait), each with room of its own.
    kv::GameObject& card = makePanel(layer, "Card", {560.0f, kLoadingCardHeight});
    // The card is kept on so that switching the layer alone shows or hides the whole panel.
    card.setActive(true);
    makeTitle(card, caption, 40.0f);
    kv::Text& tip = makeText(card, "Hint", {0.5f, 0.5f}, {520.0f, 40.0f}, {0.0f, 10.0f}, 26.0f, kRunnerTip,
                             kv::TextAnchor::MiddleCenter, false, palette::caption);
    layer.setActive(false);
    // The order must match LoadingPanel's fields. The first two have the same type, so swapping
    // them would still compile and callers would then toggle the card instead of the full screen.
    return {&layer, &card, &tip};
}

// Both toggle looks go through buttonLook and differ just in the palette colour passed to it.
kv::Sprite toggleOnLook() {
    return buttonLook(palette::selected);
}
kv::Sprite toggleOffLook() {
    return buttonLook(palette::unselected);
}

namespace {

// The colour goes into the mesh itself, and the material stays white so that it does not tint it a
// second time.
void addBox(kv::Scene& scene, std::string_view name, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
    content::MeshBuilder b;
    b.color(color);
    b.box(at, size);
    kv::GameObject* object = scene.createObject(std::string(name));
    object->addComponent<kv::MeshRenderer>(
        kv::makeMesh(b.take(), std::string(name)),
        kv::makeMaterial(glm::vec4(1.0f), kv::Shader::Lit, std::string(name)));
}

// The holder carries position and yaw while the model sits on a child, so a runner can be placed
// or hidden through the holder without touching the rig.
kv::GameObject* makeRunner(kv::GameObject& stand, const char* name, int index, glm::vec3 at, float yaw) {
    kv::Scene& scene = stand.scene();
    kv::GameObject* holder = scene.createObject(name, &stand);
    holder->transform().setPosition(at);
    holder->transform().setEulerAngles({0.0f, yaw, 0.0f});
    kv::GameObject* model = scene.createObject("Model", holder);
    auto* animator = model->addComponent<kv::Animator>();
    animator->setController(shopAnimation());
    auto* rig = model->addComponent<CharacterRig>();
    // The rig keeps a pointer to the model, not a copy. Model and animator are both set before
    // build is called.
    rig->model = &game::characterModel(scene.engine(), index);
    rig->animator = animator;
    rig->build(*model);
    return holder;
}

}  // namespace

kv::GameObject& makeBackdrop(kv::Scene& scene, glm::vec4 sky, glm::vec4 ground, bool shopStage) {
    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    camera->transform().setPosition({0.0f, 1.6f, 0.0f});
    auto* lens = camera->addComponent<kv::Camera>();
    lens->fieldOfView = 60.0f;
    lens->farClipPlane = 200.0f;
    lens->backgroundColor = sky;
    // The shop's carousel component is added just for scenes that ask for it; others get a plain
    // camera.
    if (shopStage) camera->addComponent<ShopStage>();
    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({45.0f, -35.0f, 0.0f});
    sun->addComponent<kv::Light>();
    addBox(scene, "Ground", {0.0f, -0.5f, 40.0f}, {320.0f, 1.0f, 100.0f}, ground);
    // A far band of hills so the horizon is not a bare line.
    addBox(scene, "Hills", {0.0f, 2.0f, 95.0f}, {420.0f, 8.0f, 4.0f},
           ground * 0.8f + glm::vec4(0, 0, 0, 0.2f));
    return *camera;
}

// Both runners get the same spot and yaw, which works because one is shown at a time. The indices
// 0 and 1 pick their character models and must stay paired with the matching chooser fields.
kv::GameObject& makeStandingRunners(kv::Scene& scene, glm::vec3 at, float yawDegrees) {
    kv::GameObject* stand = scene.createObject("Runners");
    auto* chooser = stand->addComponent<PlayerSelectorController>();
    chooser->janGameObject = makeRunner(*stand, "Jan", 0, at, yawDegrees);
    chooser->AvniGameObject = makeRunner(*stand, "Avni", 1, at, yawDegrees);
    return *stand;
}

void makeMenuMusic(kv::Scene& scene) {
    kv::GameObject* music = scene.createObject("MusicManager");
    music->setTag(tag_names::kMusicManager);
    auto* source = music->addComponent<kv::AudioSource>();
    source->setClip(content::gameSound(content::sound::Music));
    source->setLoop(true);
    source->setVolume(0.6f);
    // A missing setting reads as 1, so music is on by default; a stored 0, or anything else but 1,
    // mutes it. The setting is read once here, so a later change has to reach the source by other
    // means.
    source->setMute(kv::PrefsStore::of(scene.engine()).getInt(Strings().music, 1) != 1);
}

}  // namespace menu_scenes
