// A full disk as an SQLite file system of its own, a directory made immutable, a lock held by a child.
#include "platform/prefs/support/store_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <system_error>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace prefs_test {
namespace {

// Both switches are atomic because a store's writer thread can be inside the shim while the test's
// thread sets them.
std::atomic<bool> diskFull{false};
// Bytes the files may still grow by in all; below 0 for no bound.
std::atomic<long long> roomBytes{-1};

// Takes `growth` bytes of the room, or says there is not that much.
bool takeRoom(long long growth) {
    // Rewriting in place or shrinking takes nothing.
    if (growth <= 0) return true;
    long long left = roomBytes.load();
    // A failed exchange reloads left, so the check is made again on the current value and two
    // threads cannot take the same bytes. With 4096 left, a growth of 1000 leaves 3096, while one
    // of 5000 is refused and takes nothing.
    while (left >= 0) {
        if (growth > left) return false;
        if (roomBytes.compare_exchange_weak(left, left - growth)) return true;
    }
    return true;
}
// Leaves an unbounded disk alone: adding 4096 to -1 would turn "no bound" into a bound of 4095.
void giveRoom(long long bytes) {
    long long left = roomBytes.load();
    while (left >= 0 && !roomBytes.compare_exchange_weak(left, left + bytes)) {
    }
}
// The default file system found by FullDisk's constructor, to which the shim's calls are
// forwarded. It stays set after the destructor.
sqlite3_vfs* realVfs = nullptr;

// The real file lives right behind the shim's header, in the space SQLite allocates for a file.
struct ShimFile {
    // Must stay the first member: SQLite hands over a sqlite3_file pointer, and the shim casts it
    // to ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    std::string* shmPath;  // the main database's "-shm", for the size of its shared memory
};
// Rounded up to a multiple of 16 to keep the real file's structure aligned. With 8-byte pointers
// the header is 24 bytes, and (24 + 15) / 16 * 16 gives 32.
constexpr int kShimHeader = (sizeof(ShimFile) + 15) / 16 * 16;

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

// A size that cannot be read counts as 0, so a write is then charged from the start of the file.
sqlite3_int64 sizeOf(sqlite3_file* file) {
    sqlite3_int64 size = 0;
    if (real(file)->pMethods->xFileSize(real(file), &size) != SQLITE_OK) return 0;
    return size;
}

// Frees only what the shim allocated; the ShimFile itself lies in memory that belongs to SQLite.
int shimClose(sqlite3_file* file) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    delete shim->shmPath;
    shim->shmPath = nullptr;
    return shim->real->pMethods->xClose(shim->real);
}
int shimRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    // Only the part past the present end is growth. In a file of 8192 bytes, 4096 bytes written at
    // offset 4096 cost nothing, and the same written at 8192 cost 4096.
    const sqlite3_int64 size = sizeOf(f);
    if (diskFull && offset + amount > size) return SQLITE_FULL;
    if (!takeRoom(offset + amount - size)) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), in, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    const sqlite3_int64 had = sizeOf(f);
    if (diskFull && size > had) return SQLITE_FULL;
    if (!takeRoom(size - had)) return SQLITE_FULL;
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    // Room comes back only after the real truncate succeeded: cutting 12288 bytes to 4096 returns
    // 8192.
    if (rc == SQLITE_OK && size < had) giveRoom(had - size);
    return rc;
}
int shimSync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Shared memory is a file too: on a full disk it can be made but not given its size.
int shimShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    // Null for files other than a main database, which are then mapped without a size check.
    const std::string* shm = reinterpret_cast<ShimFile*>(f)->shmPath;
    if (diskFull && extend && shm) {
        struct stat st {};
        const off_t have = ::stat(shm->c_str(), &st) == 0 ? st.st_size : 0;
        // Regions count from 0, so region 1 of 32768 bytes needs a file of 65536. A region that is
        // already there can still be mapped on a full disk, and a missing file counts as size 0.
        if (have < static_cast<off_t>(page + 1) * pageSize) return SQLITE_IOERR_SHMSIZE;
    }
    if (extend && shm && roomBytes.load() >= 0) {
        struct stat st {};
        const off_t have = ::stat(shm->c_str(), &st) == 0 ? st.st_size : 0;
        // Charges just the bytes the file lacks, so a region another connection has already made
        // is not paid for twice.
        if (!takeRoom(static_cast<long long>(page + 1) * pageSize - have)) return SQLITE_IOERR_SHMSIZE;
    }
    return real(f)->pMethods->xShmMap(real(f), page, pageSize, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// The entries must keep the order of sqlite3_io_methods. The leading 3 is the table's version,
// which tells SQLite that the shared-memory methods (from 2) and the fetch pair (from 3) are
// present.
const sqlite3_io_methods shimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // SQLite takes a null pMethods after a failed open to mean there is nothing to close, so it is
    // set only once the real open has succeeded.
    shim->base.pMethods = nullptr;
    shim->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kShimHeader);
    shim->shmPath = nullptr;
    // A new file takes an inode, not room: a full disk still lets it be made.
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite will not call shimClose in this case, so a real file left half open has to be
        // closed here.
        if (shim->real->pMethods) shim->real->pMethods->xClose(shim->real);
        return rc;
    }
    // SQLite passes a null name for temporary files. The string is owned by the ShimFile until
    // shimClose.
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) shim->shmPath = new std::string(std::string(name) + "-shm");
    shim->base.pMethods = &shimMethods;
    return SQLITE_OK;
}

// SQLite keeps a pointer to this structure while it is registered, hence the static storage.
sqlite3_vfs shimVfs{};

}  // namespace

// Has to exist before the store under test is opened, as a connection keeps the file system it was
// opened with. Use one at a time: the state is shared by the whole file, and a second object would
// find the shim itself as the real one.
FullDisk::FullDisk() {
    realVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *realVfs;
    shimVfs.pNext = nullptr;
    // SQLite allocates this many bytes per open file: the shim's header, then the real file behind
    // it.
    shimVfs.szOsFile = kShimHeader + realVfs->szOsFile;
    shimVfs.zName = "kestrova-full-disk";
    shimVfs.pAppData = nullptr;
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
        struct stat st {};
        // The size has to be read before the delete, and is handed back only if the delete
        // succeeds.
        const long long had = ::stat(name, &st) == 0 ? st.st_size : 0;
        const int rc = realVfs->xDelete(realVfs, name, sync);
        if (rc == SQLITE_OK) giveRoom(had);
        return rc;
    };
    shimVfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return realVfs->xAccess(realVfs, name, flags, out);
    };
    shimVfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
        return realVfs->xFullPathname(realVfs, name, n, out);
    };
    shimVfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return realVfs->xDlOpen(realVfs, name); };
    shimVfs.xDlError = [](sqlite3_vfs*, int n, char* out) { realVfs->xDlError(realVfs, n, out); };
    shimVfs.xDlSym = [](sqlite3_vfs*, void* handle, const char* sym) {
        return realVfs->xDlSym(realVfs, handle, sym);
    };
    shimVfs.xDlClose = [](sqlite3_vfs*, void* handle) { realVfs->xDlClose(realVfs, handle); };
    shimVfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
        return realVfs->xRandomness(realVfs, n, out);
    };
    shimVfs.xSleep = [](sqlite3_vfs*, int micros) { return realVfs->xSleep(realVfs, micros); };
    shimVfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); };
    shimVfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
        return realVfs->xGetLastError(realVfs, n, out);
    };
    shimVfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
        return realVfs->xCurrentTimeInt64(realVfs, out);
    };
    shimVfs.xSetSystemCall = nullptr;
    shimVfs.xGetSystemCall = nullptr;
    shimVfs.xNextSystemCall = nullptr;
    // Version 2 covers xCurrentTimeInt64 but not the three system call entries, so SQLite does not
    // look at the nulls above.
    shimVfs.iVersion = 2;
    // The 1 makes the shim the default, so connections that name no file system go through it.
    sqlite3_vfs_register(&shimVfs, 1);
}

// Both switches outlive the object and would otherwise carry over into the next FullDisk. The real
// file system becomes the default again before the shim is taken off the list.
FullDisk::~FullDisk() {
    diskFull = false;
    roomBytes = -1;
    sqlite3_vfs_register(realVfs, 1);
    sqlite3_vfs_unregister(&shimVfs);
}

void FullDisk::setFull(bool full) {
    diskFull = full;
}

// Replaces the room that was left, and does not add to it.
void FullDisk::setRoom(long long bytes) {
    roomBytes = bytes;
}

long long FullDisk::roomLeft() const {
    return roomBytes.load();
}

bool setImmutable(const fs::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first so that the others are written back unchanged.
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

namespace {

// Tries it out by making a file, because permission bits alone say nothing about root. O_EXCL
// makes a leftover probe count as a refusal.
bool canMakeEntries(const fs::path& dir) {
    const fs::path probe = dir / ".probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
}  // namespace

ReadOnlyDirectory::ReadOnlyDirectory(const fs::path& dir) : dir_(dir) {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    // An ordinary user is already stopped by the missing write bits, so the attribute is left
    // alone. Root gets past them and needs it; if setting it fails, the second probe succeeds and
    // holds_ stays false.
    if (canMakeEntries(dir_)) immutable_ = setImmutable(dir_, true);
    holds_ = !canMakeEntries(dir_);
}

void ReadOnlyDirectory::lift() {
    // The attribute goes first, since an immutable directory refuses a change of its permissions
    // too. Calling lift() again, as the destructor does, is harmless.
    if (immutable_) setImmutable(dir_, false);
    immutable_ = false;
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add, ec);
    holds_ = false;
}

LockHolder::LockHolder(const fs::path& file, std::vector<std::string> statements) {
    // The database is opened inside the child, since SQLite connections must not be carried across
    // a fork. If a statement throws, childBody ends the process, the pipe closes without an int
    // and ready_ stays false.
    child_ = startChild([&](int fd) -> int {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        for (const std::string& sql : statements) db.exec(sql);
        const int done = 1;
        if (write(fd, &done, sizeof done) != sizeof done) return 1;
        // Returning would destroy db and drop its locks, so the child sleeps here until it is
        // killed.
        pause();
        return 0;
    });
    int ack = 0;
    // Blocks until the child has run its statements or died, so a test that sees ready() can count
    // on the locks being held.
    ready_ = child_.pid > 0 && readInt(child_.readFd, ack);
}

void LockHolder::release() {
    // killAndDrain resets child_, so a second call, such as the destructor's, finds pid -1 and
    // kills nothing.
    if (child_.pid > 0) killAndDrain(child_, 0);
    ready_ = false;
}

}  // namespace prefs_test
