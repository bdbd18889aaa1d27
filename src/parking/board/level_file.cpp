// Reading and writing level files; every refusal names the file, the field and the fault.
#include "parking/board/level_file.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/bounded_file.h"

namespace parking {

namespace {

using nlohmann::json;

// Thrown inside the reader only, to leave at the first fault with its one line.
struct Refusal {
    // Where the fault lies, as a path like "cars[2].facing", or "(document)" when the text as a
    // whole is at fault.
    std::string field;
    std::string what;
};

// Text from the file as an error line quotes it: control characters escaped and cut after
// `maxBytes` (on a UTF-8 boundary, "..." after the cut), so the line stays one short line.
std::string shortText(std::string_view text, size_t maxBytes = 40) {
    size_t cut = text.size();
    if (cut > maxBytes) {
        // Steps back over UTF-8 continuation bytes, those of the form 10xxxxxx. With a three-byte
        // character at bytes 39 to 41, the cut moves from 40 to 39 and drops the whole character
        // rather than leaving a broken one.
        cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out;
    for (const char c : text.substr(0, cut)) {
        // Plain char may be signed; bytes from 0x80 up would then be negative, count as below 0x20
        // and be escaped as if they were control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    // The limit counts bytes of the input, not of the result: 40 control characters come out as
    // 160, and the dots can add three more.
    if (cut < text.size()) out += "...";
    return out;
}

// The library's reason without its "[json.exception.parse_error.101] " prefix, cut short: it may
// quote a whole token of the text.
std::string libraryReason(const json::exception& e) {
    std::string_view what = e.what();
    // The rfind from position 0 is a "starts with" test, so a message without the prefix is kept
    // whole even if it holds "] " somewhere.
    if (const auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
        what.remove_prefix(end + 2);
    return shortText(what, 200);
}

// Names the kind of value, never its content, so nothing from the file reaches the error line
// through here. Integers, signed or unsigned, fall to the default.
std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_float:
            return "a fractional number";
        default:
            return "a number";
    }
}

// The reference points into `object`, so it lasts only as long as the document does. `path` is the
// full name for the error line, such as "hurdles[0].x" where the key is just "x". Callers make
// sure first that they hold an object; in any other kind of value the key would be reported as
// missing.
const json& field(const json& object, const std::string& key, const std::string& path) {
    auto it = object.find(key);
    if (it == object.end()) throw Refusal{path, "missing"};
    return *it;
}

// Goes by how the number is stored, so 4.0 is refused as fractional although its value is whole.
// The result lies within -limit to limit, which means that `limit` itself must fit an int for the
// final cast to be exact.
int wholeNumber(const json& object, const std::string& key, const std::string& path,
                long long limit = 1000000) {
    const json& value = field(object, key, path);
    if (!value.is_number_integer()) throw Refusal{path, "must be a whole number, not " + describe(value)};
    // Read as signed, a number past the signed range would come out negative.
    if (value.is_number_unsigned() &&
        value.get<unsigned long long>() > static_cast<unsigned long long>(limit))
        throw Refusal{path, "is out of range"};
    const auto n = value.get<long long>();
    if (n < -limit || n > limit) throw Refusal{path, "is out of range"};
    return static_cast<int>(n);
}

// Only an absent field gets the fallback. One that is there but null or of the wrong kind is
// refused like a required one.
int optionalWholeNumber(const json& object, const std::string& key, const std::string& path, int fallback) {
    return object.contains(key) ? wholeNumber(object, key, path) : fallback;
}

// Without this, a misspelt optional field such as "color" would pass unnoticed and the car would
// quietly get colour 0. `prefix` brings its own dot, as in "cars[1].", and is empty at the top
// level.
void onlyKnownFields(const json& object, const std::vector<std::string>& known, const std::string& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const std::string& k : known) found = found || k == it.key();
        if (!found) throw Refusal{prefix + shortText(it.key()), "unknown field"};
    }
}

std::string cellText(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Throws Refusal at the first fault, so a Level comes back only when the whole document has
// passed. The order matters: the lot's size must be known before cells can be claimed, and hurdles
// claim theirs before cars, so a car standing on a hurdle is the one blamed.
Level parse(const json& doc) {
    if (!doc.is_object()) throw Refusal{"(document)", "must be a JSON object, not " + describe(doc)};
    onlyKnownFields(doc, {"width", "height", "par", "totalParking", "cars", "hurdles", "difficulty"}, "");
    Level level;
    Board& board = level.board;
    board.width = wholeNumber(doc, "width", "width");
    board.height = wholeNumber(doc, "height", "height");
    const std::string sideRange =
        "must be " + std::to_string(kMinLotSide) + " to " + std::to_string(kMaxLotSide);
    // Both sides must be within range before `taken` is sized by their product and indexed by
    // cell.
    if (board.width < kMinLotSide || board.width > kMaxLotSide)
        throw Refusal{"width", sideRange + ", not " + std::to_string(board.width)};
    if (board.height < kMinLotSide || board.height > kMaxLotSide)
        throw Refusal{"height", sideRange + ", not " + std::to_string(board.height)};
    level.par = wholeNumber(doc, "par", "par");
    if (level.par < 1) throw Refusal{"par", "must be at least 1, not " + std::to_string(level.par)};

    const json& cars = field(doc, "cars", "cars");
    if (!cars.is_array()) throw Refusal{"cars", "must be an array, not " + describe(cars)};
    if (cars.empty()) throw Refusal{"cars", "is empty: a level needs at least one car"};
    if (cars.size() > static_cast<size_t>(kMaxCars))
        throw Refusal{"cars", std::to_string(cars.size()) + " cars, at most " + std::to_string(kMaxCars)};

    // Who stands on each cell so far, for the overlap faults.
    std::vector<std::string> taken(board.width * board.height);
    // Tests the bounds before indexing. Cells are kept row by row: in a lot 4 wide, (2, 3) is
    // entry 3 * 4 + 2 = 14. An empty string marks a free cell, so `who` must never be empty.
    auto claim = [&](int x, int y, const std::string& who) {
        if (!board.inside(x, y))
            throw Refusal{who, "cell " + cellText(x, y) + " is outside the " + std::to_string(board.width) +
                                   " x " + std::to_string(board.height) + " lot"};
        std::string& owner = taken[y * board.width + x];
        if (!owner.empty()) throw Refusal{who, "cell " + cellText(x, y) + " is already taken by " + owner};
        owner = who;
    };

    // The test must come first: operator[] on a const json may not be asked for a key that isn't
    // there.
    if (doc.contains("hurdles")) {
        const json& hurdles = doc["hurdles"];
        if (!hurdles.is_array()) throw Refusal{"hurdles", "must be an array, not " + describe(hurdles)};
        for (size_t i = 0; i < hurdles.size(); ++i) {
            const std::string path = "hurdles[" + std::to_string(i) + "]";
            const json& h = hurdles[i];
            if (!h.is_object()) throw Refusal{path, "must be an object, not " + describe(h)};
            onlyKnownFields(h, {"x", "y", "kind"}, path + ".");
            Hurdle hurdle;
            hurdle.x = wholeNumber(h, "x", path + ".x");
            hurdle.y = wholeNumber(h, "y", path + ".y");
            hurdle.kind = optionalWholeNumber(h, "kind", path + ".kind", 0);
            if (hurdle.kind < 0) throw Refusal{path + ".kind", "must not be negative"};
            claim(hurdle.x, hurdle.y, path);
            board.hurdles.push_back(hurdle);
        }
    }

    for (size_t i = 0; i < cars.size(); ++i) {
        const std::string path = "cars[" + std::to_string(i) + "]";
        const json& c = cars[i];
        if (!c.is_object()) throw Refusal{path, "must be an object, not " + describe(c)};
        onlyKnownFields(c, {"x", "y", "length", "facing", "colour", "style"}, path + ".");
        BoardCar car;
        car.x = wholeNumber(c, "x", path + ".x");
        car.y = wholeNumber(c, "y", path + ".y");
        car.length = wholeNumber(c, "length", path + ".length");
        if (car.length != 2 && car.length != 3)
            throw Refusal{path + ".length", "must be 2 or 3, not " + std::to_string(car.length)};
        const json& facing = field(c, "facing", path + ".facing");
        const std::string facingPath = path + ".facing";
        // Must precede the get below, which would throw the library's own type error; readLevel
        // catches only Refusal.
        if (!facing.is_string())
            throw Refusal{facingPath,
                          "must be \"left\", \"right\", \"bottom\" or \"top\", not " + describe(facing)};
        const std::string f = facing.get<std::string>();
        if (f == "left" || f == "right") {
            car.axis = Axis::Horizontal;
            // The sign is the direction along the axis: 1 towards growing x for "right" and
            // growing y for "top", -1 the other way.
            car.facing = f == "right" ? 1 : -1;
        } else if (f == "bottom" || f == "top") {
            car.axis = Axis::Vertical;
            car.facing = f == "top" ? 1 : -1;
        } else {
            throw Refusal{facingPath,
                          "must be \"left\", \"right\", \"bottom\" or \"top\", not \"" + shortText(f) + "\""};
        }
        car.colour = optionalWholeNumber(c, "colour", path + ".colour", 0);
        car.style = optionalWholeNumber(c, "style", path + ".style", 0);
        if (car.colour < 0) throw Refusal{path + ".colour", "must not be negative"};
        if (car.style < 0) throw Refusal{path + ".style", "must not be negative"};
        // x and y name the car's lowest cell whichever way it faces. A vertical car of length 3 at
        // (1, 0) claims (1, 0), (1, 1) and (1, 2).
        for (int k = 0; k < car.length; ++k)
            claim(car.x + (car.axis == Axis::Horizontal ? k : 0),
                  car.y + (car.axis == Axis::Vertical ? k : 0), path);
        board.cars.push_back(car);
    }

    // The file states its car count a second time, and the two must agree.
    level.totalParking = wholeNumber(doc, "totalParking", "totalParking");
    if (level.totalParking != static_cast<int>(board.cars.size()))
        throw Refusal{"totalParking", "is " + std::to_string(level.totalParking) + " but the lot has " +
                                          std::to_string(board.cars.size()) + " cars"};

    // The block may be left out, but once present it needs all four of its fields. It has no par
    // of its own: "par" in here is an unknown field, and the level's is copied instead.
    if (doc.contains("difficulty")) {
        const json& d = doc["difficulty"];
        if (!d.is_object()) throw Refusal{"difficulty", "must be an object, not " + describe(d)};
        onlyKnownFields(d, {"repositions", "firstMovesAtPar", "deadEnds", "states"}, "difficulty.");
        Difficulty measured;
        measured.par = level.par;
        measured.repositions = wholeNumber(d, "repositions", "difficulty.repositions");
        measured.firstMovesAtPar = wholeNumber(d, "firstMovesAtPar", "difficulty.firstMovesAtPar");
        measured.deadEnds = wholeNumber(d, "deadEnds", "difficulty.deadEnds");
        // A lot's reachable states can pass a million; a billion is past what any search keeps.
        const int states = wholeNumber(d, "states", "difficulty.states", 1000000000);
        if (measured.firstMovesAtPar < 0) throw Refusal{"difficulty.firstMovesAtPar", "must not be negative"};
        if (measured.deadEnds < 0) throw Refusal{"difficulty.deadEnds", "must not be negative"};
        if (states < 1)
            throw Refusal{"difficulty.states", "must be at least 1, not " + std::to_string(states)};
        // Only after the check for at least 1, since a negative number would turn into a huge
        // unsigned one.
        measured.states = static_cast<size_t>(states);
        level.difficulty = measured;
    }
    return level;
}

// Builds the one-line error, "<source>: <field>: <what>", and leaves the level as it was
// constructed.
LevelRead refused(std::string_view source, const std::string& field, const std::string& what) {
    LevelRead r;
    // The file's name is outside text too: a path holding a line break must not forge a line.
    r.error = shortText(source, 300) + ": " + field + ": " + what;
    return r;
}

}  // namespace

// Turns the reader's exception into a returned error. The result is local to the try block, so a
// refused document yields a fresh one with no half-read level in it.
LevelRead readLevel(const json& document, std::string_view source) {
    try {
        LevelRead r;
        r.level = parse(document);
        return r;
    } catch (const Refusal& refusal) {
        return refused(source, refusal.field, refusal.what);
    }
}

LevelRead readLevelText(std::string_view text, std::string_view source) {
    json doc;
    try {
        // parse_error derives from json::exception, so its handler has to stand first or the
        // general one would take syntax errors too.
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return refused(source, "(document)", "not JSON: " + libraryReason(e));
    } catch (const json::exception& e) {
        // Well-formed, but beyond what the reader holds, as a number past the range of a double.
        return refused(source, "(document)", "cannot be read: " + libraryReason(e));
    }
    return readLevel(doc, source);
}

// A failed read is reported under "(file)", as there is no field to name yet.
LevelRead readLevelFile(const std::filesystem::path& file) {
    const kv::FileRead read = kv::readBoundedFile(file, kMaxLevelFileBytes);
    if (!read) return refused(file.string(), "(file)", read.reason);
    return readLevelText(read.text, file.string());
}

// The reverse of how parse reads "facing"; the two must change together or written levels would
// read back turned round.
std::string_view facingName(Axis axis, int facing) {
    if (axis == Axis::Horizontal) return facing > 0 ? "right" : "left";
    return facing > 0 ? "top" : "bottom";
}

// Writes the text by hand, using the field names parse knows. Only numbers and fixed facing names
// go in, so nothing needs escaping. The level is not checked here: one that breaks the reader's
// rules is written all the same and refused on reading. The par inside the difficulty is not
// written, as parse takes it from the level.
std::string levelText(const Level& level) {
    const Board& b = level.board;
    std::ostringstream out;
    out << "{\n  \"width\": " << b.width << ",\n  \"height\": " << b.height << ",\n  \"par\": " << level.par
        << ",\n  \"totalParking\": " << level.totalParking << ",\n";
    if (const std::optional<Difficulty>& d = level.difficulty) {
        out << "  \"difficulty\": {\"repositions\": " << d->repositions
            << ", \"firstMovesAtPar\": " << d->firstMovesAtPar << ", \"deadEnds\": " << d->deadEnds
            << ", \"states\": " << d->states << "},\n";
    }
    out << "  \"cars\": [\n";
    for (size_t i = 0; i < b.cars.size(); ++i) {
        const BoardCar& c = b.cars[i];
        out << "    {\"x\": " << c.x << ", \"y\": " << c.y << ", \"length\": " << c.length
            << ", \"facing\": \"" << facingName(c.axis, c.facing) << "\", \"colour\": " << c.colour
            << ", \"style\": " << c.style << "}" << (i + 1 < b.cars.size() ? ",\n" : "\n");
    }
    out << "  ]";
    // JSON allows no trailing comma, so this optional last block brings its comma in front, while
    // the difficulty block ends with one because "cars" always follows it.
    if (!b.hurdles.empty()) {
        out << ",\n  \"hurdles\": [\n";
        for (size_t i = 0; i < b.hurdles.size(); ++i) {
            const Hurdle& h = b.hurdles[i];
            out << "    {\"x\": " << h.x << ", \"y\": " << h.y << ", \"kind\": " << h.kind << "}"
                << (i + 1 < b.hurdles.size() ? ",\n" : "\n");
        }
        out << "  ]";
    }
    out << "\n}\n";
    return out.str();
}

// Indexes count from 0 and names from 1: index 0 gives "Level 1".
std::string levelResourceName(int index) {
    return "Level " + std::to_string(index + 1);
}

}  // namespace parking
