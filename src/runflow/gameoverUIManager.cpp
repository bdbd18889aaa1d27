// A fresh run by name, whatever scene this panel sits in.
#include "runflow/gameoverUIManager.h"

#include "progress/scene_names.h"

void gameoverUIManager::startGame() {
    engine().setTargetFrameRate(kFrameRate);
    // A run left while paused must not hand its stopped clock to the next one.
    if (time().timeScale() == 0.0f) time().setTimeScale(1.0f);
    engine().loadScene(scene_names::kGame);
}
