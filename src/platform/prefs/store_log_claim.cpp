// The record is one fixed-size block written over in place with one pwrite, so a kill leaves either
// the old record or the new one; a record torn some other way does not parse and claims nothing.
#include "platform/prefs/store_log_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/bounded_file.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace kv {
namespace {

constexpr const char* kFirstLine = "kestrova store log claim 1\n";
constexpr size_t kRecordBytes = 192;
// The magic numbers SQLite starts a write-ahead log with (the last bit names the checksums' byte order).
constexpr uint32_t kLogMagicLow = 0x377f0682, kLogMagicHigh = 0x377f0683;
constexpr size_t kLogHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
// Far past any store of the game's and its log (a few pages each); past it, no page is compared.
constexpr size_t kMaxComparedBytes = 64u << 20;

uint32_t bigEndian32(const unsigned char* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

int64_t modifiedNs(const struct stat& info) {
    return int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

struct Record {
    bool folding = false;
    unsigned long long device = 0, inode = 0, logDevice = 0, logInode = 0;
    long long size = 0, modified = 0;
    unsigned salt1 = 0, salt2 = 0;
};

std::optional<Record> readRecord(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    char text[kRecordBytes + 1] = {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::pread(fd, text, kRecordBytes, 0) : -1;
    ::close(fd);
    const size_t first = std::strlen(kFirstLine);
    if (got != static_cast<ssize_t>(kRecordBytes) || std::strncmp(text, kFirstLine, first) != 0)
        return std::nullopt;
    Record record;
    char phase[16] = {};
    if (std::sscanf(text + first, "%15s %llu %llu %lld %lld %llu %llu %u %u", phase, &record.device,
                    &record.inode, &record.size, &record.modified, &record.logDevice, &record.logInode,
                    &record.salt1, &record.salt2) != 9)
        return std::nullopt;
    if (std::strcmp(phase, "folding") == 0)
        record.folding = true;
    else if (std::strcmp(phase, "settled") != 0)
        return std::nullopt;
    return record;
}

// The page images the frames of a log's current round hold, by page number (1 up), and the page
// size; nothing for a log SQLite would not read either.
struct LogPages {
    size_t pageSize = 0;
    std::vector<std::pair<uint32_t, std::string_view>> frames;
};

LogPages pagesOf(const std::string& log) {
    LogPages pages;
    if (log.size() < kLogHeaderBytes) return pages;
    const auto* header = reinterpret_cast<const unsigned char*>(log.data());
    const uint32_t magic = bigEndian32(header);
    if (magic != kLogMagicLow && magic != kLogMagicHigh) return pages;
    const uint32_t pageSize = bigEndian32(header + 8) == 1 ? 65536 : bigEndian32(header + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return pages;
    pages.pageSize = pageSize;
    for (size_t at = kLogHeaderBytes; at + kFrameHeaderBytes + pageSize <= log.size();
         at += kFrameHeaderBytes + pageSize) {
        const auto* frame = header + at;
        // A frame of an earlier round of the log, not written over yet, has the salts of that round.
        if (std::memcmp(frame + 8, header + 16, 8) != 0) break;
        const uint32_t page = bigEndian32(frame);
        if (page == 0) break;
        pages.frames.emplace_back(page, std::string_view(log).substr(at + kFrameHeaderBytes, pageSize));
    }
    return pages;
}

bool isFramed(const LogPages& pages, uint32_t page, std::string_view image) {
    for (const auto& [number, framed] : pages.frames)
        if (number == page && framed == image) return true;
    return false;
}

// Whether some page of `file` is the image a frame of its log holds: a checkpoint of the store's
// own had begun copying the log into it (it copies frames' images as they are). A file put there
// by someone else holds none of them, unless it was taken from this very session's file.
bool holdsAPageOfItsLog(const std::filesystem::path& file) {
    const FileRead log = readBoundedFile(file.string() + "-wal", kMaxComparedBytes);
    const FileRead db = readBoundedFile(file, kMaxComparedBytes);
    if (!log || !db) return false;
    const LogPages pages = pagesOf(log.text);
    for (const auto& [page, image] : pages.frames) {
        const size_t offset = size_t{page - 1} * pages.pageSize;
        if (offset + pages.pageSize <= db.text.size() &&
            std::string_view(db.text).substr(offset, pages.pageSize) == image)
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> StoreLogClaim::contents(const std::filesystem::path& file) {
    FileRead read = readBoundedFile(file, kMaxComparedBytes);
    if (!read) return std::nullopt;
    return std::move(read.text);
}

bool StoreLogClaim::onlyItsLogWritten(const std::string& before, const std::string& log,
                                      const std::filesystem::path& file) {
    const std::optional<std::string> now = contents(file);
    if (!now) return false;
    if (*now == before) return true;
    const LogPages pages = pagesOf(log);
    if (pages.pageSize == 0 || now->size() % pages.pageSize != 0) return false;
    for (size_t offset = 0; offset < now->size(); offset += pages.pageSize) {
        const std::string_view page = std::string_view(*now).substr(offset, pages.pageSize);
        if (offset + pages.pageSize <= before.size() &&
            page == std::string_view(before).substr(offset, pages.pageSize))
            continue;
        if (!isFramed(pages, static_cast<uint32_t>(offset / pages.pageSize + 1), page)) return false;
    }
    return true;
}

std::filesystem::path StoreLogClaim::recordPath(const std::filesystem::path& file) {
    return file.string() + "-log-claim";
}

StoreLogClaim::Log StoreLogClaim::logOf(const std::filesystem::path& file) {
    Log log;
    const std::string path = file.string() + "-wal";
    // Whatever stands there is only looked at: a FIFO cannot hold the open, a link is not followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return log;
    struct stat info {};
    unsigned char header[kLogHeaderBytes];
    const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    // Shorter than its header (cut back to nothing after a checkpoint), a log holds nothing to replay.
    if (!read) return log;
    const uint32_t magic = bigEndian32(header);
    if (magic != kLogMagicLow && magic != kLogMagicHigh) return log;
    log.device = info.st_dev;
    log.inode = info.st_ino;
    log.salt1 = bigEndian32(header + 16);
    log.salt2 = bigEndian32(header + 20);
    log.known = true;
    return log;
}

StoreLogClaim::StoreLogClaim(std::filesystem::path file) : file_(std::move(file)) {
    const std::filesystem::path record = recordPath(file_);
    fd_ = ::open(record.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0)
        log::infof(
            "prefs: no record of which file the log belongs to can be kept at {} ({}); a crash just "
            "after the file is replaced would replay this session's log into the new one",
            quotedPath(record), std::strerror(errno));
}

StoreLogClaim::~StoreLogClaim() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (!logOf(file_).known) ::unlink(recordPath(file_).c_str());
}

void StoreLogClaim::folding(const FileState& file) {
    write(true, file, true);
}

void StoreLogClaim::settled(const FileState& file) {
    // A log cut back to nothing keeps its file, and starts over from the salts it had.
    if (const Log now = logOf(file_); now.known) log_ = now;
    write(false, file, false);
}

void StoreLogClaim::logMayHaveChanged() {
    if (fd_ < 0) return;
    const Log now = logOf(file_);
    if (!now.known || now == log_) return;
    log_ = now;
    write(false, file_state_, false);
}

void StoreLogClaim::write(bool foldingNow, const FileState& file, bool sync) {
    file_state_ = file;
    if (fd_ < 0) return;
    char text[kRecordBytes];
    std::memset(text, ' ', sizeof text);
    const int length =
        std::snprintf(text, sizeof text, "%s%s %llu %llu %lld %" PRId64 " %llu %llu %u %u", kFirstLine,
                      foldingNow ? "folding" : "settled", static_cast<unsigned long long>(file.device),
                      static_cast<unsigned long long>(file.inode), static_cast<long long>(file.size),
                      file.modifiedNs, static_cast<unsigned long long>(log_.device),
                      static_cast<unsigned long long>(log_.inode), log_.salt1, log_.salt2);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return;
    text[length] = ' ';
    text[sizeof text - 1] = '\n';
    // A failed write keeps the old record, which then names a file the store has since written:
    // a later start would set a sound log aside. The record is taken away instead.
    if (::pwrite(fd_, text, sizeof text, 0) != static_cast<ssize_t>(sizeof text) ||
        (sync && ::fdatasync(fd_) != 0)) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(recordPath(file_).c_str());
    }
}

std::optional<std::string> StoreLogClaim::strayLog(const std::filesystem::path& file) {
    const Log log = logOf(file);
    if (!log.known) return std::nullopt;
    const std::optional<Record> record = readRecord(recordPath(file));
    if (!record || record->logDevice != log.device || record->logInode != log.inode) return std::nullopt;
    // Starting over, SQLite adds one to the first salt and draws the second: a kill inside the commit
    // that started the log over comes before the record could follow. A log copied in from elsewhere
    // has salts of its own.
    const bool sameLog = record->salt1 == log.salt1 && record->salt2 == log.salt2;
    const bool startedOver = static_cast<uint32_t>(record->salt1 + 1) == log.salt1;
    if (!sameLog && !startedOver) return std::nullopt;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return "the file it was written for is gone";
    if (info.st_dev != record->device || info.st_ino != record->inode)
        return "another file was put in the place of the one it was written for";
    if (info.st_size == record->size && modifiedNs(info) == record->modified) return std::nullopt;
    // Killed while a checkpoint of the store's own wrote the file, its size and time moved too.
    if (record->folding && holdsAPageOfItsLog(file)) return std::nullopt;
    return "the file it was written for was written over by another";
}

}  // namespace kv
