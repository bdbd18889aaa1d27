// Reports through the sanitizer's own channel too: tools/fuzz.sh closes the targets' stderr.
#include "support/fuzz_check.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::fuzz {

void broken(std::string_view promise, std::string_view detail) {
    std::string text = "broken promise: " + std::string(promise);
    if (!detail.empty()) text += " (" + std::string(detail.substr(0, 300)) + ")";
    std::fprintf(stderr, "%s\n", text.c_str());
    __sanitizer_report_error_summary(text.c_str());
    std::abort();
}

}  // namespace kv::fuzz
