// The consent answer file on any bytes, in any of the shapes a path can take: reading it neither
// crashes nor hangs, says at most one line about it, takes an answer only from a document that is
// one, and the player's next answer replaces whatever stood there so the next start reads it back.
// The first byte picks the shape (its low three bits): 0-3 a regular file of the rest, 4 a link to
// such a file, 5 a folder, 6 a FIFO, 7 a link to itself. Seeds are text, so '0' to '7' lead them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/consent/consent_record.h"
#include "platform/log/log.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"

namespace {

using kv::fuzz::expect;
namespace fs = std::filesystem;

enum class Shape { File, Link, Folder, Fifo, Loop };

Shape shapeOf(uint8_t first) {
    switch (first & 7) {
        case 4:
            return Shape::Link;
        case 5:
            return Shape::Folder;
        case 6:
            return Shape::Fifo;
        case 7:
            return Shape::Loop;
        default:
            return Shape::File;
    }
}

kv::fuzz::ScratchFolder& scratch() {
    static kv::fuzz::ScratchFolder folder("consent");
    return folder;
}

// Puts the input at `record` in its shape.
void lay(const fs::path& record, Shape shape, const uint8_t* data, size_t size) {
    switch (shape) {
        case Shape::File:
            scratch().write(record.filename(), data, size);
            break;
        case Shape::Link:
            scratch().write("target.json", data, size);
            expect(::symlink("target.json", record.c_str()) == 0, "a link can be made");
            break;
        case Shape::Folder:
            scratch().write(record.filename() / "inside.json", data, size);
            break;
        case Shape::Fifo:
            expect(::mkfifo(record.c_str(), 0600) == 0, "a FIFO can be made");
            break;
        case Shape::Loop:
            expect(::symlink(record.filename().c_str(), record.c_str()) == 0, "a link can be made");
            break;
    }
}

// What a line the record logs may be: one line, short, and no raw control character (the path and
// the system's words arrive escaped).
void expectOneCleanLine(const kv::log::Capture& capture) {
    const auto texts = capture.texts();
    expect(texts.size() <= 1, "reading the record says at most one line", std::to_string(texts.size()));
    for (const std::string& text : texts) {
        expect(text.size() <= 1000, "a line about the record is short", text);
        for (const char c : text)
            expect(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f,
                   "a line about the record has no control character", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kv::log::setConsoleEnabled(false);
    scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Shape shape = shapeOf(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    scratch().empty();
    const fs::path record = scratch().path() / "prefs.sqlite3.consent.json";
    lay(record, shape, data + 1, size - 1);

    {
        kv::log::Capture capture;
        const kv::consent::ConsentRecord read(record.string());
        expectOneCleanLine(capture);
        if (const auto& decision = read.decision()) {
            expect(shape == Shape::File || shape == Shape::Link, "only a file holds an answer");
            // What was taken as an answer is one by the full reading too, with the same value.
            const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
            expect(json.is_object(), "an answer is a JSON object");
            const auto version = json.find("version");
            const auto personalised = json.find("personalised");
            expect(version != json.end() && version->is_number_integer() && version->get<int64_t>() == 1,
                   "an answer has version 1");
            expect(personalised != json.end() && personalised->is_boolean() &&
                       personalised->get<bool>() == decision->personalised,
                   "an answer's choice is the file's");
            expect(capture.texts().empty(), "an answer read is not reported");
        } else if (shape != Shape::File && shape != Shape::Link) {
            expect(capture.texts().size() == 1, "a record that is no file is reported", record.string());
        }
    }

    // The player answers: whatever stood there gives way, except a folder, which is not ours to remove.
    const bool personalised = (data[0] & 8) != 0;
    kv::consent::ConsentRecord answered(record.string());
    const bool stored = answered.store({personalised});
    expect(stored || shape == Shape::Folder, "an answer replaces any file at the record's path");
    std::error_code ec;
    expect(!fs::exists(record.string() + ".tmp", ec), "no temporary file is left behind");
    const kv::consent::ConsentRecord next(record.string());
    if (stored) {
        expect(next.decision() && next.decision()->personalised == personalised,
               "the next start reads the answer given");
        answered.reset();
        expect(!kv::consent::ConsentRecord(record.string()).decision(), "a reset answer is gone");
    } else {
        expect(!next.decision(), "a folder never reads as an answer");
    }
    return 0;
}
