// Camera table entries made for tests.
#pragma once

#include "model/DeviceRecord.h"

namespace korvotest {

// An empty position at table index k.
inline korvo::CameraTableEntry EmptyAt(int k)
{
    korvo::CameraTableEntry e;
    e.tableIndex = k;
    return e;
}

}  // namespace korvotest
