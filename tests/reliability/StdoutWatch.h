// Sends standard output to a scratch file while one host step runs, so the
// step's output can be checked (the GLSL path must print nothing) and the
// Cg path's messages do not flood the test log.
#pragma once

#include <string>

namespace reliability {

class StdoutWatch {
  public:
    StdoutWatch();
    ~StdoutWatch();
    StdoutWatch(const StdoutWatch&) = delete;
    StdoutWatch& operator=(const StdoutWatch&) = delete;

    void start();
    // Restores standard output and returns what was written since start
    // (at most the first few hundred bytes).
    std::string stop();

  private:
    int scratch_ = -1;
    int saved_ = -1;
};

}  // namespace reliability
