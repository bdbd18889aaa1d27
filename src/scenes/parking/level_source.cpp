/*
 * Turns a 0-based level index into a file under the data folder and a parsed level, and finds how
 * far the numbering goes. The resource path and the disk path come from the same folder and name,
 * so they must change together.
 */
#include "scenes/parking/level_source.h"

#include <algorithm>
#include <filesystem>

#include "parking/board/level_set.h"
#include "platform/core/resources.h"

namespace parking_scene {
namespace {

std::string resourcePath(int index) {
    return std::string(parking::kLevelFolder) + "/" + parking::levelResourceName(index);
}

std::filesystem::path fileOf(const kv::Resources& resources, int index) {
    return resources.dataDir() / parking::kLevelFolder / (parking::levelResourceName(index) + ".json");
}

}  // namespace

// A refusal comes back as a LevelRead with only its error set, so callers test the result before
// using its level.
parking::LevelRead readLevelResource(kv::Resources& resources, int index) {
    const std::string file = fileOf(resources, index).string();
    const nlohmann::json* document = resources.loadJson(resourcePath(index));
    if (!document) {
        parking::LevelRead refused;
        refused.error = resources.lastError().empty() ? file + ": cannot be read" : resources.lastError();
        return refused;
    }
    return parking::readLevel(*document, file);
}

// A folder that cannot be opened sets ec, which ends the loop with 0 instead of throwing.
int levelCount(kv::Resources& resources) {
    int highest = 0;
    std::error_code ec;
    const std::filesystem::path folder = resources.dataDir() / parking::kLevelFolder;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        highest = std::max(highest, parking::levelFileNumber(it->path()));
    // The highest number, not a tally: files numbered 1, 2 and 5 give 5.
    return highest;
}

std::string levelFileName(const kv::Resources& resources, int index) {
    return fileOf(resources, index).string();
}

}  // namespace parking_scene
