/*
 * Forks a child, gives it the write end of a pipe and collects its text until end of file, then
 * its exit status or signal.
 */
#include "bench/mesa/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each turn goes on from done.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

ChildOutcome runInChildProcess(const std::function<void(int fd)>& body) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        return outcome;
    }
    // Nothing buffered in the parent may be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        // _Exit skips the exit handlers and static destructors inherited from the parent.
        std::_Exit(0);
    }
    outcome.started = true;
    // With its own write end open, the parent's read would never report end of file.
    close(fds[1]);
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        outcome.output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Comes after the reading: a child with more text than the pipe holds would block in write
    // while the parent waited here.
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace bench
