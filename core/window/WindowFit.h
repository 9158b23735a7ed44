// The main window's size on the screen it opens on. The window is laid out
// for 1024 x 720 pixels, its minimum. Where the screen's work area (the
// screen less the taskbar) cannot hold that with the window's frame (a
// 1366 x 768 screen, or 1920 x 1080 at 150 % scaling: about 1280 x 640
// logical pixels), the minimum and the first size shrink to what it holds,
// so that no button and no status bar lies under the taskbar; the grids then
// shrink and scroll. Never below kSmallestWindowWidth x kSmallestWindowHeight,
// where every control still has its place.
// Tested in: tests/core/window/test_window_fit.cpp, and with the window's
// controls in tests/ui/mainwindow/test_mainwindow.cpp (smallScreensShowEveryControl).
#pragma once

namespace korvo {

inline constexpr int kDesignWindowWidth = 1024;
inline constexpr int kDesignWindowHeight = 720;
inline constexpr int kSmallestWindowWidth = 800;
inline constexpr int kSmallestWindowHeight = 480;

// The frame a window system draws around the window: title bar and borders.
struct WindowFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Before the window is shown its frame is not known; Windows 10 and 11 draw
// about this much at 100 % (in logical pixels at every scaling).
inline constexpr WindowFrame kAssumedWindowFrame{8, 31, 8, 8};

struct WindowFit {
    int minimumWidth = kDesignWindowWidth;
    int minimumHeight = kDesignWindowHeight;
    int width = kDesignWindowWidth;    // the first size: the minimum
    int height = kDesignWindowHeight;
};

// The fit for a work area of that size (logical pixels) and that frame. A
// work area of 0 or less in either direction (not known) keeps the design.
WindowFit FitWindowToWorkArea(int workWidth, int workHeight, const WindowFrame& frame);

}  // namespace korvo
