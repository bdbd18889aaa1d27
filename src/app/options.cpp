// Option parsing with CLI11; every error becomes one line on stderr and exit code 2.
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/core/text_excerpt.h"
#include "scenes/scene_registry.h"

namespace kv::app {
namespace {

// Turns the command line into an Options value, or into an exit code when the program should leave
// at once. CLI11 splits the arguments and stores names, words and flags, while numbers, the date
// and the window size arrive as raw text. Once CLI11 has accepted the line, the small parsers
// below turn that text into values and check ranges, and the word lists check the choices. The
// first failure ends the parse through refuse, so a half-filled Options never reaches the caller.
// Whether options fit together, such as a screenshot in a headless run, is left to
// installServices.
constexpr int kMostDeviceMemoryMb = 1 << 24;
constexpr int kMostWindowPixels = 16384;

// Whole decimal numbers only: no sign, no spaces, no other base and nothing after the digits, within
// [min, max]. CLI11 alone lets "-1" wrap, "" become 0 and "99999999999999999999" saturate.
template <typename T>
bool parseWhole(std::string_view text, T min, T max, T& out) {
    // The digit test comes before from_chars because from_chars accepts a leading minus for signed
    // types. Leading zeros pass, so "007" gives 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for T comes back as an error in ec instead of wrapping. The value is
    // stored after every check has passed, so a refused text leaves out as it was.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// "WxH", each a whole number of pixels from 1 to kMostWindowPixels.
bool parseWindowSize(std::string_view text, std::pair<int, int>& out) {
    // Splits at the first x, lower case: "1280x720" gives "1280" and "720". In "10x20x30" the
    // second half is "20x30", which parseWhole refuses for its x.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // A bad height can leave out.first already written, so callers should use the pair only when
    // this returns true.
    return parseWhole<int>(text.substr(0, x), 1, kMostWindowPixels, out.first) &&
           parseWhole<int>(text.substr(x + 1), 1, kMostWindowPixels, out.second);
}

// A value that must be one of a few words.
bool isOneOf(const std::string& value, const std::vector<std::string>& choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// Joins the words for help and error texts: two give "desktop or es3", four give "fill, nofill,
// fail or slow".
std::string listed(const std::vector<std::string>& choices) {
    std::string out;
    for (size_t i = 0; i < choices.size(); ++i)
        out += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return out;
}

// "yyyy-MM-dd" naming a day of the Gregorian calendar.
bool parseDate(std::string_view text, int& year, int& month, int& day) {
    // The length is tested first, which keeps the two index reads and the substr calls below
    // inside the text. One-digit months or days need their zero: "2027-1-05" has nine characters
    // and is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!parseWhole<int>(text.substr(0, 4), 1, 9999, year) ||
        !parseWhole<int>(text.substr(5, 2), 1, 12, month) || !parseWhole<int>(text.substr(8, 2), 1, 31, day))
        return false;
    // 2024 and 2000 are leap years, 1900 and 2027 are not, so "2027-02-29" is refused against 28
    // days.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is already known to be 1 to 12, so the index stays within the table.
    return day <= days[month - 1];
}

// CLI11's own texts quote whole arguments (up to 128 KB each): the line is cut to a readable length.
ParseResult refuse(std::string_view message) {
    // The message is passed as an argument and not as the format, so a percent sign typed by the
    // user prints as it is.
    std::fprintf(stderr, "kestrova: %s (see --help)\n", oneLine(message, 300).c_str());
    return {std::nullopt, 2};
}

}  // namespace

// Registers the options, lets CLI11 parse, then checks the texts. CLI11 holds references to the
// fields of o and to the local strings, so these must outlive the call to cli.parse.
ParseResult parseOptions(int argc, char** argv) {
    Options o;
    // Numbers and words are taken as text and checked below, so each refusal says what was expected.
    std::string framesText, seedText, deviceMemoryText, dateText, windowText;
    const std::vector<std::string> adModes{"fill", "nofill", "fail", "slow"};
    // The help of --consent spells these words out by hand, and installConsent treats a word it
    // does not know as required. A new word has to be added in all three places.
    const std::vector<std::string> consentRegions{"required", "not-required", "error"};
    const std::vector<std::string> glDialects{"desktop", "es3"};
    CLI::App cli{"Kestrova: an endless runner on a bent street, and a parking-jam puzzle."};
    cli.set_version_flag("--version", std::string("kestrova ") + KESTROVA_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no audio device; fixed frame time of 1/60 s");
    // The returned pointers belong to cli. They are kept for options whose later check must tell
    // "not given" from a given value, which count() answers.
    CLI::Option* scene = cli.add_option(
        "--scene", o.scene,
        "Start in the named scene instead of the launch scene: " + listed(scenes::sceneNames()));
    CLI::Option* frames =
        cli.add_option("--frames", framesText, "Stop after this many frames (headless default: 600)");
    CLI::Option* seed = cli.add_option("--seed", seedText, "Seed of the shared random source");
    CLI::Option* prefs = cli.add_option("--prefs", o.prefsPath, "Preference store file");
    cli.add_flag("--offline", o.offline, "The network is unreachable");
    cli.add_flag("--autoplay", o.autoplay, "The built-in pilot plays");
    cli.add_option("--ads", o.ads, "Behaviour of the local ad network: " + listed(adModes));
    cli.add_option("--consent", o.consent,
                   "Where the local consent service places the player: required (a form until answered), "
                   "not-required, or error (every update fails)");
    CLI::Option* deviceMemory = cli.add_option("--device-memory", deviceMemoryText,
                                               "Memory the device reports, in MB (default: the machine's)");
    CLI::Option* screenshot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame");
    cli.add_flag("--fps-label", o.fpsLabel, "Show the frame-rate label");
    CLI::Option* record =
        cli.add_option("--record", o.recordPath, "Record the input timeline of this session to a JSON file");
    CLI::Option* input = cli.add_option("--input", o.inputPath, "Replay an input timeline from a JSON file");
    CLI::Option* data = cli.add_option("--data", o.dataPath,
                                       "Data folder (level files) instead of content/data beside the binary");
    CLI::Option* gl = cli.add_option(
        "--gl", o.gl,
        "OpenGL of the window: desktop (3.3 core, the default) or es3 (OpenGL ES 3.0, as phones have)");
    CLI::Option* date = cli.add_option(
        "--date", dateText,
        "The local date, yyyy-MM-dd, of the daily run and puzzle (headless default: 2027-01-01)");
    CLI::Option* window =
        cli.add_option("--window", windowText, "Size of the window in pixels, WxH (default: 1280x720)");
    cli.add_flag("--fixed-step", o.fixedStep,
                 "Every windowed frame advances the game by 1/60 s, as headless ones do, however long it "
                 "took to draw (the same frames as the headless run, for screenshots)");
    cli.add_flag(
        "--daily", o.daily,
        "The run or the parking mode started with --scene is the day's, as the hub's Daily buttons make it");
    try {
        // Help and version requests are also thrown as exceptions derived from ParseError, so
        // their handlers must stand before the general one, or --help would end as an error.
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
        return refuse(what);
    }

    // The check is skipped when the option is absent, which leaves the default of -1. Since 0 is
    // the lowest accepted value, a given count cannot be mistaken for that default.
    if (frames->count() && !parseWhole<int64_t>(framesText, 0, std::numeric_limits<int64_t>::max(), o.frames))
        return refuse("--frames: expected a whole number of frames from 0 to " +
                      std::to_string(std::numeric_limits<int64_t>::max()) + ", got " +
                      quotedExcerpt(framesText));
    if (seed->count() && !parseWhole<uint64_t>(seedText, 0, std::numeric_limits<uint64_t>::max(), o.seed))
        return refuse("--seed: expected a whole number from 0 to " +
                      std::to_string(std::numeric_limits<uint64_t>::max()) + ", got " +
                      quotedExcerpt(seedText));
    if (deviceMemory->count() && !parseWhole<int>(deviceMemoryText, 1, kMostDeviceMemoryMb, o.deviceMemoryMb))
        return refuse("--device-memory: expected a whole number of MB from 1 to " +
                      std::to_string(kMostDeviceMemoryMb) + ", got " + quotedExcerpt(deviceMemoryText));
    // Years start at 1, so a given date cannot look like the 0 that means no date. A refused date
    // may have filled some of the fields, but o is then dropped.
    if (date->count() && !parseDate(dateText, o.dateYear, o.dateMonth, o.dateDay))
        return refuse("--date: expected a day as yyyy-MM-dd, got " + quotedExcerpt(dateText));
    if (window->count()) {
        // Parsed into a local pair first, so windowSize holds a value only when both halves are
        // good.
        std::pair<int, int> size;
        if (!parseWindowSize(windowText, size))
            return refuse("--window: expected WIDTHxHEIGHT in whole pixels from 1 to " +
                          std::to_string(kMostWindowPixels) + ", got " + quotedExcerpt(windowText));
        o.windowSize = size;
    }
    // No count() is needed here or for --consent, because their defaults are in the lists. The
    // default of --gl is empty and not in its list, hence the guard there.
    if (!isOneOf(o.ads, adModes))
        return refuse("--ads: expected " + listed(adModes) + ", got " + quotedExcerpt(o.ads));
    if (!isOneOf(o.consent, consentRegions))
        return refuse("--consent: expected " + listed(consentRegions) + ", got " + quotedExcerpt(o.consent));
    if (gl->count() && !isOneOf(o.gl, glDialects))
        return refuse("--gl: expected " + listed(glDialects) + ", got " + quotedExcerpt(o.gl));
    // An empty name given on purpose would otherwise quietly mean the default.
    for (const CLI::Option* named : {scene, prefs, screenshot, record, input, data})
        if (named->count() && named->as<std::string>().empty())
            return refuse(named->get_name() + ": the value is empty");
    return {o, 0};
}

}  // namespace kv::app
