// Ad lines may come from SDK threads; the engine log takes lines from any thread.
#include "ads/Logging.h"

#include "platform/log/log.h"

void Logging::Log(std::string_view message) {
    kv::log::info(message);
}

namespace ads {

std::string zbLine(std::string_view subject) {
    return zbLine(subject, {});
}

std::string zbLine(std::string_view fixed, std::string_view sdkText) {
    std::string line;
    line.reserve(kLinePrefix.size() + fixed.size() + sdkText.size());
    line.append(kLinePrefix).append(fixed).append(sdkText);
    return line;
}

void zbLog(std::string_view subject) {
    kv::log::info(zbLine(subject));
}

void zbLog(std::string_view fixed, std::string_view sdkText) {
    kv::log::info(zbLine(fixed, sdkText));
}

}  // namespace ads
