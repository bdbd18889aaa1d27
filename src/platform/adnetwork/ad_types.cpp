// Sizes that depend on the screen, and the names of the fill modes.
#include "platform/adnetwork/ad_types.h"

#include <algorithm>

namespace kv::adnet {

AdSize AdSize::smartBanner(int screenWidth, int screenHeight) {
    const int height = screenHeight <= 400 ? 32 : screenHeight <= 720 ? 50 : 90;
    return {std::max(1, screenWidth), height};
}

AdSize AdSize::anchoredAdaptive(int screenWidth, int screenHeight) {
    // About a tenth of the shorter side, within the heights banners come in.
    const int shorter = std::min(screenWidth, screenHeight);
    return {std::max(1, screenWidth), std::clamp(shorter / 10, 50, 90)};
}

bool parseFillMode(const std::string& text, FillMode& mode) {
    if (text == "fill")
        mode = FillMode::Fill;
    else if (text == "nofill")
        mode = FillMode::NoFill;
    else if (text == "fail")
        mode = FillMode::Fail;
    else if (text == "slow")
        mode = FillMode::Slow;
    else
        return false;
    return true;
}

}  // namespace kv::adnet
