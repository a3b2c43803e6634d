/*
 * Prefixes the built preview's path; the arguments reach the shell unescaped.
 */
#include "tests/integration/RunTool.h"

#include "tests/integration/MesaHost.h"

namespace itest {

ToolRun runPreview(const std::string& arguments) {
    return runCommand(previewPath() + " " + arguments);
}

}  // namespace itest
