// The camera table of a named controller, as the table commands read and
// compare it.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

// Reads the controller's camera table with a countdown (see TableListen);
// how the command ends when it is not whole (as ReadAllTables, NoAnswer for
// a table that did not arrive).
CommandOutcome ReadTableOf(CCtlStation& station, const DeviceRecord& controller, std::chrono::milliseconds limit,
                TableListen listen, std::vector<CameraTableEntry>& table, Io& io);

// The camera tables of every controller given (every one that answered, not
// only the first five) in one pass, with a countdown, listening the whole
// of `limit` (unless told otherwise); each reason the read is not whole (a table that did not
// arrive, a controller that sent two different pages for one page) is
// written on err ("korvoctl COMMAND: ..."). The tables by MAC address as the
// controllers give it, only when the read is whole (with notRead: also the
// whole tables of a read that is not, and notRead the MAC addresses of the
// controllers whose table did not arrive or came twice). How the read ended:
// Done whole, `notArrived` a table did not arrive, Network the requests could
// not be sent, NotVerified two different pages, or Interrupted.
CommandOutcome ReadAllTables(CCtlStation& station, const std::vector<DeviceRecord>& controllers, std::chrono::milliseconds limit,
                  std::map<std::string, std::vector<CameraTableEntry>>& tables, const char* command, Io& io,
                  CommandOutcome notArrived = CommandOutcome::Network, std::vector<std::string>* notRead = nullptr,
                  TableListen listen = TableListen::WholeWindow);

// "NAME MAC" of the controller with this MAC address among those given, as shown.
std::string ControllerLabel(const std::vector<DeviceRecord>& controllers, const std::string& mac);

// The row of the table at a table index (an empty row when the table has none).
CameraTableCsvRow RowAt(const std::vector<CameraTableEntry>& table, int tableIndex, TableLayout layout);

// The table indexes whose row (name, MAC address, IP address) differs
// between two tables of the layout.
std::vector<int> DifferingRows(const std::vector<CameraTableEntry>& a, const std::vector<CameraTableEntry>& b,
                               TableLayout layout);

// Opens the station, discovers, finds the controller the user named
// (positional argument 1) and reads its camera table. How the command ends
// when a step fails.
CommandOutcome ReadNamedControllerTable(CCtlStation& station, const Options& options, std::chrono::milliseconds listen,
                             DeviceRecord& controller, std::vector<CameraTableEntry>& table, Io& io);

}  // namespace korvo::ctl
