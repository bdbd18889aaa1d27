// Resources by path from the data folder, e.g. "ParkingJamLevels/Level 3" ->
// <data>/ParkingJamLevels/Level 3.json.
#pragma once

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

    // The parsed JSON document at the path, or nullptr when it is missing or malformed; the
    // reason (with file, line and column for a parse error) is kept in lastError().
    const nlohmann::json* loadJson(const std::string& path);
    const std::string& lastError() const { return lastError_; }

  private:
    std::filesystem::path dataDir_;
    std::map<std::string, nlohmann::json> cache_;
    std::string lastError_;
};

}  // namespace kv
