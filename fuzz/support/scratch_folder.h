// A folder of one fuzz process's own (under $KESTROVA_FUZZ_TMP, else /dev/shm, else /tmp), emptied
// before each input and removed when the process ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kv::fuzz {

class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes everything inside; the folder itself stays.
    void empty();
    // Writes the bytes as `relative` inside the folder (making its folders) and returns its path.
    std::filesystem::path write(const std::filesystem::path& relative, const uint8_t* data, size_t size);

  private:
    std::filesystem::path path_;
};

}  // namespace kv::fuzz
