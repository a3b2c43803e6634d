// A real top-level window with its own WGL rendering context, as a host's
// viewer would create it. Under Wine this is an X11 window on Mesa.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class GlWindow {
  public:
    // shareWith: a context whose textures and programs this one shares, as a
    // viewer with several views shares them (wglShareLists).
    GlWindow(int width, int height, const char* title, HGLRC shareWith = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Empty when the window and its context are ready; otherwise which step
    // failed, with the Windows error code.
    const std::string& failure() const { return failure_; }
    bool makeCurrent() const;

    HWND window() const { return window_; }
    HDC deviceContext() const { return dc_; }
    HGLRC renderingContext() const { return rc_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The back buffer as rows of RGBA bytes, bottom row first.
    std::vector<uint8_t> readBackBuffer() const;

  private:
    int width_;
    int height_;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC rc_ = nullptr;
    std::string failure_;
};

// DescribePixelFormat of the device context's current format; false when it
// has none.
bool describeCurrentPixelFormat(HDC dc, PIXELFORMATDESCRIPTOR* out);
