// GameId: records the game's configured identifier in the log and the store when it is created.
#pragma once

#include <string>

#include "platform/core/engine.h"

class GameId : public kv::Component {
  public:
    std::string gameid;  // set in the scene

    void Awake() override;
};
