// Running our tools as a user does and collecting what they say.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace itest {

struct ToolRun {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs a shell command line with its standard error joined to its output.
inline ToolRun runCommand(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), n);
    }
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Runs the built tqs-preview with the arguments (a shell command line).
ToolRun runPreview(const std::string& arguments);

}  // namespace itest
