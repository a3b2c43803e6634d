#include "tests/integration/RunTool.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "tests/integration/MesaHost.h"

namespace itest {

ToolRun runPreview(const std::string& arguments) {
    ToolRun run;
    const std::string command = previewPath() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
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

}  // namespace itest
