// Reading a whole file from outside: what is read, and each kind of file refused with its own reason,
// without ever hanging on a FIFO or reading a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files/bounded_file.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Fills a scratch folder with files, links and a FIFO, adds paths under /proc and /dev, and checks
// what readBoundedFile returns for them: the text, or a fault with a readable reason and no text.
// Folder supplies the directory and rebuilds it around each test; the process id in its name keeps
// parallel runs apart. Accepted files are tested one by one. Refusals come from the kRefused
// table, whose rows build their own path through the fixture when the Refused test runs.
constexpr size_t kBound = 4096;

struct Folder : ::testing::Test {
    fs::path dir = fs::path(KESTROVA_TEST_TMP) / ("bounded_file_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file, so the path returned below already has its full contents on disk.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

TEST_F(Folder, ReadsARegularFileUpToTheBoundExactly) {
    EXPECT_EQ(readBoundedFile(write("small", "{\"a\": 1}\n"), kBound).text, "{\"a\": 1}\n");
    // Exactly 4096 bytes, the largest size accepted. The OneBytePastTheBound row tries 4097, so
    // the two together pin down the comparison.
    const std::string full(kBound, 'x');
    const FileRead atBound = readBoundedFile(write("full", full), kBound);
    ASSERT_TRUE(atBound) << atBound.reason;
    EXPECT_EQ(atBound.text, full);
    fs::create_symlink(dir / "small", dir / "link");
    EXPECT_TRUE(readBoundedFile(dir / "link", kBound)) << "a link to a file is the file";
    const FileRead empty = readBoundedFile(write("empty", ""), kBound);
    EXPECT_TRUE(empty);
    EXPECT_EQ(empty.text, "");
}

TEST_F(Folder, FilesWithoutASizeAreReadToTheirEndAndStillBounded) {
    // Files under /proc report a size of 0 although they have content, so a reader that trusted
    // the reported size would return nothing here, or miss the 16-byte bound below.
    const FileRead status = readBoundedFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status) << status.reason;
    EXPECT_NE(status.text.find("Name:"), std::string::npos);
    EXPECT_EQ(readBoundedFile("/proc/self/status", 16).fault, FileFault::TooLarge)
        << "the bound holds even where the size says 0";
}

struct RefusedCase {
    const char* name;
    // Called from the test body and not while the table is being built, because the folder doesn't
    // exist until SetUp has run.
    std::function<fs::path(Folder&)> make;
    FileFault fault;
    const char* reason;
};

const RefusedCase kRefused[] = {
    {"Missing", [](Folder& f) { return f.dir / "none"; }, FileFault::Missing, "no such file"},
    {"InAMissingFolder", [](Folder& f) { return f.dir / "none" / "x"; }, FileFault::Missing, "no such file"},
    {"UnderAFile", [](Folder& f) { return f.write("file", "") / "x"; }, FileFault::Missing, "no such file"},
    {"DanglingLink",
     [](Folder& f) {
         fs::create_symlink(f.dir / "gone", f.dir / "dangling");
         return f.dir / "dangling";
     },
     FileFault::Missing, "no such file"},
    {"Folder",
     [](Folder& f) {
         fs::create_directory(f.dir / "sub");
         return f.dir / "sub";
     },
     FileFault::NotRegular, "a folder, not a regular file"},
    {"Fifo",
     [](Folder& f) {
         ::mkfifo((f.dir / "fifo").c_str(), 0600);
         return f.dir / "fifo";
     },
     FileFault::NotRegular, "a FIFO, not a regular file"},
    {"Device", [](Folder&) { return fs::path("/dev/zero"); }, FileFault::NotRegular,
     "a device, not a regular file"},
    {"LinkToADevice",
     [](Folder& f) {
         fs::create_symlink("/dev/zero", f.dir / "zero");
         return f.dir / "zero";
     },
     FileFault::NotRegular, "a device, not a regular file"},
    {"LinkLoop",
     [](Folder& f) {
         // A symbolic link may be made before its target exists, so a can point to b first and b
         // back to a afterwards.
         fs::create_symlink(f.dir / "b", f.dir / "a");
         fs::create_symlink(f.dir / "a", f.dir / "b");
         return f.dir / "a";
     },
     FileFault::NotRegular, "a loop of symbolic links"},
    {"OneBytePastTheBound", [](Folder& f) { return f.write("big", std::string(kBound + 1, 'x')); },
     FileFault::TooLarge, "larger than 4 KB"},
    {"HugeAndSparse",
     [](Folder& f) {
         const fs::path file = f.write("huge", "");
         // Without the cast, 3 << 30 would overflow a 32-bit int.
         fs::resize_file(file, uintmax_t(3) << 30);  // 3 GB that takes no room
         return file;
     },
     FileFault::TooLarge, "larger than 4 KB"},
};

class Refused : public Folder, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, WithItsOwnReasonAndNoText) {
    const RefusedCase& c = GetParam();
    const FileRead read = readBoundedFile(c.make(*this), kBound);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_TRUE(read.text.empty());
    EXPECT_FALSE(read);
}

INSTANTIATE_TEST_SUITE_P(BoundedFile, Refused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedFile, BoundsAreNamedInTheirLargestWholeUnit) {
    EXPECT_EQ(byteCountText(1 << 20), "1 MB");
    // 65536 divides evenly by 1024 but is less than 1 MB, hence KB; 1000 below is less than 1024
    // and stays in bytes.
    EXPECT_EQ(byteCountText(64 * 1024), "64 KB");
    EXPECT_EQ(byteCountText(1000), "1000 bytes");
    EXPECT_EQ(byteCountText(1), "1 byte");
}

}  // namespace
}  // namespace kv
