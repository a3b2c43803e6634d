/*
 * Reads the link /proc/self/exe, which the kernel points at the running binary; errors give an
 * empty string.
 */
#include "host/preview/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace preview {

std::string executablePath() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace preview
