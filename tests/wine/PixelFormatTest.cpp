// The window system the library will see: a real window whose pixel format
// draws with OpenGL in a full (not generic) implementation, and independent
// rendering contexts for two windows.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "GlWindow.h"

namespace {

// The constructor must leave its own context current: nothing here calls makeCurrent before the
// two wgl checks.
TEST(PixelFormat, WindowFormatDrawsWithFullOpenGl) {
    GlWindow window(64, 64, "pixel format");
    ASSERT_EQ(window.failure(), "");
    EXPECT_EQ(wglGetCurrentContext(), window.renderingContext());
    EXPECT_EQ(wglGetCurrentDC(), window.deviceContext());

    PIXELFORMATDESCRIPTOR pfd;
    ASSERT_TRUE(describeCurrentPixelFormat(window.deviceContext(), &pfd));
    EXPECT_TRUE(pfd.dwFlags & PFD_DRAW_TO_WINDOW) << std::hex << pfd.dwFlags;
    EXPECT_TRUE(pfd.dwFlags & PFD_SUPPORT_OPENGL) << std::hex << pfd.dwFlags;
    // Windows sets this flag on formats served by the generic GDI implementation, so it has to be
    // clear.
    EXPECT_FALSE(pfd.dwFlags & PFD_GENERIC_FORMAT) << std::hex << pfd.dwFlags;
    EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
    EXPECT_GE(pfd.cColorBits, 24);
}

TEST(PixelFormat, OpenGlOffersTheGlslExtensions) {
    GlWindow window(64, 64, "extensions");
    ASSERT_EQ(window.failure(), "");
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString returns null when no context is current, and strstr below must not be given
    // that.
    ASSERT_NE(extensions, nullptr);
    for (const char* name :
         {"GL_ARB_shader_objects", "GL_ARB_vertex_shader", "GL_ARB_fragment_shader",
          "GL_ARB_shading_language_100", "GL_ARB_multitexture"}) {
        EXPECT_NE(std::strstr(extensions, name), nullptr) << name;
    }
    // Starts at 0 so that a rejected query, which leaves the variable alone, fails the check
    // below.
    GLint units = 0;
    glGetIntegerv(0x84E2 /* GL_MAX_TEXTURE_UNITS */, &units);
    EXPECT_GE(units, 4);
}

struct Rgb {
    float r, g, b;
};

// Each window keeps what was drawn in it while the other one is current.
TEST(PixelFormat, TwoWindowsKeepSeparateContexts) {
    GlWindow first(32, 32, "first");
    GlWindow second(32, 32, "second");
    ASSERT_EQ(first.failure(), "");
    ASSERT_EQ(second.failure(), "");
    EXPECT_NE(first.renderingContext(), second.renderingContext());

    const GlWindow* windows[] = {&first, &second};
    const Rgb colors[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    // Both windows are cleared before either is read. In a single loop the red window would be
    // checked before the blue clear had a chance to overwrite it.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(windows[i]->makeCurrent());
        glClearColor(colors[i].r, colors[i].g, colors[i].b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(windows[i]->makeCurrent());
        std::vector<uint8_t> pixels = windows[i]->readBackBuffer();
        // Byte index of pixel (16, 16) in 32-pixel rows of four bytes: (16 * 32 + 16) * 4 = 2112.
        size_t center = (16 * 32 + 16) * 4;
        // Exact comparison works because the components are only 0 or 1, which become 0 or 255
        // without rounding.
        EXPECT_EQ(pixels[center + 0], colors[i].r * 255) << "window " << i;
        EXPECT_EQ(pixels[center + 1], colors[i].g * 255) << "window " << i;
        EXPECT_EQ(pixels[center + 2], colors[i].b * 255) << "window " << i;
    }
}

}  // namespace
