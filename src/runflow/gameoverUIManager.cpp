// A fresh run by name, whatever scene this panel sits in.
#include "runflow/gameoverUIManager.h"

void gameoverUIManager::startGame() {
    engine().setTargetFrameRate(kFrameRate);
    engine().loadScene("Game");
}
