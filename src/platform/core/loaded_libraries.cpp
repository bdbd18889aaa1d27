// Pins every library loaded so far with RTLD_NODELETE, in address-sanitizer builds only.
#include "platform/core/loaded_libraries.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_PIN_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_PIN_LIBRARIES 1
#endif
#endif

#ifdef KV_PIN_LIBRARIES
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace kv {

void pinLoadedLibrariesForLeakReports() {
#ifdef KV_PIN_LIBRARIES
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Opened again outside the walk, which holds the loader's lock. The handles are kept on purpose.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace kv
