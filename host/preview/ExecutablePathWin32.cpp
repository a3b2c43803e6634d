/*
 * Asks Windows for the executable's path, doubling the buffer until it fits.
 */
#include <windows.h>

#include <vector>

#include "host/preview/ExecutablePath.h"

namespace preview {

std::string executablePath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return {};
        }
        // A truncated path returns the full buffer size, so only a smaller count proves it
        // complete.
        if (n < buffer.size()) {
            return std::string(buffer.data(), n);
        }
        // Truncated: try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace preview
