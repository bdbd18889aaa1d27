// The visible part of a filled image, as pure geometry so that it can be checked without drawing.
#pragma once

#include <cstddef>

#include <glm/vec2.hpp>

#include "platform/ui/ui_types.h"

namespace kv {

// Horizontal or vertical fill: the sub-rect of `rect` that shows `amount` (clamped to 0..1).
UiRect linearFillRect(const UiRect& rect, FillMethod method, int origin, float amount);

// Radial fill as a fan around the rect's centre. Writes the centre, then the outline points of the
// filled sector in sweep order (at most 7 points in all), and returns how many it wrote (0 when
// nothing is visible). `out` must hold at least kMaxRadialPoints. +Y is up; clockwise as seen on screen.
constexpr size_t kMaxRadialPoints = 8;
size_t radialFillPolygon(const UiRect& rect, int origin, float amount, bool clockwise, glm::vec2* out);

}  // namespace kv
