// The names of the saved keys; each component that touches the store keeps its own copy.
#pragma once

#include <string>

struct Strings {
    std::string High_Score = "High Score";
    std::string User_Id = "userid";
    std::string name = "name";
    std::string sound = "Sound";
    std::string music = "Music";
    std::string control = "Control";
    std::string coin = "coin";
    std::string FirstAid = "firstaid";
    std::string Playerselected = "Player";
    std::string ShieldTime = "shieldtime";
    std::string Rockettime = "rockettime";
    std::string MagnetTime = "magnetTime";
    std::string turncount = "turn";
    std::string turndate = "turndate";
    // 1 keeps the street straight for players who get motion sick; 0 (the default) lets it bend.
    std::string reducedMotion = "ReducedMotion";
};
