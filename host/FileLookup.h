// File names as the host's Windows file system treats them: a path matches
// a file whose name differs only in letter case. The plug-in asks for maps by
// fixed spellings ("normalmap.dds" on one path, "NormalMap.dds" on another).
// Every answer that finds nothing carries the system's reason, so a message
// can name the path and say why (no such file, permission denied, ...).
#pragma once

#include <string>

namespace host {

// The existing regular file that path names, ignoring the case of every
// component (either separator accepted); empty when there is none. An exact
// match wins over a case-insensitive one.
std::string findFileIgnoringCase(const std::string& path);

struct FoundFile {
    std::string path;    // the file found; the path as asked when none was
    std::string reason;  // empty when found: why not ("no such file", ...)
    bool found() const { return reason.empty(); }
};

// findFileIgnoringCase with the reason of a miss: a component that does not
// exist, a folder that cannot be listed (its system error), a folder or a
// FIFO where the file should be.
FoundFile lookUpFileIgnoringCase(const std::string& path);

// Why path is not a readable regular file, as one phrase: "no such file",
// "permission denied", "it is a folder", "it is not a regular file (a
// FIFO)"...; empty when it is one and it opens. Never waits on a FIFO.
std::string fileProblem(const std::string& path);

// Reads a whole regular file; false with fileProblem's phrase (or the read's
// own error) in why. A FIFO or device is refused without being opened.
bool readRegularFile(const std::string& path, std::string& text, std::string& why);

// Why path is not a folder that can be listed: "no such folder",
// "permission denied", "it is a file, not a folder"...; empty when it is one.
std::string folderProblem(const std::string& path);

// The system's text for an errno value, lower-cased at its start as it
// reads inside a sentence ("permission denied").
std::string systemReason(int error);

}  // namespace host
