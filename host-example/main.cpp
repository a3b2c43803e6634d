// host-example MODULE DATA_DIR [PICTURE.ppm]
//
// The smallest host of the plug-in: loads MODULE (tqs_PlasticMT11040u.dll or
// libtqs_PlasticMT11040u.so) at run time, makes an OpenGL context (Windows:
// a hidden window with WGL; Linux: EGL without a display), creates the object
// of each mode, stores its texture service, initializes it on DATA_DIR and
// draws one frame: a textured, lit square. It prints what each step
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

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <tqs_PlasticMT11040u/Factory.h>
#include <tqs_PlasticMT11040u/ShaderObject.h>
#include <tqs_PlasticMT11040u/TextureService.h>

namespace {

constexpr int kSize = 128;
constexpr uint32_t kModeCg = 0;
constexpr uint32_t kModeGlsl = 1;
// GL 1.3 names that opengl32.dll does not export.
constexpr GLenum kTextureCubeMap = 0x8513;
constexpr GLenum kCubeMapPositiveX = 0x8515;
constexpr GLenum kTexture1 = 0x84C1;
constexpr GLenum kGenerateMipmap = 0x8191;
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
// A real host decodes the file at `path`; this one makes a stand-in image per
// kind of map so that the example needs no image decoder: a flat normal map,
// and a checkerboard for every other map.
class ExampleTextures final : public TextureService {
  public:
    uint32_t loadTexture2D(const char* path, uint32_t, uint32_t* target) override {
        std::printf("  texture service: 2D map %s\n", path);
        std::string name(path);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const bool normalMap = name.find("normalmap") != std::string::npos;
        std::vector<uint8_t> pixels(kMapSize * kMapSize * 4);
        for (int y = 0; y < kMapSize; ++y) {
            for (int x = 0; x < kMapSize; ++x) {
                uint8_t* p = &pixels[(y * kMapSize + x) * 4];
                const uint8_t level = ((x / 8 + y / 8) % 2) != 0 ? 230 : 90;
                p[0] = normalMap ? 128 : level;
                p[1] = normalMap ? 128 : level;
                p[2] = normalMap ? 255 : level;
                p[3] = 255;
            }
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The material samples its 2D maps with mipmaps.
        glTexParameteri(GL_TEXTURE_2D, kGenerateMipmap, GL_TRUE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kMapSize, kMapSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        *target = GL_TEXTURE_2D;
        return texture;
    }

    uint32_t loadTextureCube(const char* path, uint32_t, uint32_t* target) override {
        std::printf("  texture service: cube map %s\n", path);
        const std::vector<uint8_t> grey(4 * 4 * 4, 150);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(kTextureCubeMap, texture);
        glTexParameteri(kTextureCubeMap, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        for (GLenum face = 0; face < 6; ++face) {
            glTexImage2D(kCubeMapPositiveX + face, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         grey.data());
        }
        *target = kTextureCubeMap;
        return texture;
    }

  private:
    static constexpr int kMapSize = 64;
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
    const GLfloat specular[] = {0.4f, 0.4f, 0.4f, 1.0f};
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
    const uint32_t color = 0x00C08040;  // 0x00BBGGRR
    const bool began = object.begin(color, kIdentity, view, 0, true, kBox, 0);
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
    // The service lives as long as the objects, which the host never frees.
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
