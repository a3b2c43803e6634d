/*
 * Points descriptor 1 at an unlinked temporary file in start and back at a saved duplicate in
 * stop, which also empties the file for the next pair.
 */
#include "tests/reliability/StdoutWatch.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace reliability {

StdoutWatch::StdoutWatch() {
    char name[] = "/tmp/tqs-stdout-XXXXXX";
    scratch_ = mkstemp(name);
    if (scratch_ >= 0) {
        unlink(name);
    }
    saved_ = dup(STDOUT_FILENO);
}

StdoutWatch::~StdoutWatch() {
    if (scratch_ >= 0) {
        close(scratch_);
    }
    if (saved_ >= 0) {
        close(saved_);
    }
}

void StdoutWatch::start() {
    // Text buffered earlier must reach the old destination before the switch.
    fflush(stdout);
    if (scratch_ >= 0) {
        dup2(scratch_, STDOUT_FILENO);
    }
}

std::string StdoutWatch::stop() {
    fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, STDOUT_FILENO);
    }
    if (scratch_ < 0) {
        return "";
    }
    // Descriptors joined by dup2 share one offset, so this position counts the bytes written.
    const off_t size = lseek(scratch_, 0, SEEK_CUR);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<size_t>(size < 300 ? size : 300));
        const ssize_t got = pread(scratch_, text.data(), text.size(), 0);
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        if (text.empty()) {
            text = "?";  // something was written even if it cannot be read back
        }
    }
    if (ftruncate(scratch_, 0) != 0) {
        // Keeping the old text only makes later reports longer.
    }
    // Truncation leaves the offset alone; without this the next capture would begin after a gap of
    // zeros.
    lseek(scratch_, 0, SEEK_SET);
    return text;
}

}  // namespace reliability
