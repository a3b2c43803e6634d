/*
 * Turns map faces into DDS bytes in memory and writes them out in one go. write2d and writeCube
 * pass through encodeMap and then writeMap, which makes the folders and reports a failure;
 * saveFile beneath it reports only by its result.
 */
#include "data/texgen/DdsWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace texgen {
namespace {

bool writeMap(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // A folder that could not be made is not reported here: the write below then fails and gives
    // the reason.
    fs::create_directories(path.parent_path(), ec);
    // Cleared after the folder step, so that the reason printed belongs to saveFile.
    errno = 0;
    if (!saveFile(path, bytes)) {
        std::fprintf(stderr, "tqs-texgen: cannot write %s: %s\n", path.string().c_str(),
                     errno != 0 ? std::strerror(errno) : "the write failed");
        return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> encodeMap(const std::vector<image::Rgba8Image>& faces,
                               image::dds::PixelKind kind, bool mips) {
    std::vector<std::vector<image::Rgba8Image>> chains;
    for (const image::Rgba8Image& face : faces) {
        chains.push_back(mips ? image::buildMipChain(face) : std::vector<image::Rgba8Image>{face});
    }
    return image::encodeDds(kind, chains);
}

bool saveFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a disk that fills up at the end still shows in the
    // stream's state.
    out.close();
    return static_cast<bool>(out);
}

bool write2d(const fs::path& path, const image::Rgba8Image& img, image::dds::PixelKind kind,
             bool mips) {
    return writeMap(path, encodeMap({img}, kind, mips));
}

bool writeCube(const fs::path& path, const std::array<image::Rgba8Image, 6>& faces, bool mips) {
    return writeMap(path,
                    encodeMap({faces.begin(), faces.end()}, image::dds::PixelKind::Rgba32, mips));
}

}  // namespace texgen
