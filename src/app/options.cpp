// Option parsing with CLI11; every error becomes one line on stderr and exit code 2.
#include "app/options.h"

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

namespace kv::app {

ParseResult parseOptions(int argc, char** argv) {
    Options o;
    CLI::App cli{"Kestrova: an endless runner on a bent street, and a parking-jam puzzle."};
    cli.set_version_flag("--version", std::string("kestrova ") + KESTROVA_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no audio device; fixed frame time of 1/60 s");
    cli.add_option("--scene", o.scene, "Start in the named scene instead of the launch scene");
    cli.add_option("--frames", o.frames, "Stop after this many frames (headless default: 600)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Seed of the shared random source");
    cli.add_option("--prefs", o.prefsPath, "Preference store file");
    cli.add_flag("--offline", o.offline, "The network is unreachable");
    cli.add_flag("--autoplay", o.autoplay, "The built-in pilot plays");
    cli.add_option("--ads", o.ads, "Behaviour of the local ad network")
        ->check(CLI::IsMember({"fill", "nofill", "fail", "slow"}));
    cli.add_option("--consent", o.consent,
                   "Where the local consent service places the player: required (a form until answered), "
                   "not-required, or error (every update fails)")
        ->check(CLI::IsMember({"required", "not-required", "error"}));
    cli.add_option("--device-memory", o.deviceMemoryMb,
                   "Memory the device reports, in MB (default: the machine's)")
        ->check(CLI::Range(1, 1 << 24));
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame");
    cli.add_flag("--fps-label", o.fpsLabel, "Show the frame-rate label");
    cli.add_option("--record", o.recordPath, "Record the input timeline of this session to a JSON file");
    cli.add_option("--input", o.inputPath, "Replay an input timeline from a JSON file")
        ->check(CLI::ExistingFile);
    cli.add_option("--data", o.dataPath,
                   "Data folder (level files) instead of content/data beside the binary");
    cli.add_option(
           "--gl", o.gl,
           "OpenGL of the window: desktop (3.3 core, the default) or es3 (OpenGL ES 3.0, as phones have)")
        ->check(CLI::IsMember({"desktop", "es3"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
        for (char& c : what)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "kestrova: %s (see --help)\n", what.c_str());
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace kv::app
