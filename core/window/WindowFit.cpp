/*
 * Clamps the design size to the work area less the frame, width and height separately.
 */
#include "window/WindowFit.h"

#include <algorithm>

namespace korvo {

namespace {

int Fit(int design, int smallest, int available)
{
    // The outer max wins on tiny screens: a height of 400 less a 39-pixel frame leaves 361, raised
    // to 480.
    return std::max(smallest, std::min(design, available));
}

}  // namespace

WindowFit FitWindowToWorkArea(int workWidth, int workHeight, const WindowFrame& frame)
{
    WindowFit fit;
    if (workWidth <= 0 || workHeight <= 0)
        return fit;
    fit.minimumWidth = Fit(kDesignWindowWidth, kSmallestWindowWidth, workWidth - frame.left - frame.right);
    fit.minimumHeight = Fit(kDesignWindowHeight, kSmallestWindowHeight, workHeight - frame.top - frame.bottom);
    fit.width = fit.minimumWidth;
    fit.height = fit.minimumHeight;
    return fit;
}

}  // namespace korvo
