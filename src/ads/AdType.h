// AdType: whether adverts run on this device at all.
#pragma once

#include <cstdint>

enum class AdType : int32_t {
    NoAds = 0,
    Ads = 1,
};
