// The emulated devices: camera IP cards and controllers with their network
// values, camera tables and per-device faults, generated or read from a
// fleet file.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace devsim {

constexpr int kTableRows = 112;
constexpr int kMaxCameras = 1000;
constexpr int kMaxControllers = 100;

// Faults a device shows on purpose.
struct Faults {
    int delayMs = 0;         // every answer leaves this much later
    int dropPercent = 0;     // chance (0 to 100) that a request goes unanswered
    bool refuse = false;     // every setting request is refused (NAK)
    bool silent = false;     // setting requests are taken in but neither answered nor carried out
    bool malformed = false;  // answers break a protocol rule (see README)
    bool duplicate = false;  // every answer is sent twice
    // A forging host speaks for the device (see README): it acknowledges
    // every setting for it at once and then re-announces what it was sent.
    bool forged = false;
};

struct TableRow {
    std::string mac;
    std::string ip;
    std::string name;
};

// What the forging host of a forged=yes device was sent, and re-announces.
struct Forgery {
    bool networkSet = false;  // a network setting was acknowledged: its values are replied
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string name;
    bool tableSet = false;  // a camera table setting was acknowledged: its rows are paged
    std::array<TableRow, kTableRows> table{};
};

struct Device {
    bool controller = false;
    std::string model;    // "IPCARD", "CONTROLLER" or "ST-HUB80"
    std::string mac;
    std::string name;
    std::string ip;
    std::string mask;
    std::string gateway;  // reported only when the version requires it
    std::string version;
    bool writable = true;  // "WRITE:on"
    Faults faults;
    std::array<TableRow, kTableRows> table{};  // controllers only; row n-1 = camera n
    Forgery forgery;  // forged=yes only
};

struct Fleet {
    std::vector<Device> devices;  // cameras first, then controllers, as given
    int Count(bool controllers) const;
};

// The default fleet layout for the given counts (see README.md): MAC
// addresses 02-4B-56-00-HH-LL for cameras and 02-4B-56-01-HH-LL for
// controllers, names CAM001.., CTL01.., alternating controller models,
// software versions on both sides of the gateway rule, the fourth controller
// read only; every controller's table lists the first 112 cameras.
Fleet GenerateFleet(int cameras, int controllers);

// Reads a fleet file. On failure returns false with a message naming the
// line ("<source>:<line>: ...").
bool ReadFleet(std::istream& in, const std::string& source, Fleet& fleet, std::string& error);

// Text of the fleet file format, for --help.
const char* FleetFormatHelp();

}  // namespace devsim
