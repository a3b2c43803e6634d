// tqs_picture_check FILE WIDTH HEIGHT [COLOUR DEGREES LEVELS]: exit 0 when
// the file (PNG or PPM) is of that size and shows a rendered material, 1
// when it is blank or flat or of another size, 2 when it cannot be read or
// the arguments are wrong. With COLOUR (0x00BBGGRR), DEGREES and LEVELS the
// part must also be lit in that colour: its mean colour at most DEGREES from
// COLOUR and a highlight LEVELS of luminance above its mean
// (judgeLitColour).
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PictureCheck.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT [COLOUR DEGREES LEVELS]\n", argv[0]);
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
    if (!verdict.rendered || argc == 4) {
        return verdict.rendered ? 0 : 1;
    }
    package::LitColourRule rule;
    char* end = nullptr;
    rule.packedColour = uint32_t(std::strtoul(argv[4], &end, 0));
    const bool colourRead = *end == '\0';
    rule.maxAngleDegrees = std::strtod(argv[5], &end);
    const bool angleRead = *end == '\0';
    rule.minHighlightRise = std::strtod(argv[6], &end);
    if (!colourRead || !angleRead || *end != '\0') {
        std::fprintf(stderr, "%s: COLOUR DEGREES LEVELS must be numbers\n", argv[0]);
        return 2;
    }
    const package::PictureVerdict lit = package::judgeLitColour(picture, rule);
    std::printf("%s: %s\n", argv[1], lit.reason.c_str());
    return lit.rendered ? 0 : 1;
}
