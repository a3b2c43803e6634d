// The layer's two roads into GL: found as libGL.so.1 by a library that opens
// that name (as libCgGL does), and preloaded for the program's own calls;
// and what it answers of a driver that only EGL serves.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <GL/glx.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/legacy-gl/LayerSupport.h"

namespace lgt {
namespace {

// The GL and GLX names in libCgGL's string table: the names it looks up on
// the handle of libGL.so.1.
std::set<std::string> namesLibCgGlLooksUp() {
    std::ifstream file(LEGACY_GL_TEST_LIBCGGL, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    std::string run;
    for (char ch : bytes) {
        bool word =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (word) {
            run += ch;
            continue;
        }
        if (ch == '\0' && run.size() > 3 && run.compare(0, 2, "gl") == 0 && run[2] >= 'A' &&
            run[2] <= 'Z') {
            names.insert(run);
        }
        run.clear();
    }
    return names;
}

TEST(LegacyGlLayer, IsActiveInThisProcess) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const char* name :
         {"GL_NV_vertex_program", "GL_NV_vertex_program1_1", "GL_NV_register_combiners",
          "GL_NV_register_combiners2", "GL_NV_texture_shader"}) {
        EXPECT_NE((" " + extensions + " ").find(" " + std::string(name) + " "), std::string::npos)
            << name;
    }
}

TEST(LegacyGlLayer, EveryNameLibCgGlLooksUpResolvesThroughTheLayersHandle) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    const std::set<std::string> names = namesLibCgGlLooksUp();
    // Far fewer would mean the string table was not read (the runtime asks
    // for some 350 names).
    ASSERT_GT(names.size(), 300u);
    void* handle = dlopen("libGL.so.1", RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    ASSERT_NE(definingFile(dlsym(handle, "glGetString")).find("legacy-gl"), std::string::npos)
        << "libGL.so.1 is not the layer: LD_LIBRARY_PATH does not lead to it";
    for (const std::string& name : names) {
        EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name;
    }
    // What the layer itself must answer, whoever else exports the name.
    for (const char* own :
         {"glLoadProgramNV", "glBindProgramNV", "glProgramParameter4fvNV", "glGetTrackMatrixivNV",
          "glCombinerInputNV", "glCombinerOutputNV", "glFinalCombinerInputNV",
          "glCombinerParameteriNV", "glCombinerStageParameterfvNV", "glDisableIndexedEXT",
          "glGetString", "glEnable", "glDisable", "glGetIntegerv", "glTexEnvi",
          "glXGetCurrentContext", "glXGetCurrentDisplay", "glXQueryVersion"}) {
        ASSERT_TRUE(names.count(own) == 1) << own << " is not among libCgGL's names";
        EXPECT_NE(definingFile(dlsym(handle, own)).find("legacy-gl"), std::string::npos) << own;
    }
    dlclose(handle);
}

TEST(LegacyGlLayer, GetProcAddressAnswersNvNamesWithTheLayersFunctions) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    for (const char* name :
         {"glLoadProgramNV", "glCombinerInputNV", "glDrawRangeElements", "glGetTrackMatrixivNV"}) {
        void* fromEgl = reinterpret_cast<void*>(eglGetProcAddress(name));
        void* fromGlx =
            reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
        EXPECT_NE(definingFile(fromEgl).find("legacy-gl"), std::string::npos) << name;
        EXPECT_EQ(fromEgl, fromGlx) << name;
    }
    // A name the layer leaves alone comes from the driver.
    EXPECT_EQ(
        definingFile(reinterpret_cast<void*>(eglGetProcAddress("glUseProgram"))).find("legacy-gl"),
        std::string::npos);
}

// The Cg runtime switches a unit's texture off with glDisableIndexedEXT.
TEST(LegacyGlLayer, IndexedTextureEnablesActOnTheirUnit) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    auto enableIndexed = proc<PFNGLENABLEINDEXEDEXTPROC>("glEnableIndexedEXT");
    auto disableIndexed = proc<PFNGLDISABLEINDEXEDEXTPROC>("glDisableIndexedEXT");
    auto isEnabledIndexed = proc<PFNGLISENABLEDINDEXEDEXTPROC>("glIsEnabledIndexedEXT");
    auto activeTexture = proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    activeTexture(GL_TEXTURE0);
    enableIndexed(GL_TEXTURE_2D, 2);
    EXPECT_TRUE(isEnabledIndexed(GL_TEXTURE_2D, 2));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit 0 untouched";
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    activeTexture(GL_TEXTURE2);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    activeTexture(GL_TEXTURE0);
    disableIndexed(GL_TEXTURE_2D, 2);
    EXPECT_FALSE(isEnabledIndexed(GL_TEXTURE_2D, 2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(LegacyGlLayer, AnswersGlxWhileAnEglContextIsCurrent) {
    std::string why;
    ASSERT_TRUE(layerActive(why)) << why;
    ASSERT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    Display* display = glXGetCurrentDisplay();
    ASSERT_NE(display, nullptr);
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(glXQueryVersion(display, &major, &minor));
    EXPECT_EQ(major, 1);
    EXPECT_GE(minor, 3);
}

}  // namespace
}  // namespace lgt
