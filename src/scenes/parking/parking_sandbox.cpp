#include "scenes/parking/parking_sandbox.h"

#include "parking/PlayerMovements.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "progress/tag_names.h"
#include "scenes/parking/level_source.h"
#include "scenes/parking/parking_level.h"

namespace parking_scene {

kv::GameObject& buildParkingStage(kv::Scene& scene) {
    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    auto* lens = camera->addComponent<kv::Camera>();
    lens->backgroundColor = {0.44f, 0.66f, 0.42f, 1.0f};
    frameCamera(*camera, 6, 6);
    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({58.0f, -35.0f, 0.0f});
    sun->addComponent<kv::Light>();
    kv::GameObject* swipes = scene.createObject("PlayerMovements");
    swipes->addComponent<PlayerMovements>()->cam = camera;
    return *camera;
}

void buildParkingSandbox(kv::Scene& scene) {
    kv::GameObject& camera = buildParkingStage(scene);
    parking::LevelRead read = readLevelResource(scene.engine().resources(), kSandboxLevel);
    if (!read) {
        // The command line refuses such a file before the scene is built; a scene loaded later
        // shows an empty lot rather than a broken one.
        kv::log::error(read.error);
        return;
    }
    frameCamera(camera, read.level->board.width, read.level->board.height);
    buildLevel(scene, *read.level);
}

}  // namespace parking_scene
