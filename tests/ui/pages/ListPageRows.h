// Finding a device's row on a list page.
#pragma once

#include <string>

#include "ui/qt/pages/DeviceListPage.h"

namespace korvotest {

// The display row of the device with this MAC address, or -1.
inline int RowOfMac(const korvo::DeviceListPage& page, const std::string& mac)
{
    for (int row = 0; row < page.RowCount(); ++row) {
        if (page.CellText(row, korvo::DeviceListPage::Column::kColMac) == mac) {
            return row;
        }
    }
    return -1;
}

}  // namespace korvotest
