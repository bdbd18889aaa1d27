// The parking level loader on any text: the level tool's reader and the game's (through the data
// folder) agree, refuse with one line naming the file, and a level they accept is written back as
// the same lot.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "parking/board/level_file.h"
#include "platform/core/resources.h"
#include "platform/log/log.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"

namespace {

using kv::fuzz::expect;

// Made on the first call and shared by every input of the process; being a static local, it is
// destroyed, and its folder removed, at a normal exit.
kv::fuzz::ScratchFolder& scratch() {
    static kv::fuzz::ScratchFolder folder("level");
    return folder;
}

// The sizes are compared first, so the loops below can index both boards by the first one's count.
// Order matters: the same cars listed in another order count as a different lot.
bool sameLevel(const parking::Level& a, const parking::Level& b) {
    const parking::Board &x = a.board, &y = b.board;
    if (a.par != b.par || a.totalParking != b.totalParking || x.width != y.width || x.height != y.height ||
        x.cars.size() != y.cars.size() || x.hurdles.size() != y.hurdles.size())
        return false;
    for (size_t i = 0; i < x.cars.size(); ++i) {
        const parking::BoardCar &c = x.cars[i], &d = y.cars[i];
        if (c.x != d.x || c.y != d.y || c.axis != d.axis || c.length != d.length || c.facing != d.facing ||
            c.colour != d.colour || c.style != d.style || c.gone != d.gone)
            return false;
    }
    for (size_t i = 0; i < x.hurdles.size(); ++i) {
        const parking::Hurdle &h = x.hurdles[i], &k = y.hurdles[i];
        if (h.x != k.x || h.y != k.y || h.kind != k.kind) return false;
    }
    return true;
}

void expectOneLineNaming(const std::string& error, std::string_view source) {
    expect(!error.empty(), "a refusal has a reason");
    expect(error.find('\n') == std::string::npos, "a refusal is one line", error);
    // `rfind` with position 0 tries only the start of the string, so this is a prefix test: "Level
    // 1.json: reason" passes, a name further in does not.
    expect(error.rfind(std::string(source) + ": ", 0) == 0, "a refusal starts with the file", error);
}

}  // namespace

// libFuzzer calls this once before the first input, so a scratch folder that cannot be made stops
// the run here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kv::log::setConsoleEnabled(false);
    scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Reads straight from memory; "Level 1.json" is only the name its errors must begin with.
    const parking::LevelRead byTool = parking::readLevelText(text, "Level 1.json");
    if (!byTool) expectOneLineNaming(byTool.error, "Level 1.json");

    // The game's way: the file in a data folder, parsed by the resources, then read as a level.
    scratch().empty();
    const auto file = scratch().write(std::string(parking::kLevelFolder) + "/Level 1.json", data, size);
    // New for each input: the file name never changes, so a reused object could answer with an
    // earlier input's document.
    kv::Resources resources;
    resources.setDataDir(scratch().path());
    // The name goes without ".json", though the file was written with it. Null means the text did
    // not load, and the reason is then in `lastError()`.
    const nlohmann::json* document = resources.loadJson(std::string(parking::kLevelFolder) + "/Level 1");
    if (document) {
        const parking::LevelRead byGame = parking::readLevel(*document, file.string());
        // Both must accept or both refuse; the detail is the error of the side that refused. A
        // mismatch aborts, so `byTool.level` can be dereferenced below once `byGame` holds.
        expect(static_cast<bool>(byGame) == static_cast<bool>(byTool),
               "the game and the tool agree on a level", byGame ? byTool.error : byGame.error);
        if (byGame)
            expect(sameLevel(*byGame.level, *byTool.level), "the game and the tool read the same lot");
        if (!byGame) expectOneLineNaming(byGame.error, file.string());
    } else {
        // The implication runs one way: valid JSON that is no level takes the branch above, while
        // text that does not load must be refused by the tool too.
        expect(!byTool, "a level the tool reads is JSON to the game too", resources.lastError());
        expect(resources.lastError().find('\n') == std::string::npos, "a parse error is one line",
               resources.lastError());
    }

    // The round trip compares lots and not texts, since the input may be spaced or ordered
    // differently from what `levelText` writes.
    if (byTool) {
        const std::string written = parking::levelText(*byTool.level);
        const parking::LevelRead again = parking::readLevelText(written, "written");
        expect(static_cast<bool>(again), "a level read is written as a level", again.error);
        expect(sameLevel(*again.level, *byTool.level), "a level is written back as the same lot", written);
    }
    return 0;
}
