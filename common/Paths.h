// Path joining for every file the library names. The host's file system is
// Windows, so the DLL joins with a backslash; the Linux library joins with a
// slash. This is the only place that knows the separator.
#pragma once

#include <string>

namespace common {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

inline std::string joinPath(const std::string& dir, const std::string& name) {
    std::string out;
    out.reserve(dir.size() + 1 + name.size());
    out += dir;
    out += kPathSeparator;
    out += name;
    return out;
}

// separator + "name", for folder and file suffixes kept as members.
inline std::string pathSuffix(const std::string& name) {
    return std::string(1, kPathSeparator) + name;
}

}  // namespace common
