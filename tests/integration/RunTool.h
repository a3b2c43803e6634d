// Running tqs-preview as a user does and collecting what it says.
#pragma once

#include <string>

namespace itest {

struct ToolRun {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs the built tqs-preview with the arguments (a shell command line).
ToolRun runPreview(const std::string& arguments);

}  // namespace itest
