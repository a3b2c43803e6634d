/*
 * Builds light descriptions, loads them and a material into the fixed-function state of the
 * current GL context, and measures how far two pictures differ. The light builders take and return
 * values, so calls nest and a light passed in stays unchanged. The GL state set here persists
 * until something changes it, so a context must be current and the calls must come before the
 * drawing they affect. After drawing, expectAgreement runs compare and, only if some pixel is over
 * the tolerance, hands the result to describeFailure, which writes the pictures.
 */
#include "tests/integration/OracleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "glcaps/GlHeaders.h"
#include "host/preview/PngWriter.h"
#include "tests/integration/MesaHost.h"

namespace itest {

// The fourth position component is 0, which makes GL treat x, y, z as a direction towards the
// light. Ambient, specular and spot values keep the defaults of Light.
Light directional(float x, float y, float z, float r, float g, float b) {
    Light l;
    l.on = true;
    const float p[4] = {x, y, z, 0};
    std::copy(p, p + 4, l.position);
    const float d[3] = {r, g, b};
    std::copy(d, d + 3, l.diffuse);
    return l;
}

// GL divides the position by w, so (2.4, 2, -3) with w = 2 is the same point as (1.2, 1, -1.5)
// with w = 1. A w of 0 would give a directional light again.
Light positional(float x, float y, float z, float w, float r, float g, float b) {
    Light l = directional(x, y, z, r, g, b);
    l.position[3] = w;
    return l;
}

// The cutoff is the half-angle of the cone in degrees. GL accepts 0 to 90, or 180 for no cone, and
// raises an error for other values.
Light spot(Light l, float dx, float dy, float dz, float cutoff) {
    const float d[3] = {dx, dy, dz};
    std::copy(d, d + 3, l.spotDirection);
    l.spotCutoff = cutoff;
    return l;
}

Light withAmbient(Light l, float r, float g, float b) {
    const float a[3] = {r, g, b};
    std::copy(a, a + 3, l.ambient);
    return l;
}

Light withSpecular(Light l, float r, float g, float b) {
    const float s[3] = {r, g, b};
    std::copy(s, s + 3, l.specular);
    return l;
}

Light switchedOff(Light l) {
    l.on = false;
    return l;
}

void applyLights(const float modelAmbient[3], const Light lights[3], bool twoSided,
                 bool localViewer) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL transforms a light's position and spot direction by the modelview matrix current at the
    // glLightfv call. The identity keeps them in eye space whatever the caller had loaded; the pop
    // below restores that matrix.
    glLoadIdentity();
    const float ambient4[4] = {modelAmbient[0], modelAmbient[1], modelAmbient[2], 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient4);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? GL_TRUE : GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer ? GL_TRUE : GL_FALSE);
    for (int i = 0; i < 3; ++i) {
        const Light& l = lights[i];
        const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
        const float diffuse[4] = {l.diffuse[0], l.diffuse[1], l.diffuse[2], 1};
        const float ambient[4] = {l.ambient[0], l.ambient[1], l.ambient[2], 1};
        const float specular[4] = {l.specular[0], l.specular[1], l.specular[2], 1};
        glLightfv(id, GL_POSITION, l.position);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_AMBIENT, ambient);
        glLightfv(id, GL_SPECULAR, specular);
        glLightfv(id, GL_SPOT_DIRECTION, l.spotDirection);
        glLightf(id, GL_SPOT_CUTOFF, l.spotCutoff);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        // Both branches are needed: a light enabled for an earlier case would otherwise stay on in
        // the same context.
        if (l.on) {
            glEnable(id);
        } else {
            glDisable(id);
        }
    }
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void applyFixedFunctionMaterial(const FixedFunctionMaterial& m) {
    const float ambient[4] = {m.ambient[0], m.ambient[1], m.ambient[2], 1};
    const float diffuse[4] = {m.diffuse[0], m.diffuse[1], m.diffuse[2], 1};
    const float emission[4] = {m.emission[0], m.emission[1], m.emission[2], 1};
    const float specular[4] = {m.specular[0], m.specular[1], m.specular[2], 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
    // With colour material enabled, the current colour would replace material values set above.
    glDisable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    // Texture enables belong to the active unit, so each unit is selected in turn, and unit 0 is
    // made active again afterwards.
    for (int unit = 0; unit < 4; ++unit) {
        gl().activeTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
    }
    gl().activeTexture(GL_TEXTURE0);
}

// Walks b's width and height, so a must be at least as large. Alpha is ignored. For a = (10, 200,
// 30) and b = (12, 190, 30) the pixel's difference is 10, the largest of 2, 10 and 0.
Comparison compare(const image::Rgba8Image& a, const image::Rgba8Image& b, int tolerance) {
    Comparison r;
    double sum = 0.0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const uint8_t* pa = a.at(x, y);
            const uint8_t* pb = b.at(x, y);
            int d = 0;
            for (int ch = 0; ch < 3; ++ch) {
                d = std::max(d, std::abs(pa[ch] - pb[ch]));
            }
            r.litPixels += std::max({pb[0], pb[1], pb[2]}) > 16 ? 1 : 0;
            // Pixels black in both pictures are left out, so that empty background does not pull
            // the mean down.
            if (std::max({pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]}) > 0) {
                ++r.coveredPixels;
                sum += d;
            }
            r.overTolerance += d > tolerance ? 1 : 0;
            // The strict comparison keeps the first of equally bad pixels in row order; identical
            // pictures leave the position at (0, 0).
            if (d > r.worst) {
                r.worst = d;
                r.worstX = x;
                r.worstY = y;
            }
        }
    }
    r.meanOverCovered = r.coveredPixels > 0 ? sum / r.coveredPixels : 0.0;
    return r;
}

namespace {

std::string rgb(const image::Rgba8Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

}  // namespace

// Both pictures must have the same size, since their bytes are paired by index. A PNG that cannot
// be written is only marked in the text, but a folder that cannot be created throws.
std::string describeFailure(const std::string& name, const Comparison& r, int tolerance,
                            const image::Rgba8Image& a, const char* aLabel,
                            const image::Rgba8Image& b, const char* bLabel) {
    const std::filesystem::path dir = TQS_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    image::Rgba8Image diff(b.width, b.height);
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        const int d = std::abs(a.pixels[i] - b.pixels[i]);
        // Every fourth byte is alpha and is set opaque, since equal alphas would otherwise give a
        // transparent picture. A difference of 3 shows as 24; from 32 upwards it is capped at 255.
        diff.pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(std::min(255, d * 8));
    }
    std::ostringstream text;
    text << r.overTolerance << " pixels differ by more than " << tolerance << " levels; worst "
         << r.worst << " at (" << r.worstX << ", " << r.worstY << "): " << aLabel << " "
         << rgb(a, r.worstX, r.worstY) << " " << bLabel << " " << rgb(b, r.worstX, r.worstY)
         << "; pictures:";
    const std::pair<const char*, const image::Rgba8Image*> pictures[] = {
        {aLabel, &a}, {bLabel, &b}, {"difference-x8", &diff}};
    for (const auto& p : pictures) {
        // The labels become part of the file names, so they must differ from each other or one
        // picture overwrites another.
        const std::string path = (dir / (name + "." + p.first + ".png")).string();
        text << "\n  " << path << (preview::writePng(path, *p.second) ? "" : " (not written)");
    }
    return text.str();
}

Comparison expectAgreement(const std::string& name, const image::Rgba8Image& a, const char* aLabel,
                           const image::Rgba8Image& b, const char* bLabel, int tolerance) {
    const Comparison r = compare(a, b, tolerance);
    // Does not stop the test, so the tolerance is still checked. The division is in integers: a
    // 100 by 100 picture needs at least 1001 lit pixels.
    EXPECT_GT(r.litPixels, b.width * b.height / 10) << name << ": too little of the picture is lit";
    if (r.overTolerance > 0) {
        ADD_FAILURE() << describeFailure(name, r, tolerance, a, aLabel, b, bLabel);
    }
    return r;
}

}  // namespace itest
