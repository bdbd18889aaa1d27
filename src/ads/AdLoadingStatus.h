// AdLoadingStatus: where one advert format stands, as the ad service publishes it.
#pragma once

#include <cstdint>

enum class AdLoadingStatus : int32_t {
    NotLoaded = 0,
    Loading = 1,
    Loaded = 2,
    // The last load attempt failed: nothing delivered, or an error.
    NoInventory = 3,
};
