#include "widgets/pop_in.h"

#include <algorithm>

namespace widgets {

void PopIn::LateUpdate() {
    if (settled()) return;
    elapsed_ += time().unscaledDeltaTime();
    const float t = std::min(elapsed_ / duration, 1.0f);
    // Eases out: most of the shrink happens at once, the last of it gently.
    const float left = (1.0f - t) * (1.0f - t);
    const float scale = 1.0f + (from - 1.0f) * left;
    gameObject().transform().setLocalScale({scale, scale, 1.0f});
}

}  // namespace widgets
