// The store's writer in the browser, where the page has no threads: each hand-over is committed at
// once on the main loop (into the file system in memory), and a commit counts as durable only once
// the page has written that file system to IndexedDB. One storage write is under way at a time;
// commits made meanwhile go with the next.
#include <emscripten.h>

#include <cstdio>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/prefs/sqlite_prefs_store.h"

namespace kv {
namespace {

std::unordered_map<int, SqlitePrefsStore*>& liveStores() {
    static std::unordered_map<int, SqlitePrefsStore*> stores;
    return stores;
}
int nextStoreId = 1;

// Writes every IndexedDB-backed folder of the file system, then tells the store how it went:
// 0 stored, 1 the storage is full, 2 it refused or failed otherwise.
EM_JS(void, kv_store_to_indexeddb, (int id), {
    var answer = function(code) {
        Module["_kv_prefs_stored"](id, code);
    };
    try {
        FS.syncfs(
            false, function(err) {
                if (!err) return answer(0);
                var name = String((err && (err.name || err.message)) || err).toLowerCase();
                answer(name.indexOf("quota") >= 0 ? 1 : 2);
            });
    } catch (e) {
        answer(2);
    }
});

}  // namespace

void SqlitePrefsStore::startWriter() {
    hasWriter_ = true;
    holdLoaded();
    storing_.id = nextStoreId++;
    liveStores()[storing_.id] = this;
}

void SqlitePrefsStore::stopWriter() {
    liveStores().erase(storing_.id);
}

void SqlitePrefsStore::runWriter() {}

void SqlitePrefsStore::wakeWriter() {
    // What was kept from a failed commit goes first; the hand-over's values replace its own.
    if (writing_.empty()) {
        std::swap(queued_, writing_);
    } else if (!queued_.empty()) {
        writing_.mergeFrom(queued_);
        queued_.size = 0;
    }
    auto unused = std::chrono::steady_clock::time_point{};
    writeTaken(unused);
}

void SqlitePrefsStore::commit() {
    handOver();
    if (!hasWriter_) return;
    // A batch kept from a failed commit is tried again now, as the writer thread would.
    if (!writing_.empty()) wakeWriter();
}

void SqlitePrefsStore::written(uint64_t through, int changes) {
    storing_.committed = through;
    storing_.keys += changes;
    if (storing_.inFlight) return;
    storing_.inFlight = through;
    storing_.keysInFlight = storing_.keys;
    storing_.keys = 0;
    kv_store_to_indexeddb(storing_.id);
}

// The page's answer to a storage write (called from the page's script, on the main loop).
extern "C" EMSCRIPTEN_KEEPALIVE void kv_prefs_stored(int id, int code) {
    const auto it = liveStores().find(id);
    if (it == liveStores().end()) return;
    it->second->storedByPage(code);
}

void SqlitePrefsStore::storedByPage(int code) {
    const uint64_t through = storing_.inFlight;
    storing_.inFlight = 0;
    if (code == 0) {
        durable_.store(through);
        storing_.keysInFlight = 0;
        if (storing_.failing) {
            log::infof("prefs: the browser's storage takes the saves again");
            failure_.clear();
        }
        storing_.failing = false;
    } else {
        // Not stored: those changes wait for the next write, which holds them again.
        storing_.keys += storing_.keysInFlight;
        storing_.keysInFlight = 0;
        failure_ = code == 1 ? "the browser's storage is full" : "the browser refused its storage";
        if (!storing_.failing) {
            log::errorf("prefs: {}; the game plays on and saving is retried", failure_);
            std::fprintf(stderr, "kestrova: prefs: %s; the game plays on and saving is retried\n",
                         failure_.c_str());
        }
        storing_.failing = true;
    }
    // Commits made while that write was under way go now; after a failure, with the next commit.
    if (code == 0 && storing_.committed > through) {
        storing_.inFlight = storing_.committed;
        storing_.keysInFlight = storing_.keys;
        storing_.keys = 0;
        kv_store_to_indexeddb(storing_.id);
    }
}

}  // namespace kv
