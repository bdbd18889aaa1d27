// RewardUserDelegate: what the ad service calls, once, when the player has earned a rewarded advert's reward.
#pragma once

#include <functional>

// Called on the main loop (the service queues it there); an empty delegate is never called.
using RewardUserDelegate = std::function<void()>;
