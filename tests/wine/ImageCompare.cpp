// tqs_image_compare A B: whether two renderings of the same scene agree. They
// must have the same size, show something (not one flat colour), differ by a
// small mean per channel, most pixels must be close in every channel, and the
// averages over blocks of pixels must all be close: fine texture detail may
// alias differently on two drivers, the shapes and the shading may not.
// Exit status 0 when they agree, 1 when they do not, 2 on bad input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "stb_image.h"

namespace {

struct Limits {
    double maxMeanDifference = 4.5;  // per channel, 0-255
    int closeTolerance = 24;         // largest channel difference of a close pixel
    double minCloseFraction = 0.93;  // share of pixels that must be close
    double minSpread = 4.0;          // standard deviation of luminance
    int block = 8;                   // side of the averaged blocks, pixels
    double blockTolerance = 16.0;    // largest channel difference of a block mean
};

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

bool load(const char* path, Picture* out) {
    int channels = 0;
    out->pixels.reset(stbi_load(path, &out->width, &out->height, &channels, 4));
    if (!out->pixels) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    return true;
}

double luminanceSpread(const Picture& p) {
    size_t count = static_cast<size_t>(p.width) * p.height;
    double sum = 0.0, sumSquares = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* px = p.pixels.get() + i * 4;
        double y = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
        sum += y;
        sumSquares += y * y;
    }
    double mean = sum / count;
    return std::sqrt(std::fmax(0.0, sumSquares / count - mean * mean));
}

// The largest difference, over all blocks and channels, between the mean
// colours of corresponding blocks (edge blocks are partial).
double largestBlockDifference(const Picture& a, const Picture& b, int block) {
    double largest = 0.0;
    for (int by = 0; by < a.height; by += block) {
        for (int bx = 0; bx < a.width; bx += block) {
            double sums[3] = {0, 0, 0};
            int count = 0;
            for (int y = by; y < by + block && y < a.height; ++y) {
                for (int x = bx; x < bx + block && x < a.width; ++x) {
                    size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
                    for (int c = 0; c < 3; ++c) {
                        sums[c] += int(a.pixels.get()[i + c]) - int(b.pixels.get()[i + c]);
                    }
                    ++count;
                }
            }
            for (double sum : sums) {
                largest = std::fmax(largest, std::fabs(sum) / count);
            }
        }
    }
    return largest;
}

bool parseLimit(const char* argument, const char* name, double* value) {
    size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) {
        return false;
    }
    *value = std::atof(argument + length);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Limits limits;
    const char* paths[2] = {nullptr, nullptr};
    int pathCount = 0;
    for (int i = 1; i < argc; ++i) {
        double tolerance = 0.0, block = 0.0;
        if (parseLimit(argv[i], "--max-mean=", &limits.maxMeanDifference) ||
            parseLimit(argv[i], "--min-close=", &limits.minCloseFraction) ||
            parseLimit(argv[i], "--min-spread=", &limits.minSpread) ||
            parseLimit(argv[i], "--block-tolerance=", &limits.blockTolerance)) {
            continue;
        }
        if (parseLimit(argv[i], "--block=", &block) && block >= 1) {
            limits.block = static_cast<int>(block);
        } else if (parseLimit(argv[i], "--tolerance=", &tolerance)) {
            limits.closeTolerance = static_cast<int>(tolerance);
        } else if (pathCount < 2) {
            paths[pathCount++] = argv[i];
        } else {
            pathCount = 3;
        }
    }
    if (pathCount != 2) {
        std::fprintf(stderr,
                     "usage: %s A B [--max-mean=M] [--tolerance=T] [--min-close=F] "
                     "[--min-spread=S] [--block=N] [--block-tolerance=B]\n",
                     argv[0]);
        return 2;
    }
    Picture a, b;
    if (!load(paths[0], &a) || !load(paths[1], &b)) {
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    size_t count = static_cast<size_t>(a.width) * a.height;
    double channelSums[4] = {0, 0, 0, 0};
    size_t close = 0;
    for (size_t i = 0; i < count; ++i) {
        int largest = 0;
        for (int c = 0; c < 4; ++c) {
            int d = std::abs(int(a.pixels.get()[i * 4 + c]) - int(b.pixels.get()[i * 4 + c]));
            channelSums[c] += d;
            if (c < 3 && d > largest) {
                largest = d;
            }
        }
        if (largest <= limits.closeTolerance) {
            ++close;
        }
    }
    bool agree = true;
    const char* names = "RGBA";
    for (int c = 0; c < 3; ++c) {
        double mean = channelSums[c] / count;
        std::printf("mean difference %c: %.3f (limit %.3f)\n", names[c], mean,
                    limits.maxMeanDifference);
        agree = agree && mean <= limits.maxMeanDifference;
    }
    double closeFraction = static_cast<double>(close) / count;
    std::printf("pixels within %d: %.4f (at least %.4f)\n", limits.closeTolerance, closeFraction,
                limits.minCloseFraction);
    agree = agree && closeFraction >= limits.minCloseFraction;
    double blockDifference = largestBlockDifference(a, b, limits.block);
    std::printf("largest difference of %dx%d block means: %.3f (limit %.3f)\n", limits.block,
                limits.block, blockDifference, limits.blockTolerance);
    agree = agree && blockDifference <= limits.blockTolerance;
    for (const Picture* p : {&a, &b}) {
        double spread = luminanceSpread(*p);
        std::printf("luminance spread of %s: %.2f (at least %.2f)\n", p == &a ? paths[0] : paths[1],
                    spread, limits.minSpread);
        agree = agree && spread >= limits.minSpread;
    }
    std::printf("%s\n", agree ? "pictures agree" : "pictures differ");
    return agree ? 0 : 1;
}
