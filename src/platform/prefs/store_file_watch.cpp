// Device and inode tell a file put in the store's place; its size and modification time tell one
// written over in place (as cp does), since the store itself writes the file only in ours().
#include "platform/prefs/store_file_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kv {

StoreFileWatch::Identity StoreFileWatch::identityOf(const std::filesystem::path& file) {
    Identity id;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.modified = info.st_mtim;
    id.size = info.st_size;
    id.known = true;
    return id;
}

StoreLogClaim::FileState StoreFileWatch::stateOf(const Identity& id) {
    return {id.device, id.inode, id.size, int64_t{id.modified.tv_sec} * 1'000'000'000 + id.modified.tv_nsec};
}

StoreFileWatch::StoreFileWatch(std::filesystem::path file, Identity opened)
    : file_(std::move(file)), claim_(file_) {
    file_id_ = identityOf(file_);
    // Put there while the store was reading it: the connection's file is the one opened, and the
    // first check finds the path's replaced. (The store's own first writes may change the opened
    // file's size and time, so only device and inode are held to it.)
    if (opened.known && file_id_.known &&
        (opened.device != file_id_.device || opened.inode != file_id_.inode))
        file_id_ = opened;
    wal_id_ = identityOf(file_.string() + "-wal");
    shm_id_ = identityOf(file_.string() + "-shm");
    if (file_id_.known) claim_.settled(stateOf(file_id_));
}

void StoreFileWatch::syncLog() const {
    const int fd = ::open((file_.string() + "-wal").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
}

void StoreFileWatch::rememberLocked() {
    const Identity now = identityOf(file_);
    // Only the same file is taken again: a replaced one stays someone else's.
    if (now.known && now.device == file_id_.device && now.inode == file_id_.inode) file_id_ = now;
}

StoreFileWatch::Verdict StoreFileWatch::check() {
    std::lock_guard lock(mutex_);
    const Verdict verdict = verdictLocked();
    if (verdict == Verdict::Same) claim_.logMayHaveChanged();
    return verdict;
}

StoreFileWatch::Verdict StoreFileWatch::verdictLocked() const {
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) return errno == ENOENT ? Verdict::Gone : Verdict::Same;
    if (!file_id_.known) return Verdict::Same;
    if (info.st_dev != file_id_.device || info.st_ino != file_id_.inode) return Verdict::Replaced;
    if (info.st_size != file_id_.size || info.st_mtim.tv_sec != file_id_.modified.tv_sec ||
        info.st_mtim.tv_nsec != file_id_.modified.tv_nsec)
        return Verdict::Replaced;
    return Verdict::Same;
}

bool StoreFileWatch::isOwnCompanion(const std::filesystem::path& companion) const {
    const Identity now = identityOf(companion);
    for (const Identity* own : {&wal_id_, &shm_id_})
        if (own->known && now.known && own->device == now.device && own->inode == now.inode) return true;
    return false;
}

}  // namespace kv
