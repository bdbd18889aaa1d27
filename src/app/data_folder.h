// Where the game's data folder (level files) is: the folder --data names, else content/data beside
// the binary, as installed (in a build tree that is a link to the source tree's folder).
#pragma once

#include <filesystem>
#include <string>

namespace kv::app {

struct DataFolder {
    std::filesystem::path dir;
    std::string error;  // one line naming the folder and what is wrong with it; empty when usable
    explicit operator bool() const { return error.empty(); }
};

// `chosen` is the --data folder, empty when none was given; `executable` is the running binary.
DataFolder findDataFolder(const std::string& chosen, const std::filesystem::path& executable);

// The running binary's own path (through /proc, so not fooled by the working folder or PATH);
// `argv0` when that cannot be read.
std::filesystem::path runningExecutable(const char* argv0);

}  // namespace kv::app
