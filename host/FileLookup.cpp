/*
 * Finds a file by walking its path one component at a time from the root, the drive or the working
 * directory. The path is first split at either kind of separator; each part is then matched
 * against the real directory, and the spelling found there is the base for the next part. A part
 * without a match ends the search with an empty result.
 */
#include "host/FileLookup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace host {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Empty parts are dropped, so "maps//a.dds" gives "maps" and "a.dds". A leading separator goes to
// root, which is otherwise left untouched. The loop runs one step past the end to store the last
// part.
std::vector<std::string> components(const std::string& path, std::string& root) {
    std::vector<std::string> parts;
    size_t start = 0;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        root = path.substr(0, 1);
        start = 1;
    }
    std::string part;
    for (size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    return parts;
}

// The entry of dir named like name, exactly or else ignoring case.
bool matchEntry(const fs::path& dir, const std::string& name, fs::path& out) {
    std::error_code ec;
    const fs::path exact = dir / name;
    // Directory iteration does not list "." and "..", so they can only be taken as they stand.
    if (name == "." || name == ".." || fs::exists(exact, ec)) {
        out = exact;
        return fs::exists(exact, ec);
    }
    const std::string wanted = lower(name);
    // An empty dir means the working directory, which the iterator needs spelled as ".". If
    // several entries differ only in case, the first one listed wins.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (lower(entry) == wanted) {
            out = dir / entry;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string findFileIgnoringCase(const std::string& path) {
    std::string root;
    const std::vector<std::string> parts = components(path, root);
    if (parts.empty()) {
        return {};
    }
    fs::path current = root.empty() ? fs::path() : fs::path(root);
    size_t first = 0;
    if (parts[0].size() == 2 && parts[0][1] == ':') {
        // A drive ("C:") starts at that drive's root.
        current = fs::path(parts[0] + "/");
        first = 1;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        fs::path next;
        if (!matchEntry(current, part, next)) {
            return {};
        }
        current = next;
    }
    std::error_code ec;
    // A path that ends at a directory, or names only a drive, gives an empty result.
    return fs::is_regular_file(current, ec) ? current.string() : std::string();
}

}  // namespace host
