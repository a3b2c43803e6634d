// Changes to the files of a data folder, through inotify (Linux only).
#pragma once

#include <string>
#include <vector>

namespace preview {

struct Changes {
    bool sources = false;  // a file below gl2/ or cg/
    bool maps = false;     // a file below textures/
    std::vector<std::string> files;
};

class FolderWatch {
  public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches every folder below each root (the data folder, and the folder
    // the maps come from). False with a reason when inotify refuses.
    bool start(const std::vector<std::string>& roots, std::string& error);

    // Waits up to timeoutMs (-1: for ever) for a change, then collects what
    // changes within a short quiet period (an editor's save is several
    // events). Only the material's files count (sources and maps, not an
    // editor's temporary files). Empty files when nothing changed.
    Changes wait(int timeoutMs);

    // The descriptor to poll, for callers with an event loop of their own.
    int fd() const { return fd_; }

  private:
    void add(const std::string& folder);
    bool read(Changes& into);
    int fd_ = -1;
    std::vector<std::pair<int, std::string>> watches_;
};

}  // namespace preview
