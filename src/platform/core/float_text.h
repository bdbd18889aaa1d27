// Reads a whole text as a float, as std::from_chars does (no leading space or '+', no hex),
// including where the C++ library has no floating-point from_chars (the browser build's).
#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// True and `out` set when all of `text` is one number; false, `out` untouched, otherwise.
bool parseFloatText(std::string_view text, float& out);
// The same without floating-point from_chars; what parseFloatText is where the library lacks it.
bool parseFloatTextPortable(std::string_view text, float& out);

// Writes the shortest text that reads back as `value` (as std::to_chars does) into `out`; returns
// its length, 0 when it does not fit.
size_t formatFloatText(float value, char* out, size_t capacity);

}  // namespace kv
