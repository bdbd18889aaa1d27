// Easing curves, taken from tweeny's easing functions on the range 0..1.
#include "platform/tween/ease.h"

#include <algorithm>

#include <tweeny/easing.h>

namespace kv {

// Turns a tween's progress into eased progress by passing it to the tweeny curve that the enum
// value selects, each run from 0 to 1. Progress outside 0..1 is clamped first, and the two ends
// return before any curve is evaluated. No state is kept between calls, so the result depends on
// the arguments alone.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Both ends exact whatever the curve's arithmetic, so a finished tween lands on its target.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        // In curves start slowly and Out curves end slowly: at t = 0.5 this one gives 0.25, while
        // OutQuad gives 0.75.
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        // Back and elastic curves leave 0..1 on the way, InBack dipping below 0 and OutBack rising
        // above 1, so callers must not assume a bounded result.
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce:
            return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce:
            return E::bounceInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only when the value matches no case; the clamped progress comes back, which amounts
    // to linear easing.
    return t;
}

}  // namespace kv
