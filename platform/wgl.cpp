// WGL and GDI implementation of the window-system seam (the Windows DLL).
#include <windows.h>

#include "platform/PixelFormatRule.h"
#include "platform/WindowSystem.h"

namespace platform {

ContextHandle currentContext() {
    return wglGetCurrentContext();
}

// Goes by the current context: with none current the result is null, and it is also null for the
// OpenGL 1.1 functions that opengl32.dll exports itself.
GenericProc getProcAddress(const char* name) {
    return reinterpret_cast<GenericProc>(wglGetProcAddress(name));
}

bool pixelFormatAcceptable() {
    HDC dc = wglGetCurrentDC();
    if (dc == nullptr) {
        return false;
    }
    int format = GetPixelFormat(dc);
    if (format == 0) {
        return false;
    }
    PIXELFORMATDESCRIPTOR pfd = {};
    // The return value is the highest format index on success, so only zero means failure.
    if (DescribePixelFormat(dc, format, sizeof(pfd), &pfd) == 0) {
        return false;
    }
    return pixelFormatFlagsAcceptable(pfd.dwFlags);
}

const char* windowSystemExtensions() {
    using GetExtensionsString = const char*(WINAPI*)(HDC);
    // This entry point is itself an extension, so it is looked up on each call and is null without
    // a current context.
    auto get = reinterpret_cast<GetExtensionsString>(
        reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
    HDC dc = wglGetCurrentDC();
    if (get == nullptr || dc == nullptr) {
        return "";
    }
    const char* text = get(dc);
    return text != nullptr ? text : "";
}

}  // namespace platform
