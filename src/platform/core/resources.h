// Resources by path from the data folder, e.g. "ParkingJamLevels/Level 3" ->
// <data>/ParkingJamLevels/Level 3.json.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kv {

class Resources {
  public:
    // The folder is the program's to choose (the game binary: --data or content/data beside it);
    // until then paths are looked up relative to the working folder.
    void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir), cache_.clear(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Data files are small text (a level is a few KB): a larger one is not ours and is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    // The parsed JSON document at the path, or nullptr when it is missing, not a regular file,
    // larger than kMaxFileBytes or malformed; the reason ("<file>: no such file", with line and
    // column for a parse error) is kept in lastError().
    const nlohmann::json* loadJson(const std::string& path);
    const std::string& lastError() const { return lastError_; }

  private:
    std::filesystem::path dataDir_;
    std::map<std::string, nlohmann::json> cache_;
    std::string lastError_;
};

}  // namespace kv
