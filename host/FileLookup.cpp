/*
 * Resolves paths one component at a time against the names really on disk, and turns file system
 * failures into short phrases. The lookup splits a path, then feeds each resolved folder into the
 * search for the next component, so a miss stops the walk with its reason. Separately, the file
 * checks look at an entry's type before any open, and both the trial open and the full read depend
 * on that order. Throughout, an empty reason means success, so a failing branch must set a
 * non-empty one.
 */
#include "host/FileLookup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace host {
namespace {

// Folds byte by byte with the C locale's rules. Taking unsigned char matters: a negative char
// passed to tolower is undefined behaviour.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "Permission denied" reads as "permission denied" inside a sentence; a
// message that starts with a capitalised word ("I/O error") stays.
std::string sentenceCase(std::string text) {
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1]))) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// Empty parts are dropped, so repeated and trailing separators vanish: "/a//b\" gives root "/" and
// parts "a", "b". For a relative path root is left as the caller passed it.
std::vector<std::string> components(const std::string& path, std::string& root) {
    std::vector<std::string> parts;
    size_t start = 0;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        root = path.substr(0, 1);
        start = 1;
    }
    std::string part;
    // Runs one step past the end so that the last component is stored without a separator after
    // it.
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

// The second code arises when a component in the middle of a path is a file rather than a folder.
bool isNotFound(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// The kind of a non-regular entry, as a phrase.
std::string kindProblem(fs::file_type type) {
    switch (type) {
        case fs::file_type::not_found:
            return "no such file";
        case fs::file_type::directory:
            return "it is a folder";
        case fs::file_type::fifo:
            return "it is not a regular file (a FIFO)";
        case fs::file_type::socket:
            return "it is not a regular file (a socket)";
        case fs::file_type::block:
        case fs::file_type::character:
            return "it is not a regular file (a device)";
        default:
            return "it is not a regular file";
    }
}

// The entry of dir named like name, exactly or else ignoring case; on a
// miss, why.
bool matchEntry(const fs::path& dir, const std::string& name, fs::path& out, std::string& why) {
    std::error_code ec;
    const fs::path exact = dir / name;
    // Does not follow links, so a link whose target is gone still counts as an entry here; the
    // caller's final status check rejects it.
    const fs::file_status status = fs::symlink_status(exact, ec);
    if (fs::exists(status)) {
        out = exact;
        return true;
    }
    if (ec && !isNotFound(ec)) {
        why = sentenceCase(ec.message()) + " (" + exact.string() + ")";
        return false;
    }
    // Directory iteration skips these two names, so the scan below could not find them.
    if (name == "." || name == "..") {
        why = "no such file";
        return false;
    }
    // An empty dir means the current folder. Only the listing uses "."; the result is built from
    // dir, so a relative path gains no "./" prefix.
    const fs::path listed = dir.empty() ? fs::path(".") : dir;
    const std::string wanted = lower(name);
    fs::directory_iterator it(listed, ec);
    if (ec) {
        why = isNotFound(ec) ? "no such file"
                             : sentenceCase(ec.message()) + " (folder " + listed.string() + ")";
        return false;
    }
    // Listing order is unspecified, so when several entries differ only in case, whichever comes
    // first is taken.
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (lower(entry) == wanted) {
            out = dir / entry;
            return true;
        }
    }
    why = "no such file";
    return false;
}

// What the file system says of path before it is opened: missing, not a
// regular file (never opened, so a FIFO cannot hold the caller), or "".
std::string fileStatusProblem(const std::string& path) {
    if (path.empty()) {
        return "no file named (an empty path)";
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found || (ec && isNotFound(ec))) {
        return "no such file";
    }
    if (ec) {
        return sentenceCase(ec.message());
    }
    if (!fs::is_regular_file(status)) {
        return kindProblem(status.type());
    }
    return "";
}

}  // namespace

std::string systemReason(int error) {
    return sentenceCase(std::strerror(error));
}

// For "Maps\normalmap.dds" with "Maps/NormalMap.dds" on disk, "Maps" matches exactly, the scan
// then finds the second name, and the path returned carries the spelling on disk.
FoundFile lookUpFileIgnoringCase(const std::string& path) {
    FoundFile result;
    result.path = path;
    std::string root;
    const std::vector<std::string> parts = components(path, root);
    if (parts.empty()) {
        result.reason = "no file named (an empty path)";
        return result;
    }
    fs::path current = root.empty() ? fs::path() : fs::path(root);
    size_t first = 0;
    if (parts[0].size() == 2 && parts[0][1] == ':') {
        // A drive ("C:") starts at that drive's root.
        current = fs::path(parts[0] + "/");
        first = 1;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        fs::path next;
        if (!matchEntry(current, parts[i], next, result.reason)) {
            return result;
        }
        current = next;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(current, ec);
    // This status follows links, unlike the one in matchEntry, so a link to a regular file passes.
    // On failure path names the entry reached, and the non-empty reason keeps found() false.
    if (!fs::is_regular_file(status)) {
        result.path = current.string();
        result.reason = ec ? sentenceCase(ec.message()) : kindProblem(status.type());
        return result;
    }
    result.path = current.string();
    return result;
}

std::string findFileIgnoringCase(const std::string& path) {
    const FoundFile f = lookUpFileIgnoringCase(path);
    return f.found() ? f.path : std::string();
}

std::string fileProblem(const std::string& path) {
    const std::string why = fileStatusProblem(path);
    if (!why.empty()) {
        return why;
    }
    // Cleared first because standard C does not require fopen to set errno; a stale value would
    // otherwise be reported as the cause.
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return errno != 0 ? systemReason(errno) : "it cannot be opened";
    }
    std::fclose(f);
    return "";
}

// Text keeps its old contents if the file is refused or does not open, but holds the bytes read so
// far if reading fails midway.
bool readRegularFile(const std::string& path, std::string& text, std::string& why) {
    // The open below says what fileProblem's trial open would.
    why = fileStatusProblem(path);
    if (!why.empty()) {
        return false;
    }
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        why = errno != 0 ? systemReason(errno) : "it cannot be opened";
        return false;
    }
    text.clear();
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
    }
    // A zero count from fread means either end of file or an error; only ferror tells them apart.
    // The errno value is copied before fclose can overwrite it.
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed) {
        why = error != 0 ? systemReason(error) : "reading it failed";
        return false;
    }
    return true;
}

std::string folderProblem(const std::string& path) {
    if (path.empty()) {
        return "no folder named (an empty path)";
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found || (ec && isNotFound(ec))) {
        return "no such folder";
    }
    if (ec) {
        return sentenceCase(ec.message());
    }
    if (!fs::is_directory(status)) {
        return fs::is_regular_file(status) ? "it is a file, not a folder"
                                           : kindProblem(status.type()) + ", not a folder";
    }
    // Opened only to learn whether listing is permitted; no entry is read from it here.
    fs::directory_iterator it(path, ec);
    if (ec) {
        return sentenceCase(ec.message());
    }
    return "";
}

}  // namespace host
