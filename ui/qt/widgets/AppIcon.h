// The application icon (resource 131): a camera lens on a blue tile, drawn
// at the usual icon sizes.
#pragma once

#include <QIcon>
#include <QImage>

namespace korvo {

inline constexpr int IDR_MAINFRAME = 131;

// The icon drawn at one size (square, transparent corners). Needs no
// application object; the desktop icons of the package come from it too.
QImage DrawAppIcon(int size);

// The icon, built once per process (UI thread).
const QIcon& AppIcon();

}  // namespace korvo
