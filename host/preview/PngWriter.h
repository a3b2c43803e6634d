// Writing a picture as PNG.
#pragma once

#include <string>

#include "host/image/Image.h"

namespace preview {

bool writePng(const std::string& path, const image::Rgba8Image& img);

}  // namespace preview
