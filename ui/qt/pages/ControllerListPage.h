// The Controller tab page (template 1200): the discovered network
// controllers, otherwise as the Camera page.
#pragma once

#include "ui/qt/pages/DeviceListPage.h"

namespace korvo {

class ControllerListPage : public DeviceListPage {
    Q_OBJECT

public:
    ControllerListPage(platform::MessageTarget* mainWindow, QWidget* parent);
};

}  // namespace korvo
