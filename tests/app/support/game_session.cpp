// The fixture's file and screen helpers.
#include "app/support/game_session.h"

#include <unistd.h>

#include <filesystem>

#include "platform/render/screen.h"

namespace app_test {

std::string freshPrefsPath() {
    // Keeps the stores of one process apart, as the process id does for tests running side by
    // side: the names end in _0, _1 and so on.
    static int serial = 0;
    std::filesystem::create_directories(KESTROVA_TEST_TMP);
    const std::string path = std::string(KESTROVA_TEST_TMP) + "/menu_flow_" + std::to_string(getpid()) + "_" +
                             std::to_string(serial++) + ".sqlite3";
    std::filesystem::remove(path);
    return path;
}

// On a 1280x720 screen, (0.5, 0.25) gives (640, 180).
glm::vec2 screenAt(float fx, float fy) {
    return {static_cast<float>(kv::Screen::width()) * fx, static_cast<float>(kv::Screen::height()) * fy};
}

}  // namespace app_test
