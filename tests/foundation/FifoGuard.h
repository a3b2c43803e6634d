// A FIFO where a data file is expected, and a time limit for the call that
// meets it: a library that opens the FIFO and waits for a writer would hang
// the test program; under the guard the call is released (a writer opens
// and closes the FIFO, which ends any wait with end of file) and the test
// fails instead. POSIX only.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace fifoguard {

// Makes a FIFO at `path` (in the test's own folder); true on success.
inline bool makeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Runs `call` on a thread of its own; true when it returned within `limit`.
// Otherwise it is released through the FIFO at `fifoPath` as often as it
// blocks again, so that it ends and the thread can be joined.
template <typename Call>
bool returnsWithin(std::chrono::milliseconds limit, const std::string& fifoPath, Call&& call) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        call();
        done.set_value();
    });
    const bool inTime = finished.wait_for(limit) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        // Fails while nobody has the FIFO open for reading; then retried.
        const int fd = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    worker.join();
    return inTime;
}

}  // namespace fifoguard
