// Which systems run, in which order: the order of addSystem is the order of their frame hooks.
#include "app/services_setup.h"

#include "platform/core/engine.h"

namespace kv::app {

bool installServices(Engine& engine, const Options& options, std::string& error) {
    (void)engine, (void)options, (void)error;
    return true;
}

}  // namespace kv::app
