#pragma once

// What the screen shows of a window, read back from its device context: for the Windows test programs, the one
// built on JUCE and the plain VST3 host, which is not.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace test
{

/** The window's top-left `width` × `height` pixels as 0x00RRGGBB, top row first. */
inline std::vector<uint32_t> windowPixels (HWND window, int width, int height)
{
    std::vector<uint32_t> pixels ((size_t) (width * height));
    HDC screen = GetDC (window);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, width, height);
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits (memory, bitmap, 0, (UINT) height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, screen);
    return pixels;
}

} // namespace test
