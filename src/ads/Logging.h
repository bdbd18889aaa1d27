// Logging: the ad layer's entry point to the engine log, and the "ZB >> " line form its lines share.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include <spdlog/fmt/fmt.h>

class Logging {
  public:
    // Writes the text of any value (strings as they are, numbers and enums as fmt prints them)
    // to the engine log at information level.
    static void Log(std::string_view message);
    template <typename T>
    static void Log(const T& value) {
        if constexpr (std::is_enum_v<T>)
            Log(std::string_view(fmt::format("{}", static_cast<std::underlying_type_t<T>>(value))));
        else
            Log(std::string_view(fmt::format("{}", value)));
    }
};

namespace ads {

inline constexpr std::string_view kLinePrefix = "ZB >> ";

// "ZB >> " + subject, e.g. zbLine("Admob:rad:ShowCall").
std::string zbLine(std::string_view subject);
// "ZB >> " + fixed text + the SDK's text, joined with nothing beyond what the fixed text ends with.
std::string zbLine(std::string_view fixed, std::string_view sdkText);

// The same lines written to the engine log at information level.
void zbLog(std::string_view subject);
void zbLog(std::string_view fixed, std::string_view sdkText);

}  // namespace ads
