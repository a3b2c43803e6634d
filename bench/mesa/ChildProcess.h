// One run of a function in a child process of its own (fork, no exec), so
// that a crash of the driver in it is a result and not the end of the
// program. The child writes what it has to say to a pipe; the parent gets
// that text and how the child ended.
#pragma once

#include <functional>
#include <string>

namespace bench {

struct ChildOutcome {
    std::string output;  // everything the child wrote to its descriptor
    int signal = 0;      // the signal that ended it, 0 when it exited
    int exitStatus = 0;  // its exit status when it exited
    bool started = false;
};

// Runs body(fd) in a child that exits with status 0 when body returns;
// body writes its report to fd (writeAll).
ChildOutcome runInChildProcess(const std::function<void(int fd)>& body);

// Writes all of text to fd.
void writeAll(int fd, const std::string& text);

}  // namespace bench
