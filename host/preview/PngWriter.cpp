#include "host/preview/PngWriter.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "host/FileLookup.h"

namespace {

// stb's writer ignores a failed realloc and tries again for ever; memory
// that runs out ends the write through the tool's own handler instead.
void* pngMalloc(size_t size) {
    void* p = std::malloc(size);
    if (p == nullptr && size != 0) {
        throw std::bad_alloc();
    }
    return p;
}

void* pngRealloc(void* old, size_t size) {
    void* p = std::realloc(old, size);
    if (p == nullptr && size != 0) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

#define STBIW_MALLOC(size) pngMalloc(size)
#define STBIW_REALLOC(p, size) pngRealloc(p, size)
#define STBIW_FREE(p) std::free(p)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace preview {

bool writePng(const std::string& path, const image::Rgba8Image& img, std::string& why) {
    // The fastest settings stb offers: its lowest compression level (5; lower
    // ones are taken as 5) and no per-row search for the best filter. Writing
    // took 44% of a warm run at the defaults (level 8, filter searched), and
    // the files of the material's pictures are no larger this way.
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 0;
    errno = 0;
    if (stbi_write_png(path.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4) !=
        0) {
        return true;
    }
    why = errno != 0 ? host::systemReason(errno) : "the PNG writer failed";
    return false;
}

std::string outputProblem(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return "it is a folder";
    }
#ifndef _WIN32
    // A file that is there already (a picture to replace, /dev/null) needs
    // only to be writable itself.
    if (std::filesystem::exists(path, ec)) {
        return access(path.c_str(), W_OK) == 0 ? "" : host::systemReason(errno);
    }
#endif
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    const std::string problem = host::folderProblem(folder);
    if (!problem.empty()) {
        return "its folder " + folder + ": " + problem;
    }
#ifndef _WIN32
    if (access(folder.c_str(), W_OK) != 0) {
        return "its folder " + folder + ": " + host::systemReason(errno);
    }
#endif
    return "";
}

}  // namespace preview
