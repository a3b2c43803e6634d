// The one translation unit that holds stb_image's implementation; only the
// decoders of the formats the pictures come in.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_PNM
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include "stb_image.h"
