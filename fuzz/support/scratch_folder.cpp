// Scratch folders for fuzz targets that must go through real files.
#include "support/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/fuzz_check.h"

namespace kv::fuzz {
namespace fs = std::filesystem;
namespace {

fs::path baseFolder() {
    // A variable that is set but empty counts as unset; any other value is taken without checking
    // the folder.
    if (const char* chosen = std::getenv("KESTROVA_FUZZ_TMP"); chosen && *chosen) return chosen;
    // With an error code, a missing /dev/shm gives false instead of an exception.
    std::error_code ec;
    // Memory-backed: the store's syncs then cost nothing and the disk is spared millions of files.
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view name) {
    std::string pattern = (baseFolder() / ("kestrova-fuzz-" + std::string(name) + "-XXXXXX")).string();
    // `mkdtemp` replaces the X's in place, so it needs a writable, NUL-terminated copy; `pattern`
    // stays intact for the message.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    expect(::mkdtemp(buffer.data()) != nullptr, "a scratch folder can be made", pattern);
    path_ = buffer.data();
}

ScratchFolder::~ScratchFolder() {
    // Takes the error code and ignores it, so a failed removal does not throw from the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void ScratchFolder::empty() {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_, ec))
        fs::remove_all(entry.path(), ec);
    expect(!ec, "the scratch folder can be emptied", ec.message());
}

fs::path ScratchFolder::write(const fs::path& relative, const uint8_t* data, size_t size) {
    const fs::path file = path_ / relative;
    std::error_code ec;
    // A failure here is not checked on its own: the file then cannot be opened, and the check
    // below reports it.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closed before the check, so that a failed flush is noticed too and readers find all the
    // bytes.
    out.close();
    expect(static_cast<bool>(out), "the input can be written to the scratch folder", file.string());
    return file;
}

}  // namespace kv::fuzz
