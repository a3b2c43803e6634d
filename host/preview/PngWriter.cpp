#include "host/preview/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace preview {

bool writePng(const std::string& path, const image::Rgba8Image& img) {
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.pixels.data(),
                          img.width * 4) != 0;
}

}  // namespace preview
