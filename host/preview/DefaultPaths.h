// Where tqs-preview looks for the plug-in and the data directory when the
// command line names none. The copy the build made uses the build tree's
// files; any other copy (installed, unpacked from a package) uses only the
// files at its own install-relative places, never the build tree's.
#pragma once

#include <string>

namespace preview {

struct DefaultPaths {
    std::string plugin;
    std::string dataDir;
};

// exePath: the running executable. buildExeDir: the folder the build wrote
// it to; buildTree: the build tree's plug-in and data directory.
// installed: the plug-in and the data directory relative to the
// executable's folder. An installed path that names nothing is left empty.
DefaultPaths defaultPaths(const std::string& exePath, const std::string& buildExeDir,
                          const DefaultPaths& buildTree, const DefaultPaths& installed);

}  // namespace preview
