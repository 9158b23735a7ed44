/*
 * Finds controllers, reads their camera tables and compares tables row by row for the table
 * commands. ReadNamedControllerTable is the full path for one controller: open and discover, match
 * the name or MAC address, then read through ReadTableOf, which can also be called alone for a
 * second read on the same station. ReadAllTables fetches several tables in one station call. RowAt
 * and DifferingRows work on tables already read and need no station. Both reading functions lend
 * the station a local listener and take it back before they return.
 */
#include "tools/korvoctl/CtlControllerTable.h"

#include <algorithm>
#include <string>

#include "model/CameraTableLayout.h"
#include "platform/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"
#include "validation/Validator.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// The controller named on the command line (MAC address or name, letter
// case ignored) among the first five found.
bool FindController(CCtlStation& station, const std::string& which, DeviceRecord& controller, std::ostream& err)
{
    const Validator judge;
    const auto controllers = station.Controllers();
    // Only A to Z are changed, whatever the locale: "CAM-1" and "cam-1" match, while other bytes,
    // such as those of UTF-8 letters, must be identical.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        return text;
    };
    // The search stops after the controllers that can have a table. If two share a name, the
    // earlier one is taken, so the MAC address is the sure way to pick the other.
    for (std::size_t i = 0; i < controllers.size() && i < kTableControllers; ++i) {
        if (judge.IsSameMacAddress(controllers[i].mac, which) == kJudgeSameMacAddress ||
            lower(controllers[i].name) == lower(which)) {
            controller = controllers[i];
            return true;
        }
    }
    err << "korvoctl table: no controller \"" << which << "\" answered";
    if (controllers.empty()) {
        err << "; no controller answered at all\n";
        return false;
    }
    err << "; these did:";
    // This list runs over all controllers found, beyond the range searched above. A sixth one (i =
    // 5) is therefore shown with a note on why naming it did not work.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        err << (i == 0 ? " " : ", ") << ShownText(controllers[i].name) << " " << ShownText(controllers[i].mac);
        if (i >= kTableControllers) {
            err << " (no camera table here: only the first five controllers have one)";
        }
    }
    err << "\n";
    return false;
}

}  // namespace


// Reads the controller's camera table with a countdown; the exit code when
// it does not arrive.
int ReadTableOf(CCtlStation& station, const DeviceRecord& controller, milliseconds limit,
                std::vector<CameraTableEntry>& table, Io& io)
{
    CProgressListener listener(io.progress);
    station.SetListener(&listener);
    io.progress.BeginWait("reading the camera table of " + ShownText(controller.name) + " " +
                          ShownText(controller.mac) + "\xE2\x80\xA6");
    const bool read = station.ReadTable(controller.index, limit, milliseconds(Timings().tableInquiryWait), table);
    io.progress.EndWait();
    station.SetListener(nullptr);
    // Tested before the result, so that a read stopped by the user is not reported as a table that
    // did not arrive.
    if (platform::Interrupted()) {
        return InterruptedExit(io, "table");
    }
    if (!read) {
        io.err << "korvoctl table: the camera table of " << ShownText(controller.mac) << " did not arrive\n";
        return kExitIncomplete;
    }
    return kExitOk;
}

// Reads the tables of all given controllers whose index lies in the table range; others are
// skipped without a message. The result is keyed by controller index, and on failure the tables
// that did arrive stay in the map.
int ReadAllTables(CCtlStation& station, const std::vector<DeviceRecord>& controllers, milliseconds listen,
                  std::map<int, std::vector<CameraTableEntry>>& tables, const char* command, Io& io)
{
    // Emptied first because the count test further down takes a missing key to mean that this read
    // did not bring the table.
    tables.clear();
    std::vector<int> slots;
    for (const DeviceRecord& controller : controllers) {
        if (controller.index >= 0 && controller.index < kTableControllers) {
            slots.push_back(controller.index);
        }
    }
    // With no controller in range nothing is requested, and the empty map counts as success.
    if (slots.empty()) {
        return kExitOk;
    }
    CProgressListener listener(io.progress);
    station.SetListener(&listener);
    io.progress.BeginWait("reading " + Plural(slots.size(), "camera table", "camera tables") + "\xE2\x80\xA6");
    const bool read = station.ReadTables(slots, milliseconds(Timings().tableInquiryResponse) + listen,
                                         milliseconds(Timings().tableInquiryWait), tables);
    io.progress.EndWait();
    station.SetListener(nullptr);
    if (platform::Interrupted()) {
        return InterruptedExit(io, command);
    }
    if (read) {
        return kExitOk;
    }
    // Names each controller whose table is missing, so with three asked and one absent only that
    // one is reported. The exit code is kExitNetwork here, where ReadTableOf gives
    // kExitIncomplete.
    for (const DeviceRecord& controller : controllers) {
        if (controller.index >= 0 && controller.index < kTableControllers && tables.count(controller.index) == 0) {
            io.err << "korvoctl " << command << ": the camera table of " << ShownText(controller.name) << " "
                   << ShownText(controller.mac) << " did not arrive\n";
        }
    }
    return kExitNetwork;
}

// Looks an entry up by its tableIndex, not by its place in the vector, so tables may be unsorted
// or have gaps. With entries 0 and 2 only, index 1 gives the row of an empty entry instead of an
// error.
CameraTableCsvRow RowAt(const std::vector<CameraTableEntry>& table, int tableIndex, TableLayout layout)
{
    for (const CameraTableEntry& entry : table) {
        if (entry.tableIndex == tableIndex) {
            return CameraTableRowFromEntry(entry, layout);
        }
    }
    CameraTableEntry empty;
    empty.tableIndex = tableIndex;
    return CameraTableRowFromEntry(empty, layout);
}

// The table indexes whose row (name, MAC address, IP address) differs
// between two tables of the layout.
std::vector<int> DifferingRows(const std::vector<CameraTableEntry>& a, const std::vector<CameraTableEntry>& b,
                               TableLayout layout)
{
    std::vector<int> differing;
    // Walks every index of the layout, so an entry present in just one table is compared with an
    // empty row. The result is in ascending order without duplicates, and the group is not
    // compared.
    for (int k = 0; k < TableSize(layout); ++k) {
        const CameraTableCsvRow ra = RowAt(a, k, layout);
        const CameraTableCsvRow rb = RowAt(b, k, layout);
        if (ra.name != rb.name || ra.mac != rb.mac || ra.ip != rb.ip) {
            differing.push_back(k);
        }
    }
    return differing;
}

// Opens the station, discovers, finds the controller the user named
// (positional argument 1) and reads its camera table. The exit code when a
// step fails.
int ReadNamedControllerTable(CCtlStation& station, const Options& options, milliseconds listen,
                             DeviceRecord& controller, std::vector<CameraTableEntry>& table, Io& io)
{
    if (!OpenAndDiscover(station, options, listen, "table", io)) {
        return kExitNetwork;
    }
    // Comes before the search, so that a discovery cut short does not end in the message that no
    // such controller answered.
    if (platform::Interrupted()) {
        return InterruptedExit(io, "table");
    }
    // Callers must have checked the number of positional arguments, as index 1 is read here
    // without a test.
    if (!FindController(station, options.positional[1], controller, io.err)) {
        return kExitNetwork;
    }
    // The time given with "--timeout" is added to the usual response time, so a longer discovery
    // wait also allows a slow controller more time for its table.
    return ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen, table, io);
}

}  // namespace korvo::ctl
