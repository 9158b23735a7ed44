// The Camera tab page (template 1100): the discovered camera IP cards.
#pragma once

#include "ui/qt/pages/DeviceListPage.h"

namespace korvo {

class CameraListPage : public DeviceListPage {
    Q_OBJECT

public:
    // The Camera page is the first window of the program: it selects the UI
    // language from the Language setting before it loads any text.
    CameraListPage(platform::MessageTarget* mainWindow, QWidget* parent);
};

}  // namespace korvo
