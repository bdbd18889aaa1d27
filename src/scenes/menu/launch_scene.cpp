// The launch splash: the game's name over a dark sky while the first clips and tiles get ready.
#include "menus/LaunchSplash.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/tag_names.h"
#include "scenes/ads/ad_scene_data.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

void buildLaunch(kv::Scene& scene) {
    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    camera->addComponent<kv::Camera>()->backgroundColor = kv::colors::hex(0x0B1020);
    kv::GameObject& canvas = makeCanvas(scene, "Splash", 0);
    canvas.addComponent<LaunchSplash>();
    makeLayer(canvas, "Sky", kv::colors::hex(0x16213D));
    makeText(canvas, "Title shadow", {0.5f, 0.5f}, {900.0f, 140.0f}, {5.0f, 55.0f}, 120.0f, "KESTROVA",
             kv::TextAnchor::MiddleCenter, true, palette::shadow);
    makeText(canvas, "Title", {0.5f, 0.5f}, {900.0f, 140.0f}, {0.0f, 60.0f}, 120.0f, "KESTROVA",
             kv::TextAnchor::MiddleCenter, true, palette::gold);
    makeText(canvas, "Tagline", {0.5f, 0.5f}, {900.0f, 50.0f}, {0.0f, -40.0f}, 34.0f,
             "Run the bent street. Park the jam.", kv::TextAnchor::MiddleCenter, false, palette::caption);
    makeIcon(canvas, "Coin", {0.5f, 0.0f}, 60.0f, {0.0f, 80.0f}, kv::SpriteIcon::Coin, palette::gold);
    // Made here once per process; it keeps itself across every scene change.
    ad_scene::addAdManager(scene);
}

}  // namespace menu_scenes
