// URL rules of the device service: which schemes may be opened, and the mailto form of a mail.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The scheme of a URL in lower case ("https"), or empty when it has none.
std::string urlScheme(std::string_view url);
// Only http, https and mailto URLs are ever handed to the desktop.
bool isOpenableUrl(std::string_view url);
// RFC 3986 percent-encoding of everything except unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view text);
// "mailto:<to>?subject=<subject>&body=<body>", each part percent-encoded (the @ of the address kept).
std::string mailtoUrl(std::string_view to, std::string_view subject, std::string_view body);

}  // namespace kv
