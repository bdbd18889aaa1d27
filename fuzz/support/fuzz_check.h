// Broken promises inside a fuzz target: the promise is reported, then abort() makes libFuzzer keep the input.
#pragma once

#include <string_view>

namespace kv::fuzz {

[[noreturn]] void broken(std::string_view promise, std::string_view detail = {});

inline void expect(bool kept, std::string_view promise, std::string_view detail = {}) {
    if (!kept) broken(promise, detail);
}

}  // namespace kv::fuzz
