// Finding the data folder: the one asked for must be usable as it is; only the default is looked up.
#include "app/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/text_excerpt.h"

namespace kv::app {
namespace {

namespace fs = std::filesystem;

// Empty when `dir` is a folder whose files can be listed and opened; else what is wrong.
std::string problemWith(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) return "does not exist";
    if (!fs::is_directory(status)) return "is not a folder";
    if (::access(dir.c_str(), R_OK | X_OK) != 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    return {};
}

}  // namespace

DataFolder findDataFolder(const std::string& chosen, const fs::path& executable) {
    if (!chosen.empty()) {
        const std::string problem = problemWith(chosen);
        if (!problem.empty()) return {chosen, "--data: '" + oneLine(chosen, 300) + "' " + problem};
        return {chosen, {}};
    }
    const fs::path beside = executable.parent_path() / "content" / "data";
    const std::string problem = problemWith(beside);
    if (!problem.empty())
        return {beside, "no data folder: '" + oneLine(beside.string(), 300) + "' beside the binary " +
                            problem + " (point --data at one)"};
    return {beside, {}};
}

fs::path runningExecutable(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return fs::absolute(argv0 ? argv0 : "", ec);
    return self;
}

}  // namespace kv::app
