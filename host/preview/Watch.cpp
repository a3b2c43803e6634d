/*
 * Reports changed material files by putting an inotify watch on each folder below the given roots.
 * start opens the descriptor and must succeed before wait is used; wait polls it and lets read
 * drain the queue into one Changes. watches_ maps a watch number back to its folder, which read
 * needs because an event carries only a file name.
 */
#include "host/preview/Watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace preview {
namespace {

// IN_MOVED_TO catches editors that save to a temporary file and rename it over the old one;
// IN_CREATE is needed to notice new folders.
constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
constexpr int kQuietMs = 150;

bool below(const std::string& path, const char* folder) {
    // The slashes on both sides make it a whole folder name: "/data/gl2/a.frag" is below gl2,
    // "/data/gl2old/a.frag" is not.
    const std::string part = std::string("/") + folder + "/";
    return path.find(part) != std::string::npos;
}

// A file the material reads: a GLSL or Cg source or a map. An editor's
// temporary files (sed's "sedXXXXXX", vim's ".kv_Bump.frag.swp" and "4913",
// backups ending in "~") are none of these.
bool isMaterialFile(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.back() == '~') {
        return false;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* known : {"vert", "frag", "cg", "dds", "bmp"}) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

}  // namespace

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void FolderWatch::add(const std::string& folder) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents);
    if (wd >= 0) {
        // inotify returns the same number for a folder already watched, so a number can occur
        // twice; read takes the last entry. A folder that cannot be watched is left out.
        watches_.emplace_back(wd, folder);
    }
}

bool FolderWatch::start(const std::vector<std::string>& roots, std::string& error) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("inotify: ") + std::strerror(errno);
        return false;
    }
    for (const std::string& root : roots) {
        std::error_code ec;
        // The iterator yields only what lies below the root, so the root is added by itself. A
        // missing root adds nothing and the others still count.
        add(root);
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_directory(ec)) {
                add(it->path().string());
            }
        }
    }
    if (watches_.empty()) {
        error = "no folder to watch";
        return false;
    }
    return true;
}

bool FolderWatch::read(Changes& into) {
    alignas(inotify_event) char buffer[8192];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue ends the loop here.
        if (n <= 0) {
            return any;
        }
        for (char* p = buffer; p < buffer + n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
            // Records vary in length: the name's padded size follows the fixed part.
            p += sizeof(inotify_event) + e->len;
            std::string folder;
            for (const auto& w : watches_) {
                folder = w.first == e->wd ? w.second : folder;
            }
            // An event without a name concerns the watched folder itself, not a file in it.
            if (folder.empty() || e->len == 0) {
                continue;
            }
            const std::string path = folder + "/" + e->name;
            if ((e->mask & IN_ISDIR) != 0) {
                if ((e->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                    // inotify does not look into subfolders, so a new one needs its own watch.
                    add(path);
                }
                continue;
            }
            if (!isMaterialFile(e->name)) {
                continue;
            }
            into.sources = into.sources || below(path, "gl2") || below(path, "cg");
            into.maps = into.maps || below(path, "textures");
            into.files.push_back(path);
            any = true;
        }
    }
}

Changes FolderWatch::wait(int timeoutMs) {
    Changes changes;
    pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) {
        return changes;
    }
    read(changes);
    // Let the rest of a save arrive before anyone reloads.
    while (poll(&p, 1, kQuietMs) > 0) {
        if (!read(changes)) {
            break;
        }
    }
    return changes;
}

}  // namespace preview
