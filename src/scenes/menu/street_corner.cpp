// Everything here is the run's own content through the run's art functions (made once per engine,
// so the run that follows finds its street already made): nothing of the backdrop is modelled twice.
#include "scenes/menu/street_corner.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "menus/ShopStage.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "progress/Strings.h"
#include "progress/tag_names.h"
#include "scenes/game/game_art.h"
#include "scenes/game/track_layout.h"
#include "scenes/menu/menu_looks.h"

namespace menu_scenes {

namespace {

void place(kv::Scene& scene, const char* name, const game::Art& art, glm::vec3 at,
           kv::GameObject* parent = nullptr) {
    kv::GameObject* object = scene.createObject(name, parent);
    object->transform().setLocalPosition(at);
    object->addComponent<kv::MeshRenderer>(art.mesh, art.material);
}

// The run bends its street as it goes; standing still, the street keeps a gentle left turn.
constexpr glm::vec4 kStandingBend{-6.0f, -3.0f, 0.0f, 0.0f};

}  // namespace

StreetCorner makeStreetCorner(kv::Scene& scene, const StreetCornerView& view, bool shopStage) {
    kv::Engine& engine = scene.engine();
    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    camera->transform().setPosition(view.camera);
    camera->transform().lookAt(view.lookAt);
    auto* lens = camera->addComponent<kv::Camera>();
    lens->fieldOfView = 55.0f;
    lens->farClipPlane = 260.0f;
    lens->backgroundColor = {0.62f, 0.80f, 0.95f, 1.0f};  // the run's sky
    if (shopStage) camera->addComponent<ShopStage>();
    if (view.keepWidth) camera->addComponent<KeepWidthInView>()->Update();
    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<kv::Light>();

    // The run's first tile with its start arch, then two streets of houses, and one behind the
    // camera so the street runs out under it.
    place(scene, "Houses", game::tileArt(engine, game::Environment::Houses, 2),
          {0.0f, 0.0f, -game::kTileLength});
    place(scene, "Street", game::beginnerTileArt(engine), {0.0f, 0.0f, 0.0f});
    place(scene, "Houses", game::tileArt(engine, game::Environment::Houses, 0),
          {0.0f, 0.0f, game::kTileLength});
    place(scene, "Houses", game::tileArt(engine, game::Environment::Houses, 1),
          {0.0f, 0.0f, 2.0f * game::kTileLength});
    for (const kv::MaterialPtr& m : game::worldMaterials(engine))
        if (m) m->setVector("_QOffset", kStandingBend);

    // A line of coins down the middle lane, as the run's first pack lays them.
    const game::Art coin = game::pieceArt(engine, game::Piece::Coins, game::Environment::Houses);
    for (int i = 0; i < 6; ++i)
        place(scene, "Coin", coin, {0.0f, 1.0f, 20.0f + 2.5f * static_cast<float>(i)});
    // Now and then a rickshaw down the far lane.
    kv::GameObject* rickshaw = scene.createObject("Rickshaw");
    rickshaw->transform().setPosition({-game::kLaneWidth, 0.0f, 150.0f});
    rickshaw->addComponent<kv::MeshRenderer>(
        game::pieceArt(engine, game::Piece::Rickshaw, game::Environment::Houses).mesh,
        game::worldMaterials(engine).front());
    auto* traffic = rickshaw->addComponent<PassingTraffic>();

    kv::GameObject& runners = makeStandingRunners(scene, view.runner, view.runnerYaw);
    return {camera, &runners, traffic};
}

void HideWhileShopOpen::Update() {
    auto open = [](const kv::Ref<kv::GameObject>& o) { return o.get() && o->activeInHierarchy(); };
    if (kv::GameObject* c = content.get()) {
        const bool show = !open(shopPanel) && !open(coinPanel);
        if (c->activeSelf() != show) c->setActive(show);
        if (kv::GameObject* s = stand.get(); s && s->activeSelf() != show) s->setActive(show);
    }
}

void KeepWidthInView::Update() {
    auto* lens = gameObject().getComponent<kv::Camera>();
    if (!lens) return;
    constexpr float kWide = 16.0f / 9.0f;
    const float aspect = kv::Screen::aspect();
    float fov = fieldOfView;
    if (aspect < kWide)
        fov = glm::degrees(2.0f * std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) * kWide / aspect));
    if (lens->fieldOfView != fov) lens->fieldOfView = fov;
}

void PassingTraffic::Start() {
    calm_ = kv::PrefsStore::of(engine()).getInt(Strings().reducedMotion, 0) == 1;
    const glm::vec3 at = transform().position();
    transform().setPosition({at.x, at.y, calm_ ? parkedZ : startZ});
}

void PassingTraffic::setCalm(bool calm) {
    if (calm == calm_) return;
    calm_ = calm;
    const glm::vec3 at = transform().position();
    if (calm_) transform().setPosition({at.x, at.y, parkedZ});
}

void PassingTraffic::Update() {
    if (calm_) return;
    glm::vec3 at = transform().position();
    at.z -= speed * time().deltaTime();
    if (at.z < toZ) at.z = fromZ;
    transform().setPosition(at);
}

}  // namespace menu_scenes
