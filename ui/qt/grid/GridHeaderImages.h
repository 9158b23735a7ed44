// The four 16 x 16 header images of the grid: the check-all box of the first
// column (empty or ticked) and the sort arrows of the other columns. Drawn
// here, on a transparent background.
#pragma once

#include <QPixmap>

namespace korvo {

enum class HeaderImage : int {
    None = -1,
    EmptyBox = 0,
    TickedBox = 1,
    UpArrow = 2,
    DownArrow = 3,
};

inline constexpr int kHeaderImageSize = 16;

// The image; a null pixmap for None.
QPixmap HeaderImagePixmap(HeaderImage image);

}  // namespace korvo
