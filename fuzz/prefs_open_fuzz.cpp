// The preference store's open path on any file: whatever bytes the store file holds, opening it
// neither crashes nor hangs, gives a store that keeps what is written, and the next start finds it.
#include <cstddef>
#include <cstdint>

#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"

namespace {

constexpr const char* kProbeKey = "fuzz.probe";
constexpr int kProbeValue = 1017;

kv::fuzz::ScratchFolder& scratch() {
    static kv::fuzz::ScratchFolder folder("prefs");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kv::log::setConsoleEnabled(false);
    scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kv::fuzz::expect;
    scratch().empty();
    const auto file = scratch().write("prefs.sqlite3", data, size);
    // A header whose write version is past 2 says a later SQLite's format: SQLite only reads such a
    // file, and so does the store (it keeps the values, says so and writes nothing over them).
    const bool laterFormat = size > 19 && data[18] > 2;
    if (laterFormat) {
        expect(kv::PrefsStore::open(file) != nullptr, "open gives a store");
        expect(kv::PrefsStore::open(file) != nullptr, "the next start gives a store");
        return 0;
    }
    {
        const std::unique_ptr<kv::PrefsStore> store = kv::PrefsStore::open(file);
        expect(store != nullptr, "open gives a store");
        // The folder is writable, so a file it cannot use is moved aside and a fresh one made.
        expect(store->persistent(), "a store in a writable folder is kept in a file");
        store->setInt(kProbeKey, kProbeValue);
        store->commit();
        expect(!store->hasPendingWrites(), "a commit puts the change into the file");
    }
    const std::unique_ptr<kv::PrefsStore> next = kv::PrefsStore::open(file);
    expect(next != nullptr && next->persistent(), "the next start has its store file");
    expect(next->getInt(kProbeKey, -1) == kProbeValue, "the next start reads what the last one committed");
    return 0;
}
