// tqs_picture_check FILE.png WIDTH HEIGHT: exit 0 when the file is a PNG of
// that size that shows a rendered material, 1 when it is blank or flat or of
// another size, 2 when it cannot be read.
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PictureCheck.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE.png WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(argv[1], &w, &h, &channels, 4);
    if (data == nullptr) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], stbi_failure_reason());
        return 2;
    }
    image::Rgba8Image picture(w, h);
    std::memcpy(picture.pixels.data(), data, picture.pixels.size());
    stbi_image_free(data);
    if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
        std::fprintf(stderr, "%s: %s is %dx%d, not %sx%s\n", argv[0], argv[1], w, h, argv[2],
                     argv[3]);
        return 1;
    }
    const package::PictureVerdict verdict = package::judgePicture(picture);
    std::printf("%s: %s\n", argv[1], verdict.reason.c_str());
    return verdict.rendered ? 0 : 1;
}
