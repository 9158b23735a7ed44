// A device as the site file tests write and compare it: a MAC, a name and
// an address in 10.0.0.0/24 (gateway 10.0.0.1).
#pragma once

#include <string>

#include "model/DeviceRecord.h"
#include "model/DottedAddress.h"

namespace korvotest {

inline korvo::DeviceRecord SiteDevice(const std::string& mac, const std::string& name, const char* ip)
{
    korvo::DeviceRecord d;
    d.mac = mac;
    d.name = name;
    d.ip = korvo::AddressFromText(ip);
    d.mask = korvo::AddressFromText("255.255.255.0");
    d.gateway = korvo::AddressFromText("10.0.0.1");
    return d;
}

}  // namespace korvotest
