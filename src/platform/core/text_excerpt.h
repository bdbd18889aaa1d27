// Outside text quoted in error lines: a short excerpt, control characters escaped, never a line break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// "text" in double quotes, cut to at most `maxBytes` of it (on a UTF-8 boundary, with "..." after the
// cut) and with control characters written as escapes, so a value of any size or content stays one
// short line.
std::string quotedExcerpt(std::string_view text, size_t maxBytes = 40);

// The whole text as one line of at most `maxBytes` (cut with "..."): line breaks and other control
// characters escaped. For messages that embed paths or other text from outside.
std::string oneLine(std::string_view text, size_t maxBytes = 1000);

}  // namespace kv
