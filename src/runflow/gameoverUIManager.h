// gameoverUIManager: the game-over panel's fresh-run button.
#pragma once

#include "platform/core/engine.h"

class gameoverUIManager : public kv::Component {
  public:
    static constexpr int kFrameRate = 60;

    // Asks for 60 frames per second and loads "Game" at the end of the frame.
    void startGame();
};
