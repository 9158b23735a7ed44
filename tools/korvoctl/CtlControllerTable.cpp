#include "tools/korvoctl/CtlControllerTable.h"

#include <algorithm>
#include <string>

#include "model/CameraTableLayout.h"
#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"
#include "validation/Validator.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// The controller named on the command line (MAC address or name, letter
// case ignored) among every controller found.
bool FindController(CCtlStation& station, const std::string& which, DeviceRecord& controller, std::ostream& err)
{
    const Validator judge;
    const auto controllers = station.Controllers();
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        return text;
    };
    for (std::size_t i = 0; i < controllers.size(); ++i) {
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
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        err << (i == 0 ? " " : ", ") << ShownText(controllers[i].name) << " " << ShownText(controllers[i].mac);
    }
    err << "\n";
    return false;
}

}  // namespace


std::string ControllerLabel(const std::vector<DeviceRecord>& controllers, const std::string& mac)
{
    for (const DeviceRecord& controller : controllers) {
        if (Validator().IsSameMacAddress(controller.mac, mac) == kJudgeSameMacAddress && !controller.name.empty()) {
            return ShownText(controller.name) + " " + ShownText(mac);
        }
    }
    return ShownText(mac);
}

std::vector<std::string> WholeTablesProblems(const TablePageReadResult& read,
                                             const std::vector<DeviceRecord>& controllers)
{
    return TablePageReadProblems(read, [&controllers](const std::string& mac) { return ControllerLabel(controllers, mac); });
}

CommandOutcome ReadTableOf(CCtlStation& station, const DeviceRecord& controller, milliseconds limit, TableListen listen,
                std::vector<CameraTableEntry>& table, Io& io)
{
    std::map<std::string, std::vector<CameraTableEntry>> tables;
    if (const CommandOutcome code = ReadAllTables(station, {controller}, limit, tables, "table", io, CommandOutcome::NoAnswer, nullptr, listen);
        code != CommandOutcome::Done) {
        return code;
    }
    table = tables.begin()->second;
    return CommandOutcome::Done;
}

CommandOutcome ReadAllTables(CCtlStation& station, const std::vector<DeviceRecord>& controllers, milliseconds limit,
                  std::map<std::string, std::vector<CameraTableEntry>>& tables, const char* command, Io& io,
                  CommandOutcome notArrived, std::vector<std::string>* notRead, TableListen listen)
{
    tables.clear();
    if (controllers.empty()) {
        return CommandOutcome::Done;
    }
    std::vector<std::string> macs;
    for (const DeviceRecord& controller : controllers) {
        macs.push_back(controller.mac);
    }
    CProgressListener listener(io.progress);
    station.SetListener(&listener);
    io.progress.BeginWait(controllers.size() == 1 ? "reading the camera table of " +
                                                        ControllerLabel(controllers, controllers[0].mac) + "\xE2\x80\xA6"
                                                  : "reading " + Plural(controllers.size(), "camera table", "camera tables") +
                                                        "\xE2\x80\xA6");
    TablePageReadResult read;
    const bool sent = station.ReadWholeTables(macs, limit, milliseconds(Timings().tableInquiryWait), listen, read);
    io.progress.EndWait();
    station.SetListener(nullptr);
    if (platform::Interrupted()) {
        return InterruptedExit(io, command);
    }
    if (!sent) {
        io.err << "korvoctl " << command << ": the camera table requests could not be sent\n";
        return CommandOutcome::Network;
    }
    for (const std::string& problem : WholeTablesProblems(read, controllers)) {
        io.err << "korvoctl " << command << ": " << problem << "\n";
    }
    if (!read.Verified()) {
        if (notRead != nullptr) {
            tables = read.tables;
            for (const auto& [mac, pages] : read.missingPages) {
                notRead->push_back(mac);
            }
            for (const TablePageConflict& conflict : read.conflicts) {
                tables.erase(conflict.controllerMac);
                if (std::find(notRead->begin(), notRead->end(), conflict.controllerMac) == notRead->end()) {
                    notRead->push_back(conflict.controllerMac);
                }
            }
        }
        return read.Complete() ? CommandOutcome::NotVerified : notArrived;
    }
    tables = read.tables;
    return CommandOutcome::Done;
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
CommandOutcome ReadNamedControllerTable(CCtlStation& station, const Options& options, milliseconds listen,
                             DeviceRecord& controller, std::vector<CameraTableEntry>& table, Io& io)
{
    if (!OpenAndDiscover(station, options, listen, "table", io)) {
        return CommandOutcome::Network;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "table");
    }
    if (!FindController(station, options.positional[1], controller, io.err)) {
        return CommandOutcome::DeviceNotFound;
    }
    return ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen,
                       TableListen::UntilComplete, table, io);
}

}  // namespace korvo::ctl
