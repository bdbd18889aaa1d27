// The launch scene: a still of the run behind the splash, the privacy notice over it on first
// launch, and the consent exchange, which puts its own form over everything when it needs one.
#include "ads/AdsConsentFirstController.h"
#include "ads/GDPRS.h"
#include "ads/GameId.h"
#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/tag_names.h"
#include "runner/RunnerAnimation.h"
#include "scenes/ads/ad_scene_data.h"
#include "scenes/game/CharacterRig.h"
#include "scenes/game/game_art.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"
#include "widgets/link_notice.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

namespace {

// Position and yaw, in degrees, go on the object, while the mesh and material come ready-made from
// the art, so one piece can be placed many times.
kv::GameObject& placeArt(kv::Scene& scene, const char* name, const game::Art& art, glm::vec3 at,
                         float yaw = 0.0f) {
    kv::GameObject* object = scene.createObject(name);
    object->transform().setPosition(at);
    object->transform().setEulerAngles({0.0f, yaw, 0.0f});
    object->addComponent<kv::MeshRenderer>(art.mesh, art.material);
    return *object;
}

// Jan mid-stride on the first tile, a line of coins ahead of him and a rickshaw coming the other way.
void placeRunStill(kv::Scene& scene) {
    placeArt(scene, "Street", game::beginnerTileArt(scene.engine()), {0.0f, 0.0f, -6.0f});
    placeArt(scene, "Street ahead", game::tileArt(scene.engine(), game::Environment::Houses, 0),
             {0.0f, 0.0f, 90.0f});
    const game::Art coin = game::pieceArt(scene.engine(), game::Piece::Coins, game::Environment::Houses);
    for (int i = 0; i < 6; ++i)
        placeArt(scene, "Coin", coin, {0.0f, 0.9f, 6.0f + 2.2f * static_cast<float>(i)});
    placeArt(scene, "Rickshaw",
             game::pieceArt(scene.engine(), game::Piece::Rickshaw, game::Environment::Houses),
             {game::kLaneWidth, 0.0f, 26.0f}, 180.0f);

    kv::GameObject* runner = scene.createObject("Jan");
    runner->transform().setPosition({0.0f, 0.0f, 1.5f});
    auto* animator = runner->addComponent<kv::Animator>();
    animator->setController(runner_animation::controller());
    auto* rig = runner->addComponent<CharacterRig>();
    rig->model = &game::characterModel(scene.engine(), 0);
    rig->animator = animator;
    rig->build(*runner);
}

// In a window the street is being made on a worker thread as the launch scene starts: its first
// frames show the splash over the sky, and the still goes in at half a second, waiting for the
// street there if it is not made yet. Frames, not time, decide it, so every run draws the same
// frames.
constexpr int kStillFrame = 30;

class RunStillLater final : public kv::Component {
  public:
    void Update() override {
        if (++frames_ < kStillFrame) return;
        setEnabled(false);
        placeRunStill(gameObject().scene());
    }

  private:
    int frames_ = 0;
};

// The still seen from the chase camera's place. Headless, where the art is only boxes, it is all
// placed at once.
void buildRunStill(kv::Scene& scene) {
    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    camera->transform().setPosition({1.2f, 3.4f, -4.5f});
    camera->transform().setEulerAngles({13.0f, -6.0f, 0.0f});
    auto* lens = camera->addComponent<kv::Camera>();
    lens->fieldOfView = 62.0f;
    lens->farClipPlane = 200.0f;
    lens->backgroundColor = kv::colors::hex(0x8CC8F0);
    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({45.0f, -35.0f, 0.0f});
    sun->addComponent<kv::Light>();
    if (scene.engine().headless())
        placeRunStill(scene);
    else
        scene.createObject("Run still")->addComponent<RunStillLater>();
}

// The splash has nothing to press. It is returned so that buildLaunch can hand it to the
// controller.
kv::GameObject& buildUserSplash(kv::GameObject& canvas) {
    kv::GameObject& splash = makeLayer(canvas, "UserSplash", kv::colors::clear);
    // Even a clear image that fills the screen can take presses, so this one is told to let them
    // through.
    splash.getComponent<kv::Image>()->raycastTarget = false;
    kv::GameObject& band = makeRect(splash, "Title band", {0.0f, 1.0f}, {760.0f, 190.0f}, {0.0f, 0.0f});
    band.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(kCorner, palette::panel));
    // Replaces the zero offset passed to makeRect: 24 in from the left edge and 24 down from the
    // top.
    band.getComponent<kv::RectTransform>()->anchoredPosition = {24.0f, -24.0f};
    // The shadow is the same text moved 5 right and 5 down, made before the gold title so that it
    // lies behind. A change to the wording or size has to be made in both.
    makeText(band, "Title shadow", {0.5f, 0.5f}, {700.0f, 120.0f}, {5.0f, 20.0f}, 110.0f, "KESTROVA",
             kv::TextAnchor::MiddleCenter, true, palette::shadow);
    makeText(band, "Title", {0.5f, 0.5f}, {700.0f, 120.0f}, {0.0f, 25.0f}, 110.0f, "KESTROVA",
             kv::TextAnchor::MiddleCenter, true, palette::gold);
    makeText(band, "Tagline", {0.5f, 0.5f}, {700.0f, 44.0f}, {0.0f, -58.0f}, 32.0f,
             "Run the bent street. Park the jam.", kv::TextAnchor::MiddleCenter, false, palette::caption);
    // The caption is shifted 24 to the right to leave the coin icon its room at the left end.
    kv::GameObject& pill = makeRect(splash, "Getting ready", {0.5f, 0.0f}, {520.0f, 64.0f}, {0.0f, 36.0f});
    pill.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(32.0f, palette::panel));
    makeIcon(pill, "Coin", {0.0f, 0.5f}, 40.0f, {24.0f, 0.0f}, kv::SpriteIcon::Coin, palette::gold);
    makeText(pill, "Caption", {0.5f, 0.5f}, {420.0f, 50.0f}, {24.0f, 0.0f}, 28.0f,
             "Getting the street ready...", kv::TextAnchor::MiddleCenter, true);
    return splash;
}

// The buttons keep a reference to the controller, so it has to live as long as they do. It sits on
// the canvas that also holds the notice.
kv::GameObject& buildPrivacyNotice(kv::GameObject& canvas, AdsConsentFirstController& controller) {
    kv::GameObject& notice = makeLayer(canvas, "privacyPolicySplash", palette::dim);
    kv::GameObject& panel = makePanel(notice, "Notice", {880.0f, 560.0f});
    // The dimming layer is what gets shown or hidden as a whole, so the card inside it is simply
    // left on.
    panel.setActive(true);
    makeTitle(panel, "Before you play");
    kv::Text& body =
        makeText(panel, "Body", {0.5f, 1.0f}, {780.0f, 250.0f}, {0.0f, -120.0f}, 27.0f,
                 "Kestrova keeps your coins, characters and settings on this phone only. "
                 "It is free because it shows adverts, and our advertising partners may use "
                 "data from this device to show and count them, as our privacy policy explains.\n\n"
                 "Tap Accept to agree to the privacy policy and start playing.",
                 kv::TextAnchor::UpperLeft, false, palette::text);
    // The text has only one paragraph break of its own, so without wrapping its sentences would
    // run far past the 780-wide box.
    body.wrap = true;
    body.lineSpacing = 1.15f;
    // The two buttons are 360 wide and centred 200 to either side, which leaves 40 between them.
    MadeButton link = makeButton(panel, "PrivacyButton", {0.5f, 0.0f}, {360.0f, 84.0f}, {-200.0f, 44.0f},
                                 buttonLook(palette::neutral), kv::SpriteIcon::None, "Privacy policy", 30.0f);
    link.button->onClick.addListener([&controller] { controller.PrivacyOpen(); });
    MadeButton accept = makeButton(panel, "AcceptButton", {0.5f, 0.0f}, {360.0f, 84.0f}, {200.0f, 44.0f},
                                   buttonLook(palette::go), kv::SpriteIcon::Check, "Accept", 34.0f);
    accept.button->onClick.addListener([&controller] { controller.Okbutton(); });
    return notice;
}

}  // namespace

void buildLaunch(kv::Scene& scene) {
    // Made first, so it initialises the ad network on its own while the notice waits.
    ad_scene::addAdManager(scene);
    buildRunStill(scene);
    // The privacy notice links to the policy; a device that cannot open it says so.
    widgets::ensureLinkNotice(scene);
    kv::GameObject& canvas = makeCanvas(scene, "Launch", 0);
    auto* controller = canvas.addComponent<AdsConsentFirstController>();
    controller->PrivacyLink = kPrivacyPolicyUrl;
    controller->UserSplash = &buildUserSplash(canvas);
    controller->privacyPolicySplash = &buildPrivacyNotice(canvas, *controller);
    auto* exchange = scene.createObject("GDPRS")->addComponent<GDPRS>();
    exchange->testDeviceHashedId = kTestDeviceHashedId;
    scene.createObject("GameId")->addComponent<GameId>()->gameid = kGameId;
}

}  // namespace menu_scenes
