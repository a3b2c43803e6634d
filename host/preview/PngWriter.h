// Writing a picture as PNG.
#pragma once

#include <string>

#include "host/image/Image.h"

namespace preview {

// False with the system's reason in why (permission denied, no space left
// on device, ...).
bool writePng(const std::string& path, const image::Rgba8Image& img, std::string& why);

inline bool writePng(const std::string& path, const image::Rgba8Image& img) {
    std::string why;
    return writePng(path, img, why);
}

// Why a picture cannot be written at path: its folder is missing, is not a
// folder or cannot be written to; empty when it looks writable. Asked before
// anything is loaded, so a slip in --output costs no time.
std::string outputProblem(const std::string& path);

}  // namespace preview
