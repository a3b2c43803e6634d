// The one translation unit that compiles the image decoder behind
// <stb/stb_image.h> (BMP maps, and PNG pictures in the tests).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
