// Scheme checks and percent-encoding for the URLs the device service hands to the desktop.
#include "platform/device/url.h"

#include <cctype>

namespace kv {
namespace {

bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string urlScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool isOpenableUrl(std::string_view url) {
    // Control characters never belong in a URL; refusing them keeps odd bytes away from the handler.
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return false;
    }
    const std::string scheme = urlScheme(url);
    if (scheme == "mailto") return true;
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(scheme.size() + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//";
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

std::string mailtoUrl(std::string_view to, std::string_view subject, std::string_view body) {
    std::string address;
    // The one '@' of an address is legal in a mailto path; everything else that is not plain is encoded.
    for (size_t start = 0;;) {
        const size_t at = to.find('@', start);
        address += percentEncode(to.substr(start, at == std::string_view::npos ? to.npos : at - start));
        if (at == std::string_view::npos) break;
        address += '@';
        start = at + 1;
    }
    return "mailto:" + address + "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

}  // namespace kv
