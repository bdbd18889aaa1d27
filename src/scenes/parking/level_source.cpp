#include "scenes/parking/level_source.h"

#include <filesystem>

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

int countLevels(kv::Resources& resources) {
    int count = 0;
    std::error_code ec;
    // Whatever stands at a level's name counts, so that reading it says why it is not a level (a
    // folder, a FIFO, a link to nothing) instead of the levels seeming to end before it.
    while (std::filesystem::exists(std::filesystem::symlink_status(fileOf(resources, count), ec))) ++count;
    return count;
}

bool checkLevels(kv::Resources& resources, std::string& error, int& count) {
    count = countLevels(resources);
    if (count == 0) {
        error = fileOf(resources, 0).string() + ": no such file (no parking levels in " +
                (resources.dataDir() / parking::kLevelFolder).string() + ")";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        parking::LevelRead read = readLevelResource(resources, i);
        if (!read) {
            error = read.error;
            return false;
        }
    }
    return true;
}

}  // namespace parking_scene
