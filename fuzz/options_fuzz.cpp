// The option parser on any command line (the input is the arguments, separated by NUL bytes): it
// returns options or an exit code of 0 or 2, and an error is one line on stderr.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "scenes/scene_registry.h"
#include "support/fuzz_check.h"

namespace {

using kv::fuzz::expect;

constexpr size_t kMaxArguments = 64;
constexpr size_t kMaxErrorBytes = 1100;

// What the parser writes on stderr, caught in a memory file for one call.
class StderrCatcher {
  public:
    StderrCatcher() : file_(::memfd_create("fuzz-stderr", 0)) {
        expect(file_ >= 0, "a memory file can be made");
    }

    template <typename F>
    std::string around(F&& call) {
        expect(::ftruncate(file_, 0) == 0 && ::lseek(file_, 0, SEEK_SET) == 0,
               "the memory file can be reset");
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(file_, STDERR_FILENO);
        call();
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        const off_t size = ::lseek(file_, 0, SEEK_END);
        std::string text(static_cast<size_t>(size), '\0');
        expect(::pread(file_, text.data(), text.size(), 0) == size, "the memory file can be read");
        return text;
    }

  private:
    int file_;
};

}  // namespace

// The parser lists the scenes only in --help's text; the game's own list would link every scene.
namespace scenes {
std::vector<std::string> sceneNames() {
    return {"Launch", "MainMenu", "Game"};
}
}  // namespace scenes

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"kestrova"};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= input.size() && arguments.size() <= kMaxArguments;) {
        const size_t end = std::min(input.find('\0', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    static StderrCatcher catcher;
    kv::app::ParseResult result;
    const std::string said = catcher.around(
        [&] { result = kv::app::parseOptions(static_cast<int>(arguments.size()), argv.data()); });

    if (result.options) {
        expect(result.exitCode == 0, "options come with exit code 0");
        const kv::app::Options& o = *result.options;
        expect(o.frames >= -1, "--frames is never negative", std::to_string(o.frames));
        expect(o.deviceMemoryMb == -1 || (o.deviceMemoryMb >= 1 && o.deviceMemoryMb <= (1 << 24)),
               "--device-memory is within its range");
        return 0;
    }
    expect(result.exitCode == 0 || result.exitCode == 2, "the exit code is 0 or 2",
           std::to_string(result.exitCode));
    if (result.exitCode == 2) {
        expect(said.rfind("kestrova: ", 0) == 0, "an error starts with the program's name", said);
        expect(!said.empty() && said.back() == '\n' && said.find('\n') == said.size() - 1,
               "an error is one line", said);
        // Values are quoted as short excerpts, so even an argument of megabytes gives a short line.
        expect(said.size() <= kMaxErrorBytes, "an error line is short", said.substr(0, 200));
    }
    return 0;
}
