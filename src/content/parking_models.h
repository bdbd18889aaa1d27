// The parking lot: ground, bays, roads, boundary walls, hurdles, and a whole sample lot.
#pragma once

#include "content/model.h"

namespace content {

// Pieces lie on y = 0 (paint sits 2 cm above it), centred on the origin unless said otherwise.
Model buildParkingGround(float width, float depth);              // asphalt lot with a grass verge around it
Model buildParkingSpot(float width = 2.8f, float depth = 5.2f);  // painted bay, open towards +Z
Model buildParkingRoad(float length);  // 6 wide, from z = 0 to z = length, dashed middle line
Model buildParkingWall(float length);  // low wall along X with hazard stripes
Model buildBollard();
Model buildPlanter();
Model buildBoomBarrier();  // striped arm on a post, across X

// A complete lot: ground, rows of bays, roads round it, four walls, hurdles and cars of several
// colours. For looking at, and for levels to copy their layout from.
Model buildParkingLot();

}  // namespace content
