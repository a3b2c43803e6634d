// host-example MODULE DATA_DIR [PICTURE.ppm]
//
// The smallest host of the plug-in: loads MODULE (tqs_PlasticMT11040u.dll or
// libtqs_PlasticMT11040u.so) at run time, makes an OpenGL context (Windows:
// a hidden window with WGL; Linux: EGL without a display), creates the object
// of each mode, stores its texture service (which reads the shipped DDS
// maps, DdsReader.h), turns material lighting and specular on, initializes
// it on DATA_DIR and draws one frame: a square in the material's colour,
// lit by a point light whose highlight falls on it. It prints what each step
// answered and writes the GLSL frame to PICTURE.ppm when given.
//
// Exit status 0 when both objects were created and the GLSL frame shows the
// material; 1 otherwise; 2 on a usage error. The Cg frame is reported only:
// what it shows depends on the Cg runtime the system provides.
#if defined(_WIN32)
#include <windows.h>
#else
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#endif
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <tqs_PlasticMT11040u/Factory.h>
#include <tqs_PlasticMT11040u/ShaderObject.h>
#include <tqs_PlasticMT11040u/TextureService.h>

#include "DdsReader.h"

namespace {

constexpr int kSize = 128;
constexpr uint32_t kModeCg = 0;
constexpr uint32_t kModeGlsl = 1;
// GL 1.3 names that opengl32.dll does not export.
constexpr GLenum kTextureCubeMap = 0x8513;
constexpr GLenum kCubeMapPositiveX = 0x8515;
constexpr GLenum kTexture1 = 0x84C1;
constexpr GLenum kTextureMaxLevel = 0x813D;  // GL 1.2
// The part's colour, packed 0x00BBGGRR: an orange red (224, 80, 32).
constexpr uint32_t kPartColor = 0x002050E0;
using MultiTexCoord4f = void(APIENTRY*)(GLenum unit, GLfloat s, GLfloat t, GLfloat r, GLfloat q);

// --- the platform part: module, context, entry points -------------------------------
#if defined(_WIN32)
using GenericProc = void (*)();

void* loadModule(const char* path) {
    return reinterpret_cast<void*>(LoadLibraryA(path));
}
void* findFunction(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
GenericProc glProc(const char* name) {
    return reinterpret_cast<GenericProc>(wglGetProcAddress(name));
}

// A window that is never shown; the frame is drawn in its back buffer and
// read from there before any swap.
bool makeContext(std::string& error) {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "tqsHostExample";
    if (RegisterClassA(&wc) == 0) {
        error = "RegisterClass";
        return false;
    }
    HWND window = CreateWindowExA(0, wc.lpszClassName, "host-example", WS_POPUP, 0, 0, kSize, kSize,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    HDC dc = window != nullptr ? GetDC(window) : nullptr;
    if (dc == nullptr) {
        error = "CreateWindowEx";
        return false;
    }
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0 || !SetPixelFormat(dc, format, &pfd)) {
        error = "ChoosePixelFormat/SetPixelFormat";
        return false;
    }
    HGLRC context = wglCreateContext(dc);
    if (context == nullptr || !wglMakeCurrent(dc, context)) {
        error = "wglCreateContext/wglMakeCurrent";
        return false;
    }
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    return true;
}
#else
using GenericProc = void (*)();

void* loadModule(const char* path) {
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::printf("dlopen: %s\n", dlerror());
    }
    return module;
}
void* findFunction(void* module, const char* name) {
    return dlsym(module, name);
}
GenericProc glProc(const char* name) {
    return eglGetProcAddress(name);
}

// Desktop OpenGL (a compatibility context: the material reads the
// fixed-function lights and matrices) on a pbuffer. Mesa's surfaceless
// platform needs no display server; elsewhere the default display.
bool makeContext(std::string& error) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display =
        getPlatformDisplay != nullptr
            ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
            : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        error = "eglGetDisplay/eglInitialize/eglBindAPI";
        return false;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        error = "eglChooseConfig: no pbuffer config with desktop OpenGL";
        return false;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, kSize, EGL_HEIGHT, kSize, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        error = "eglCreatePbufferSurface/eglCreateContext/eglMakeCurrent";
        return false;
    }
    return true;
}
#endif

// --- the host's texture service -------------------------------------------------------
// Reads the map the library names (its full path below DATA_DIR/textures),
// looking the name up with case ignored, and hands it to OpenGL with every
// mip level the file holds: the library samples the 2D maps with mipmaps.
class ExampleTextures final : public TextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t, uint32_t* target) override {
        return load(path, false, target);
    }

    uint32_t loadTextureCube(const char* path, uint32_t, uint32_t* target) override {
        return load(path, true, target);
    }

  private:
    static uint32_t load(const char* path, bool cube, uint32_t* target) {
        const std::string file = example::findIgnoringCase(path);
        std::vector<uint8_t> bytes;
        example::DdsMap map;
        std::string error;
        if (file.empty()) {
            error = "no such file";
        } else if (!example::readFile(file, bytes)) {
            error = "cannot be read";
        } else if (example::parseDds(bytes, map, error) && map.cube != cube) {
            error = cube ? "not a cube map" : "a cube map";
        }
        if (!error.empty()) {
            // The library may ask for another file next (a .bmp, a second
            // name): a refusal is an answer, not the end.
            std::printf("  texture service: %s map %s: not loaded (%s)\n", cube ? "cube" : "2D",
                        path, error.c_str());
            return 0;
        }
        const GLenum bindTarget = cube ? kTextureCubeMap : GL_TEXTURE_2D;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(bindTarget, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (size_t face = 0; face < map.faces.size(); ++face) {
            const GLenum faceTarget =
                cube ? kCubeMapPositiveX + static_cast<GLenum>(face) : GL_TEXTURE_2D;
            const std::vector<example::DdsLevel>& chain = map.faces[face];
            for (size_t level = 0; level < chain.size(); ++level) {
                glTexImage2D(faceTarget, static_cast<GLint>(level), GL_RGBA8, chain[level].width,
                             chain[level].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             chain[level].rgba.data());
            }
        }
        // A file with fewer levels than a full chain is still complete.
        glTexParameteri(bindTarget, kTextureMaxLevel, static_cast<GLint>(map.faces[0].size()) - 1);
        std::printf("  texture service: %s map %s: %dx%d, %d levels\n", cube ? "cube" : "2D",
                    file.c_str(), map.faces[0][0].width, map.faces[0][0].height,
                    static_cast<int>(map.faces[0].size()));
        // Left bound, as the library expects: it sets filtering and wrapping
        // on this binding next.
        *target = bindTarget;
        return texture;
    }
};

// --- one frame --------------------------------------------------------------------------
// The host's part of a frame: matrices and lights as it keeps them, then
// begin, the geometry, end.
bool drawFrame(ShaderObject& object, MultiTexCoord4f multiTexCoord4f) {
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.5, 0.5, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A point light just in front of the upper left of the square.
    const GLfloat lightPosition[] = {-0.8f, 0.8f, -2.2f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glTranslatef(0.0f, 0.0f, -3.0f);
    GLfloat view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);

    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kBox[6] = {-1, -1, -1, 1, 1, 1};
    // Only elements 2, 6 and 10 of the view matrix are read (the eye
    // direction); the identity and the box are not read at all.
    const bool began = object.begin(kPartColor, kIdentity, view, 0, true, kBox, 0);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        glNormal3f(0.0f, 0.0f, 1.0f);
        glTexCoord2f((c[0] + 1) * 2, (c[1] + 1) * 2);
        // The tangent along increasing s, handedness in w.
        multiTexCoord4f(kTexture1, 1.0f, 0.0f, 0.0f, 1.0f);
        glVertex3f(c[0], c[1], 0.0f);
    }
    glEnd();
    const bool ended = object.end();
    std::printf("  begin: %s, end: %s\n", began ? "true" : "false", ended ? "true" : "false");
    return began && ended;
}

// Pixels of the frame that differ from the black backdrop.
int drawnPixels(const std::vector<uint8_t>& rgb) {
    int drawn = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        drawn += (rgb[i] | rgb[i + 1] | rgb[i + 2]) > 8 ? 1 : 0;
    }
    return drawn;
}

bool writePpm(const char* file, const std::vector<uint8_t>& rgb) {
    FILE* out = std::fopen(file, "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", kSize, kSize);
    // OpenGL's rows go bottom-up, the picture's top-down.
    for (int y = kSize - 1; y >= 0; --y) {
        std::fwrite(&rgb[static_cast<size_t>(y) * kSize * 3], 1, kSize * 3, out);
    }
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::printf("usage: %s MODULE DATA_DIR [PICTURE.ppm]\n", argv[0]);
        return 2;
    }
    void* module = loadModule(argv[1]);
    auto* createShaderObject = reinterpret_cast<CreateShaderObjectFunction*>(
        module != nullptr ? findFunction(module, "createShaderObject") : nullptr);
    if (createShaderObject == nullptr) {
        std::printf("FAILED: no createShaderObject in %s\n", argv[1]);
        return 1;
    }
    // Every object is created and used with a context current.
    std::string error;
    if (!makeContext(error)) {
        std::printf("FAILED: no OpenGL context: %s\n", error.c_str());
        return 1;
    }
    auto multiTexCoord4f = reinterpret_cast<MultiTexCoord4f>(glProc("glMultiTexCoord4fARB"));
    if (multiTexCoord4f == nullptr) {
        std::printf("FAILED: no glMultiTexCoord4fARB\n");
        return 1;
    }
    // Objects are never freed: the interface has no operation for it, and
    // each one lives until the module is unloaded. The service they call
    // lives as long.
    static ExampleTextures textures;

    bool glslShown = false;
    bool bothCreated = true;
    for (const uint32_t mode : {kModeCg, kModeGlsl}) {
        ShaderObject* object = createShaderObject(0, mode);
        std::printf("mode %u (%s): %s\n", mode, mode == kModeCg ? "Cg" : "GLSL",
                    object != nullptr ? object->shaderName : "not created");
        if (object == nullptr) {
            bothCreated = false;
            continue;
        }
        object->textureService = &textures;
        // The part's colour and the highlight come through only with the
        // material's own lighting and specular (otherwise the colour is
        // ignored: ignoresColor answers true).
        object->setUseMaterialLighting(1);
        object->setUseMaterialSpecular(1);
        const bool supported = object->isSupported();
        const bool initialized = supported && object->initialize(argv[2]);
        std::printf("  isSupported: %s, initialize: %s\n", supported ? "true" : "false",
                    initialized ? "true" : "false");
        if (!initialized) {
            continue;
        }
        const bool drawn = drawFrame(*object, multiTexCoord4f);
        std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        const int pixels = drawnPixels(rgb);
        std::printf("  frame: %d of %d pixels drawn\n", pixels, kSize * kSize);
        if (mode == kModeGlsl) {
            glslShown = drawn && pixels > kSize * kSize / 10;
            if (argc == 4 && !writePpm(argv[3], rgb)) {
                std::printf("FAILED: cannot write %s\n", argv[3]);
                return 1;
            }
        }
    }
    if (!bothCreated || !glslShown) {
        std::printf("FAILED: %s\n",
                    bothCreated ? "the GLSL frame shows no material" : "an object was not created");
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
