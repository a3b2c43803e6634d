// Reading data files without ever waiting on one. A path that names a FIFO,
// a device or a socket can block an open or a read forever (a FIFO with no
// writer does), and initialize and begin run on the host's rendering thread;
// such a path counts as unreadable. readRegularFile decides on the handle it
// then reads from, opened without blocking, so a rename in between cannot
// slip a FIFO in; namesSpecialFile can only look at the path before another
// component opens it again.
#pragma once

#include <string>
#include <vector>

namespace common {

// The whole content of `path` when it names a regular file (at most
// maxSize bytes); false when it does not, cannot be opened or read, or is
// larger. When the memory for it cannot be had, std::bad_alloc leaves for
// the operation's allocation guard.
bool readRegularFile(const std::string& path, std::vector<char>& bytes, size_t maxSize);

// Whether `path` opens (without blocking) as something that is neither a
// regular file nor a folder: a FIFO, a device, a socket. For files that
// another component opens by path itself (the Cg runtime), which would wait
// on such a file; a missing file or a folder is left to that component,
// which reports it in its own way.
bool namesSpecialFile(const std::string& path);

}  // namespace common
