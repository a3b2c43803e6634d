// A tool run in the background for the preview suites.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/MesaHost.h"

namespace itest {

// tqs-preview as a background process (--watch, --window) whose output
// goes to a file; ended with SIGTERM when the test is done.
class BackgroundPreview {
  public:
    BackgroundPreview(const std::vector<std::string>& args, const std::string& log) : log_(log) {
        pid_ = fork();
        if (pid_ == 0) {
            FILE* out = std::freopen(log.c_str(), "w", stdout);
            dup2(fileno(out), 2);
            std::vector<char*> argv;
            std::string tool = previewPath();
            argv.push_back(&tool[0]);
            std::vector<std::string> copy = args;
            for (std::string& a : copy) {
                argv.push_back(&a[0]);
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~BackgroundPreview() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits up to 20 s until the log holds `text` `count` times.
    bool waitFor(const std::string& text, int count) const {
        for (int i = 0; i < 400; ++i) {
            std::ifstream in(log_);
            const std::string all((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
            int seen = 0;
            for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
                ++seen;
            }
            if (seen >= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string log() const {
        std::ifstream in(log_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

  private:
    std::string log_;
    pid_t pid_ = -1;
};

}  // namespace itest
