/*
 * Draws a lit, tilted square with immediate-mode OpenGL and turns read-back pictures of it into
 * numbers or a file. setUpScene comes first: it leaves the model-view matrix at identity, which
 * the tile's own placement is then multiplied onto. drawTile wraps that placement in a matrix push
 * and pop, while callers of applyTileTransform and drawTileInPlace have to save and restore the
 * matrix themselves. The measuring functions touch no GL state and read packed RGBA bytes, four
 * per pixel.
 */
#include "Scene.h"

#include <GL/glext.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "TestSettings.h"

namespace {

constexpr int kDivisions = 16;
// At this distance the frustum reaches 0.6 / 1.5 * 2.5 = 1.0 to each side, the tile's half width,
// so even tilted the tile fills the centre square that the measurements look at.
constexpr float kTileDistance = 2.5f;

// GL transforms the position by the model-view matrix current at this call. setUpScene calls it
// under identity, which fixes the lights relative to the camera.
void setLight(GLenum light, const float position[4], const float diffuse[4],
              const float specular[4], const float ambient[4]) {
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_AMBIENT, ambient);
    glEnable(light);
}

}  // namespace

void setUpScene(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.6, 0.6, -0.6, 0.6, 1.5, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const float sceneAmbient[4] = {0.15f, 0.15f, 0.15f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // A directional key light and a white point light to one side.
    const float keyPosition[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    const float keyDiffuse[4] = {0.8f, 0.8f, 0.75f, 1.0f};
    const float keySpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float noAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    setLight(GL_LIGHT0, keyPosition, keyDiffuse, keySpecular, noAmbient);
    const float pointPosition[4] = {-1.5f, -0.5f, -1.0f, 1.0f};
    const float pointDiffuse[4] = {0.3f, 0.3f, 0.4f, 1.0f};
    setLight(GL_LIGHT1, pointPosition, pointDiffuse, pointDiffuse, noAmbient);
    // Switched off explicitly, as an earlier user of the same context may have left it on.
    glDisable(GL_LIGHT2);
}

void currentViewMatrix(float out[16]) {
    glGetFloatv(GL_MODELVIEW_MATRIX, out);
}

void applyTileTransform() {
    glTranslatef(0.0f, 0.0f, -kTileDistance);
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
}

void drawTile(const GlEntryPoints& gl) {
    glPushMatrix();
    applyTileTransform();
    drawTileInPlace(gl);
    glPopMatrix();
}

void drawTileInPlace(const GlEntryPoints& gl) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int row = 0; row < kDivisions; ++row) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int column = 0; column <= kDivisions; ++column) {
            for (int step = 0; step < 2; ++step) {
                float s = static_cast<float>(column) / kDivisions;
                float t = static_cast<float>(row + step) / kDivisions;
                glNormal3f(0.0f, 0.0f, 1.0f);
                gl.multiTexCoord4f(GL_TEXTURE0_ARB, 2.0f * s, 2.0f * t, 0.0f, 1.0f);
                gl.multiTexCoord4f(GL_TEXTURE1_ARB, 1.0f, 0.0f, 0.0f, 1.0f);
                // Emits the point with the normal and coordinates set above, so it has to come
                // last.
                glVertex3f(2.0f * s - 1.0f, 2.0f * t - 1.0f, 0.0f);
            }
        }
        glEnd();
    }
}

// A 256 by 256 picture is measured over rows and columns 64 to 191, 16384 pixels. Both sizes must
// be at least 2, or count stays 0 for the divisions below.
PictureStats measureCentre(const std::vector<uint8_t>& rgba, int width, int height) {
    PictureStats stats;
    double sum = 0, sumSquares = 0;
    int count = 0, covered = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y) {
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                stats.meanRgb[c] += px[c];
            }
            stats.meanAlpha += px[3];
            double luminance = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
            sum += luminance;
            sumSquares += luminance * luminance;
            // The tolerance absorbs framebuffer rounding: blue is 0.25 * 255 = 63.75, so 61 to 66
            // still passes.
            bool background = std::abs(px[0] - kBackground[0] * 255) < 3 &&
                              std::abs(px[1] - kBackground[1] * 255) < 3 &&
                              std::abs(px[2] - kBackground[2] * 255) < 3;
            covered += background ? 0 : 1;
            ++count;
        }
    }
    for (double& c : stats.meanRgb) {
        c /= count;
    }
    stats.meanAlpha /= count;
    double mean = sum / count;
    // Mean of squares minus square of the mean. On a flat picture rounding can take this just
    // below zero, which fmax keeps away from the root.
    stats.luminanceSpread = std::sqrt(std::fmax(0.0, sumSquares / count - mean * mean));
    stats.coveredFraction = static_cast<double>(covered) / count;
    return stats;
}

double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    size_t channels = 0;
    // Stops at the end of the shorter picture and skips alpha; two empty pictures give 0.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(int(a[i + c]) - int(b[i + c]));
            ++channels;
        }
    }
    return channels == 0 ? 0.0 : sum / channels;
}

// Unlike meanDifference, this indexes by width and height, so both pictures must hold width *
// height * 4 bytes.
double meanCentreDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                            int height) {
    double sum = 0;
    size_t channels = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y) {
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            size_t i = (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(a[i + c]) - int(b[i + c]));
                ++channels;
            }
        }
    }
    return channels == 0 ? 0.0 : sum / channels;
}

void savePicture(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
    if (settings::pictureDirectory().empty()) {
        return;
    }
    std::ofstream out(settings::pictureDirectory() + "\\" + name + ".ppm", std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    // PPM wants the top row first, hence the walk from the last row down; the alpha byte is
    // dropped.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            out.write(
                reinterpret_cast<const char*>(&rgba[(static_cast<size_t>(y) * width + x) * 4]), 3);
        }
    }
}
