// Street obstacles and vehicles: barriers, hurdles, overhead bars, cones, the rickshaw, the truck and cars.
#pragma once

#include "content/model.h"

namespace content {

// Obstacles stand on y = 0 centred on x = 0, one lane wide, with their faces to both ends of the street.
inline constexpr float kHurdleHeight = 0.9f;       // to be jumped over
inline constexpr float kOverheadClearance = 1.3f;  // underside of the bar to be slid under
inline constexpr float kBarrierHeight = 1.9f;      // too tall to jump: change lanes

Model buildHurdle();
Model buildOverheadBar();
Model buildBarrier();
Model buildTrafficCone();

// Vehicles face +Z (turn them half round to drive at the runner) with their wheels on y = 0.
Model buildRickshaw();
Model buildTruck();

enum class CarStyle { Hatchback, Sedan, Taxi, Van };
inline constexpr int kCarColourCount = 8;
// A car of one of kCarColourCount body colours (wrapping), about 1.8 wide and 4 long.
Model buildCar(CarStyle style, int colourIndex);

}  // namespace content
