// AdPosition: the screen anchor a banner is shown at.
#pragma once

#include <cstdint>

enum class AdPosition : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};
