// The runner characters' animator: states, the triggers and floats the runner components drive.
#pragma once

#include <memory>

#include "platform/anim/animator_controller.h"

namespace runner_animation {

// Shared by every runner character; built once.
std::shared_ptr<const kv::AnimatorController> controller();

}  // namespace runner_animation
