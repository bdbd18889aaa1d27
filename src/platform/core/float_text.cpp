#include "platform/core/float_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
#include <fmt/format.h>
#endif

namespace kv {

namespace {
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}
}  // namespace

// from_chars' grammar checked by hand, then strtof on the checked text: the program never changes
// the C locale, so its decimal point is '.'. Out of range is refused, as from_chars refuses it.
bool parseFloatTextPortable(std::string_view text, float& out) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    if (equalsNoCase(rest, "inf") || equalsNoCase(rest, "infinity")) {
        out = negative ? -INFINITY : INFINITY;
        return true;
    }
    if (equalsNoCase(rest, "nan")) {
        out = negative ? -NAN : NAN;
        return true;
    }
    size_t i = 0, digits = 0;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i, ++digits;
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        size_t j = i + 1;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++expDigits;
        // An exponent without digits is not part of the number, as from_chars leaves it unread.
        if (expDigits == 0) return false;
        i = j;
    }
    if (i != rest.size()) return false;
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
    out = v;
    return true;
}

bool parseFloatText(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
#else
    return parseFloatTextPortable(text, out);
#endif
}

size_t formatFloatText(float value, char* out, size_t capacity) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [end, ec] = std::to_chars(out, out + capacity, value);
    return ec == std::errc{} ? static_cast<size_t>(end - out) : 0;
#else
    // fmt's shortest form is the same round-trip text.
    const auto result = fmt::format_to_n(out, capacity, "{}", value);
    return result.size <= capacity ? result.size : 0;
#endif
}

}  // namespace kv
