// Character: one playable character's shop entry (Jan at index 0, Avni at 1; id equals the index).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/engine.h"

struct Character {
    int32_t id = 0;
    kv::Ref<kv::GameObject> obj;
    std::string name;
    std::string description;
    int32_t price = 0;
    bool opened = false;
    std::string boughtprefstring;
    int32_t boughtintdefaultvalue = 0;
    // The template that builds a fresh copy of obj (how this engine copies a model).
    std::string copyTemplate;
};
