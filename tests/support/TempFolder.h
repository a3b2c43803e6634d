// A folder of its own below the temporary folder for one test, removed with
// all it holds at the end: parallel runs of the suites never share a path.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tqs::test {

class TempFolder {
  public:
    // The folder is made as prefix-XXXXXX with a unique tail.
    explicit TempFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when mkdtemp failed.
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Writes text, byte for byte, to a file below the folder, making the
    // folders on the way. False when the file could not be written.
    bool write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary);
        out << text;
        return out.good();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace tqs::test
