/*
 * Sends a parsed DDS image to the bound texture by one of three routes, chosen once for the whole
 * file: compressed blocks as stored, uncompressed texels as stored, or conversion to RGBA8
 * followed by uploadRgbaChain. Both as-stored routes need the file to carry its full mipmap chain.
 */
#include "host/TextureUpload.h"

namespace host {
namespace {

// Call only for compressed kinds: the default stands for Dxt5, and an uncompressed kind would land
// there too.
GLenum compressedFormat(image::dds::PixelKind kind) {
    switch (kind) {
        case image::dds::PixelKind::Dxt1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case image::dds::PixelKind::Dxt3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        default:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

GLenum directFormat(image::ByteOrder order) {
    switch (order) {
        case image::ByteOrder::Bgra:
            return GL_BGRA;
        case image::ByteOrder::Rgba:
            return GL_RGBA;
        case image::ByteOrder::Bgr:
            return GL_BGR;
        case image::ByteOrder::Rgb:
            return GL_RGB;
        // GL_NONE tells uploadDds that no GL format matches the stored bytes, which selects the
        // conversion route.
        default:
            return GL_NONE;
    }
}

}  // namespace

void uploadRgbaChain(GLenum faceTarget, const std::vector<image::Rgba8Image>& chain) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t level = 0; level < chain.size(); ++level) {
        const image::Rgba8Image& img = chain[level];
        glTexImage2D(faceTarget, static_cast<GLint>(level), GL_RGBA8, img.width, img.height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    }
}

void uploadDds(const image::DdsImage& dds, const GlFunctions& gl, bool s3tcAvailable) {
    const bool fullChain = dds.levelCount() == image::fullMipCount(dds.width, dds.height);
    const bool compressedUpload = image::dds::isCompressed(dds.kind) && s3tcAvailable &&
                                  fullChain && gl.compressedTexImage2D != nullptr;
    // Levels whose bytes the driver can take as stored (into the same RGBA8
    // texels) skip the conversion, the bulk of a load.
    const GLenum direct = fullChain && !image::dds::isCompressed(dds.kind)
                              ? directFormat(image::directByteOrder(dds))
                              : GL_NONE;
    // Rows are stored without padding: 5 texels of 3 bytes take 15, and GL's default alignment of
    // 4 would read 16 and skew the rows after the first.
    if (direct != GL_NONE) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    for (size_t face = 0; face < dds.faces.size(); ++face) {
        // The cube face enums are consecutive in the order +X, -X, +Y, -Y, +Z, -Z, so face 2
        // becomes the positive Y target.
        const GLenum target =
            dds.cube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
        const std::vector<image::DdsLevel>& levels = dds.faces[face];
        if (compressedUpload) {
            for (size_t l = 0; l < levels.size(); ++l) {
                gl.compressedTexImage2D(target, static_cast<GLint>(l), compressedFormat(dds.kind),
                                        levels[l].width, levels[l].height, 0,
                                        static_cast<GLsizei>(levels[l].bytes.size()),
                                        levels[l].bytes.data());
            }
            continue;
        }
        if (direct != GL_NONE) {
            for (size_t l = 0; l < levels.size(); ++l) {
                glTexImage2D(target, static_cast<GLint>(l), GL_RGBA8, levels[l].width,
                             levels[l].height, 0, direct, GL_UNSIGNED_BYTE, levels[l].bytes.data());
            }
            continue;
        }
        std::vector<image::Rgba8Image> chain;
        if (fullChain) {
            for (const image::DdsLevel& level : levels) {
                chain.push_back(image::levelToRgba(dds, level));
            }
        } else {
            // Smaller levels from a partial chain are dropped; the whole chain is rebuilt from the
            // largest level.
            chain = image::buildMipChain(image::levelToRgba(dds, levels[0]));
        }
        uploadRgbaChain(target, chain);
    }
}

}  // namespace host
