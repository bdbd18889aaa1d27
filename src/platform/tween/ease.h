// Easing curves for tweens (drawn from tweeny): progress in [0, 1] to eased progress.
#pragma once

namespace kv {

// Linear is the one default: a tween that sets no easing moves at constant speed.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// Eased progress; 0 maps to 0 and 1 to 1 for every curve, t is clamped into [0, 1].
float applyEase(Ease ease, float t);

}  // namespace kv
