// The site check: the devices that answered one discovery, every
// controller's camera table and the PC's network cards, cross-checked as
// one site. Each finding has a kind (its fixed name is used in JSON), a
// severity, the devices and table position it concerns, a sentence in the
// operator's language and, where there is one, its fix. Rules only: the
// window tool and korvoctl read the devices and tables and show the result.
//
// Sharing a camera between controllers is normal and no finding. Where two
// kinds would explain one fault (a table row's camera did not answer and
// one camera that answered is in no table; or another camera answered at
// the row's address), it is said once, as a replaced camera, with the
// replacement as its fix.
// Tested in: tests/core/site/test_site_check.cpp.
#pragma once

#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "platform/net/NetworkCards.h"
#include "texts/StringTable.h"

namespace korvo {

enum class FindingKind {
    AddressConflict,       // two devices, or a device and the PC, share an address
    TableCameraMissing,    // a table row's MAC did not answer
    TableAddressStale,     // the row's MAC answered, at another address
    TableAddressTaken,     // the row's address answered with another MAC
    TableDuplicate,        // one MAC in two rows of one table
    CameraUnassigned,      // a camera in no controller's table
    CameraOtherSubnet,     // a row's address outside its controller's subnet
    GatewayOutsideSubnet,  // a device's gateway outside its own subnet
    OutsidePcSubnets,      // a device on no subnet of the PC's cards
    NameDiffers,           // a row's name differs from the camera's own
    AnsweredTwice,         // two different answers for one MAC
    SoftwareMix,           // cameras of one model on different versions
    CameraReplaced,        // a missing camera and its likely replacement
};

enum class FindingSeverity { Error, Warning, Note };

// "address-conflict", "table-camera-missing", ...; "camera-replaced".
const char* FindingKindName(FindingKind kind);
// "error", "warning", "note".
const char* FindingSeverityName(FindingSeverity severity);
FindingSeverity SeverityOf(FindingKind kind);

// One controller's table as read for the check (rows in table order).
struct SiteTable {
    std::string controllerMac;
    std::vector<CameraTableEntry> rows;
};

struct SiteInput {
    std::vector<DeviceRecord> cameras;
    std::vector<DeviceRecord> controllers;
    std::vector<SiteTable> tables;              // the controllers whose table was read
    // The controllers whose table was asked for and did not arrive whole (or
    // came with two different pages): their MAC addresses.
    std::vector<std::string> tablesNotRead;
    std::vector<platform::NetworkCard> cards;   // the PC's cards; none: that rule is skipped
    std::vector<Address4> pcAddresses;          // every address of the PC
};

struct SiteFinding {
    FindingKind kind = FindingKind::AddressConflict;
    FindingSeverity severity = FindingSeverity::Error;
    std::vector<std::string> macs;  // the devices it concerns, as they answered
    std::string controller;         // the table's controller MAC, for table findings
    std::string position;           // "Group3-4", for table findings
    int cameraNumber = 0;           // 1 to 112 for table findings, else 0
    std::string text;               // the sentence in the language asked for, UTF-8 (device bytes as Latin-1)
    std::string fix;                // what mends it ("korvoctl replace OLD NEW", ...), in the language asked for, UTF-8; empty: none known
};

// The findings, errors first, then warnings, then notes; within one
// severity in the order the rules run (table findings in table order).
std::vector<SiteFinding> CheckSite(const SiteInput& site, UiLanguage language);

// True for no finding of severity error.
bool SiteHasNoError(const std::vector<SiteFinding>& findings);

}  // namespace korvo
