// Turning decoded maps into the currently bound OpenGL texture, always with
// a complete mipmap chain (the plug-in samples 2D maps with
// GL_LINEAR_MIPMAP_LINEAR and leaves the cube map's minification at its
// default, which also needs mipmaps).
#pragma once

#include <string>
#include <vector>

#include "glcaps/GlHeaders.h"
#include "host/GlFunctions.h"
#include "host/image/DdsFile.h"

namespace host {

// Uploads the levels of one face (largest first) to faceTarget
// (GL_TEXTURE_2D or a GL_TEXTURE_CUBE_MAP_POSITIVE_X + i face).
void uploadRgbaChain(GLenum faceTarget, const std::vector<image::Rgba8Image>& chain);

// Uploads a parsed DDS file to the texture bound to GL_TEXTURE_2D (2D file)
// or GL_TEXTURE_CUBE_MAP (cube file). S3TC data goes up compressed when the
// driver has GL_EXT_texture_compression_s3tc and the file carries its whole
// chain; otherwise it is decoded here. Uncompressed levels whose channels are
// whole bytes go up as stored when the file carries its whole chain. Missing
// levels are generated.
void uploadDds(const image::DdsImage& dds, const GlFunctions& gl, bool s3tcAvailable);

}  // namespace host
