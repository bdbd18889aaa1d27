// The two runner characters, Jan and Avni, as jointed low-poly models.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "content/model.h"

namespace content {

enum class HairStyle { ShortCrop, Ponytail };

// Everything that makes one character look unlike the other.
struct CharacterLook {
    std::string name;
    float height = 1.8f;         // top of the head above the soles
    float shoulderHalf = 0.22f;  // shoulder joint distance from the middle
    float chestWidth = 0.42f;
    float waistWidth = 0.32f;
    float hipWidth = 0.33f;
    float limb = 1.0f;  // thickness factor of arms and legs
    glm::vec4 skin, hair, top, topAccent, sleeve, bottoms, shoes, soles;
    HairStyle hairStyle = HairStyle::ShortCrop;
    bool longTop = false;  // a tunic that flares over the hips
    bool jacket = false;   // an open jacket over the top
};

const CharacterLook& janLook();
const CharacterLook& avniLook();

// Model with parts "hips" (root, joint at hip height), "torso", "head", "upperArmL/R",
// "lowerArmL/R", "upperLegL/R", "lowerLegL/R"; the character faces +Z with its feet on y = 0 and
// its right side towards +X. Sockets: "back" (jetpack), "handR" (magnet), "chest" (coin flare),
// "aboveHead".
Model buildCharacter(const CharacterLook& look);
Model buildJan();
Model buildAvni();

}  // namespace content
