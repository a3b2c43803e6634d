#include "host/preview/DefaultPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace preview {
namespace {

bool sameFolder(const fs::path& a, const std::string& b) {
    std::error_code ec;
    return !b.empty() && fs::equivalent(a, fs::path(b), ec) && !ec;
}

// exeDir joined with the relative path, normalised for display and for the
// platform's separator; empty when the relative path is empty or names
// nothing of the wanted kind.
std::string besideExecutable(const fs::path& exeDir, const std::string& relative, bool folder) {
    if (relative.empty()) {
        return {};
    }
    fs::path p = (exeDir / relative).lexically_normal();
    p.make_preferred();
    std::error_code ec;
    const bool found = folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
    if (!found) {
        return {};
    }
    std::string text = p.string();
    // A folder's normal form may end in a separator ("data/"): the plug-in
    // appends its own.
    while (folder && text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

DefaultPaths defaultPaths(const std::string& exePath, const std::string& buildExeDir,
                          const DefaultPaths& buildTree, const DefaultPaths& installed) {
    const fs::path exeDir = fs::path(exePath).parent_path();
    if (!exePath.empty() && sameFolder(exeDir, buildExeDir)) {
        return buildTree;
    }
    if (exePath.empty()) {
        return {};
    }
    return {besideExecutable(exeDir, installed.plugin, false),
            besideExecutable(exeDir, installed.dataDir, true)};
}

}  // namespace preview
