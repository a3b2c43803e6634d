#include "common/RegularFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace common {
namespace {

#ifdef _WIN32

// A handle opened for reading, closed when it goes.
class File {
  public:
    explicit File(const std::string& path)
        // CreateFile does not wait for a pipe (it fails when no instance is
        // free), and a folder does not open without backup semantics.
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~File() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Pipes, character devices (NUL, CON) and the unknown are not files.
    bool isRegular() const {
        return handle_ != INVALID_HANDLE_VALUE && GetFileType(handle_) == FILE_TYPE_DISK;
    }
    // A folder does not open here at all.
    bool isSpecial() const { return handle_ != INVALID_HANDLE_VALUE && !isRegular(); }
    bool size(unsigned long long& out) const {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle_, &size) || size.QuadPart < 0) {
            return false;
        }
        out = static_cast<unsigned long long>(size.QuadPart);
        return true;
    }
    // Bytes read into `into`, up to `count`; 0 at the end; -1 on an error.
    long read(char* into, size_t count) const {
        DWORD got = 0;
        const DWORD ask = count > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count);
        if (!ReadFile(handle_, into, ask, &got, nullptr)) {
            return -1;
        }
        return static_cast<long>(got);
    }

  private:
    HANDLE handle_;
};

#else

class File {
  public:
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
    // waiting for one; it changes nothing for a regular file.
    explicit File(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
    ~File() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isRegular() const {
        struct stat info;
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    bool isSpecial() const {
        struct stat info;
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 && !S_ISREG(info.st_mode) &&
               !S_ISDIR(info.st_mode);
    }
    bool size(unsigned long long& out) const {
        struct stat info;
        if (::fstat(fd_, &info) != 0 || info.st_size < 0) {
            return false;
        }
        out = static_cast<unsigned long long>(info.st_size);
        return true;
    }
    long read(char* into, size_t count) const {
        for (;;) {
            const ssize_t got = ::read(fd_, into, count);
            if (got >= 0 || errno != EINTR) {
                return static_cast<long>(got);
            }
        }
    }

  private:
    int fd_;
};

#endif

}  // namespace

bool readRegularFile(const std::string& path, std::vector<char>& bytes, size_t maxSize) {
    File file(path);
    unsigned long long size = 0;
    if (!file.isRegular() || !file.size(size) || size > maxSize) {
        return false;
    }
    // A failed allocation is no unreadable file: it goes to the caller's
    // allocation guard, so that no fallback file is built in its place.
    bytes.assign(static_cast<size_t>(size), '\0');
    // A file that shrank since its size was taken gives what is there.
    size_t filled = 0;
    while (filled < bytes.size()) {
        const long got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    return true;
}

bool namesSpecialFile(const std::string& path) {
    return File(path).isSpecial();
}

}  // namespace common
