/*
 * Decodes uncompressed 32-bit DDS images into RGBA bytes, and finds and loads files whose names
 * may differ in case from the path asked for. The parser works on a whole file in memory: it
 * checks the header first, then walks the pixel data with one running offset, face by face and,
 * within a face, from the largest level down. The path search and the file read share no state
 * with the parser, so a caller can chain them: resolve the path, read the bytes, parse them.
 */
#include "DdsReader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace example {
namespace {

// The header's fields, as byte offsets from the start of the file (after
// the four bytes "DDS ").
constexpr size_t kHeaderSize = 4 + 124;
// Offsets count the four magic bytes, so the header's first field sits at 4 and not at 0.
constexpr size_t kSizeField = 4;
constexpr size_t kFlags = 8;
constexpr size_t kHeight = 12;
constexpr size_t kWidth = 16;
constexpr size_t kMipMapCount = 28;
constexpr size_t kPixelFormatFlags = 80;
constexpr size_t kBitCount = 88;
constexpr size_t kRedMask = 92;
constexpr size_t kGreenMask = 96;
constexpr size_t kBlueMask = 100;
constexpr size_t kAlphaMask = 104;
constexpr size_t kCaps2 = 112;

constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;

// Assembles the value byte by byte, low byte first, so the result does not depend on the machine's
// byte order: 7C 00 00 00 gives 124. There is no bounds check; the caller must know that four
// bytes exist at the offset.
uint32_t read32(const std::vector<uint8_t>& file, size_t at) {
    return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
           static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
}

// A channel is one whole byte of the 32-bit pixel: its shift, or -1.
int byteShift(uint32_t mask) {
    // A mask of 0x00FF0000 gives 16; 0x0000F800 matches no whole byte and gives -1.
    for (int shift = 0; shift <= 24; shift += 8) {
        if (mask == 0xFFu << shift) {
            return shift;
        }
    }
    return -1;
}

std::string lower(std::string text) {
    for (char& c : text) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// On failure, error says why. The header checks up to the size limit leave map untouched, but a
// later failure can leave it partly filled, so use it only after true.
bool parseDds(const std::vector<uint8_t>& file, DdsMap& map, std::string& error) {
    if (file.size() < kHeaderSize || file[0] != 'D' || file[1] != 'D' || file[2] != 'S' ||
        file[3] != ' ' || read32(file, kSizeField) != 124) {
        error = "not a DDS file";
        return false;
    }
    const uint32_t pixelFlags = read32(file, kPixelFormatFlags);
    if ((pixelFlags & kPixelFourCc) != 0 || (pixelFlags & kPixelRgb) == 0 ||
        read32(file, kBitCount) != 32) {
        error = "not uncompressed 32-bit pixels";
        return false;
    }
    // -2 marks a format without alpha: it passes the test for -1 below, and its negative shift
    // makes the pixel loop write 255, fully opaque.
    const int shifts[4] = {
        byteShift(read32(file, kRedMask)), byteShift(read32(file, kGreenMask)),
        byteShift(read32(file, kBlueMask)),
        (pixelFlags & kPixelAlpha) != 0 ? byteShift(read32(file, kAlphaMask)) : -2};
    for (const int shift : shifts) {
        if (shift == -1) {
            error = "a channel mask that is not one whole byte";
            return false;
        }
    }
    const uint32_t width = read32(file, kWidth);
    const uint32_t height = read32(file, kHeight);
    // The upper bound also keeps the byte count of a level small: 16384 x 16384 x 4 is 2^30.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = "a size of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    uint32_t levels =
        (read32(file, kFlags) & kFlagMipMapCount) != 0 ? read32(file, kMipMapCount) : 1;
    levels = std::max<uint32_t>(levels, 1);
    const uint32_t caps2 = read32(file, kCaps2);
    map.cube = (caps2 & kCaps2CubeMap) != 0;
    if (map.cube && ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || width != height)) {
        error = "a cube map without six square faces";
        return false;
    }
    map.faces.assign(map.cube ? 6 : 1, {});
    size_t at = kHeaderSize;
    for (auto& chain : map.faces) {
        int w = static_cast<int>(width);
        int h = static_cast<int>(height);
        for (uint32_t level = 0; level < levels; ++level) {
            const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
            // The offset never passes the end of the file, so this subtraction cannot wrap. Adding
            // to the offset happens only after this test.
            if (file.size() - at < pixels * 4) {
                error = "the file ends inside level " + std::to_string(level);
                return false;
            }
            DdsLevel out;
            out.width = w;
            out.height = h;
            out.rgba.resize(pixels * 4);
            for (size_t i = 0; i < pixels; ++i) {
                const uint32_t pixel = read32(file, at + i * 4);
                for (int c = 0; c < 4; ++c) {
                    out.rgba[i * 4 + static_cast<size_t>(c)] =
                        shifts[c] >= 0 ? static_cast<uint8_t>(pixel >> shifts[c]) : 255;
                }
            }
            at += pixels * 4;
            chain.push_back(std::move(out));
            // Ends the chain at 1x1 even if the header claims more levels. An 8x2 image gives at
            // most 8x2, 4x1, 2x1 and 1x1.
            if (w == 1 && h == 1) {
                break;
            }
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
    }
    return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Returns the path unchanged if it names a regular file, and an empty string if nothing matches.
std::string findIgnoringCase(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        return path;
    }
    // Walks the components, keeping each as written where it exists and
    // otherwise taking the one entry of its folder that matches when case is
    // ignored.
    std::string sofar;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        const std::string joined = sofar + part;
        // An empty part comes from a leading, doubled or trailing separator and has no name to
        // look up.
        if (part.empty() || fs::exists(joined, ec)) {
            sofar = joined;
        } else {
            const fs::path folder = sofar.empty() ? fs::path(".") : fs::path(sofar);
            std::string found;
            for (fs::directory_iterator it(folder, ec), done; !ec && it != done; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                // If several entries differ only in case, the first one the directory iteration
                // yields wins, and that order is unspecified.
                if (lower(name) == lower(part)) {
                    found = name;
                    break;
                }
            }
            if (found.empty()) {
                return std::string();
            }
            sofar += found;
        }
        if (end == path.size()) {
            break;
        }
        sofar += path[end];
        start = end + 1;
    }
    return fs::is_regular_file(sofar, ec) ? sofar : std::string();
}

}  // namespace example
