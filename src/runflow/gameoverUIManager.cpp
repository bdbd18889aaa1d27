// A fresh run by name, whatever scene this panel sits in.
#include "runflow/gameoverUIManager.h"

#include "progress/scene_names.h"

void gameoverUIManager::startGame() {
    engine().setTargetFrameRate(kFrameRate);
    engine().loadScene(scene_names::kGame);
}
