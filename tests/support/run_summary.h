// The JSON summary a headless run prints as its last line, and the same without machine figures.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace test_support {

// The last line of `out` parsed; null when that line is missing or is not a JSON object. The
// summary holds objects of its own, so the line is found, not the last brace.
nlohmann::json summaryOf(const std::string& out);
// Without the figures that differ between two runs of one seed: timings, allocation counts and
// memory. What is left is the same for the same seed on any machine.
nlohmann::json withoutMachineFigures(nlohmann::json summary);

}  // namespace test_support
