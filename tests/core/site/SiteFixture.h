// A small sound site shared by the site tests: three cameras, one
// 112-entry controller whose table names them at Group1-1 to Group1-3 at
// their own addresses and names, the PC at 10.231.0.1/24.
#pragma once

#include <string>

#include "model/DottedAddress.h"
#include "site/SiteCheck.h"

namespace korvotest {

inline korvo::DeviceRecord SiteDevice(const std::string& name, const std::string& mac, const std::string& ip,
                                      const std::string& model = "IPCARD", const std::string& version = "2.10")
{
    korvo::DeviceRecord d;
    d.name = name;
    d.mac = mac;
    d.ip = korvo::AddressFromText(ip);
    d.mask = korvo::AddressFromText("255.255.255.0");
    d.gateway = korvo::AddressFromText("10.231.0.254");
    d.model = model;
    d.version = version;
    d.writable = 1;
    return d;
}

inline korvo::CameraTableEntry SiteRow(const korvo::DeviceRecord& camera)
{
    korvo::CameraTableEntry row;
    row.name = camera.name;
    row.mac = camera.mac;
    row.ip = camera.ip;
    row.flag = 1;
    return row;
}

inline korvo::SiteInput SoundSite()
{
    korvo::SiteInput site;
    site.cameras = {SiteDevice("CAM001", "02-4B-56-00-00-01", "10.231.0.11"),
                    SiteDevice("CAM002", "02-4B-56-00-00-02", "10.231.0.12"),
                    SiteDevice("CAM003", "02-4B-56-00-00-03", "10.231.0.13")};
    site.controllers = {SiteDevice("CTL01", "02-4B-56-01-00-01", "10.231.0.100", "CONTROLLER")};
    korvo::SiteTable table;
    table.controllerMac = "02-4B-56-01-00-01";
    table.rows.resize(korvo::kCameraTableRows);
    for (std::size_t i = 0; i < site.cameras.size(); ++i)
        table.rows[i] = SiteRow(site.cameras[i]);
    site.tables = {table};
    site.cards = {{"ktool", 0x0AE70001u, 24, 2}};
    site.pcAddresses = {korvo::AddressFromText("10.231.0.1")};
    return site;
}

}  // namespace korvotest
