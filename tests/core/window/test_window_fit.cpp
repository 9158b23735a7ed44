// The main window's size on screens of every size: the design's 1024 x 720
// where the work area holds it with the frame, else what the work area holds.
#include <gtest/gtest.h>

#include "window/WindowFit.h"

namespace korvo {
namespace {

TEST(WindowFit, MinimumAndFirstSizeFitTheWorkArea)
{
    struct Case {
        const char* what;
        int workWidth, workHeight;
        WindowFrame frame;
        int width, height;  // minimum and first size alike
    };
    const WindowFrame windows = kAssumedWindowFrame;
    const Case cases[] = {
        {"full HD at 100 %", 1920, 1040, windows, 1024, 720},
        {"exactly enough", 1040, 759, windows, 1024, 720},
        {"one pixel too low", 1040, 758, windows, 1024, 719},
        {"1366 x 768 with a taskbar", 1366, 728, windows, 1024, 689},
        {"full HD at 150 %", 1280, 680, windows, 1024, 641},
        {"a 1280 x 600 work area", 1280, 600, windows, 1024, 561},
        {"narrow", 900, 1000, windows, 884, 720},
        {"no frame (offscreen)", 1280, 600, WindowFrame{}, 1024, 600},
        {"tiny: the smallest that shows every control", 640, 400, windows, 800, 480},
        {"unknown work area", 0, 0, windows, 1024, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = FitWindowToWorkArea(c.workWidth, c.workHeight, c.frame);
        EXPECT_EQ(fit.minimumWidth, c.width);
        EXPECT_EQ(fit.minimumHeight, c.height);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
    }
}

}  // namespace
}  // namespace korvo
