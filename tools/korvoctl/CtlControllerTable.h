// The camera table of a named controller, as the table commands read and
// compare it.
#pragma once

#include <chrono>
#include <map>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

// Reads the controller's camera table with a countdown; the exit code when
// it does not arrive.
int ReadTableOf(CCtlStation& station, const DeviceRecord& controller, std::chrono::milliseconds limit,
                std::vector<CameraTableEntry>& table, Io& io);

// The camera tables of every controller that has one (the first five) in
// one pass, with a countdown; each controller's table that did not arrive
// is named on err ("korvoctl COMMAND: ..."). The exit code: 0 when all
// arrived.
int ReadAllTables(CCtlStation& station, const std::vector<DeviceRecord>& controllers, std::chrono::milliseconds listen,
                  std::map<int, std::vector<CameraTableEntry>>& tables, const char* command, Io& io);

// The row of the table at a table index (an empty row when the table has none).
CameraTableCsvRow RowAt(const std::vector<CameraTableEntry>& table, int tableIndex, TableLayout layout);

// The table indexes whose row (name, MAC address, IP address) differs
// between two tables of the layout.
std::vector<int> DifferingRows(const std::vector<CameraTableEntry>& a, const std::vector<CameraTableEntry>& b,
                               TableLayout layout);

// Opens the station, discovers, finds the controller the user named
// (positional argument 1) and reads its camera table. The exit code when a
// step fails.
int ReadNamedControllerTable(CCtlStation& station, const Options& options, std::chrono::milliseconds listen,
                             DeviceRecord& controller, std::vector<CameraTableEntry>& table, Io& io);

}  // namespace korvo::ctl
