#include "tools/korvoctl/CtlCommands.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/StringTable.h"
#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "files/DiagLog.h"
#include "files/LogFile.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/AppFolders.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "protocol/Frames.h"
#include "protocol/WaitMode.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlPlan.h"
#include "tools/korvoctl/CtlStation.h"
#include "validation/Judge.h"

namespace korvo::ctl {

namespace {

using std::chrono::milliseconds;

constexpr int kDefaultListenMs = 2000;  // a network inquiry's replies

// The response and wait times of the window tool's settings file (the same
// keys and defaults), read once: the defaults of the options.
const WaitTimings& Timings()
{
    static const WaitTimings timings = [] {
        WaitTimings t;
        const std::string path = platform::ProgramAppFolders().settingsPath;
        auto read = [&](const char* section, const char* key, unsigned fallback) {
            return TimingFromSetting(path.empty() ? fallback : platform::GetProfileInt(path, section, key, fallback));
        };
        t.networkSettingResponse = read("NetworkInq", "ResponsTime", 5000);
        t.tableInquiryResponse = read("CameraTableInq", "ResponsTime", 2000);
        t.tableInquiryWait = read("CameraTableInq", "WaitTime", 0);
        t.tableSettingResponse = read("CameraTableSet", "ResponsTime", 10000);
        t.tableSettingWait = read("CameraTableSet", "WaitTime", 5000);
        return t;
    }();
    return timings;
}

const char* const kOverview =
    "Usage: korvoctl [--log[=DIR]] COMMAND [OPTIONS]\n"
    "\n"
    "Command-line companion of the setup tool: the same frames, port, reply\n"
    "analysis and checks.\n"
    "\n"
    "Commands:\n"
    "  discover                  list the cameras and controllers that answer\n"
    "  apply PLAN.csv            write the settings of a camera or controller list file\n"
    "  table read CONTROLLER     read a controller's camera table\n"
    "  table write CONTROLLER FILE.csv\n"
    "                            write a camera table file to a controller\n"
    "  diff OLD.csv NEW.csv      compare two device lists ('-': a live discovery)\n"
    "  help [COMMAND]            this text, or a command's\n"
    "\n"
    "Every command takes --help. --log writes the connection log into DIR\n"
    "(an existing folder given as --log=DIR or --log DIR), else into the\n"
    "tool's own log folder. Response and wait times default to those of the\n"
    "settings file (korvoctl.ini beside the program, or the window tool's\n"
    "KorvoIPSetup.ini when installed).\n"
    "\n"
    "Exit codes:\n"
    "  0  done (diff: no differences)\n"
    "  1  a device did not do what was asked (diff: differences found)\n"
    "  2  bad command line or input file; nothing was sent\n"
    "  3  network: a request could not be sent, or the device was not found\n"
    "     or did not answer\n";

const std::map<std::string, std::string> kHelp = {
    {"discover",
     "Usage: korvoctl discover [--timeout MS] [--format table|csv|json] [--interface NAME]\n"
     "\n"
     "Sends one network inquiry and lists the cameras and controllers that answer\n"
     "within MS milliseconds (default 2000).\n"
     "  --format table   a plain-text table (default)\n"
     "  --format csv     the camera list file, then the controller list file, byte\n"
     "                   for byte as the window tool's Export writes them\n"
     "  --format json    one JSON object {\"cameras\": [...], \"controllers\": [...]}\n"
     "  --interface NAME send the inquiry out of this network card only\n"},
    {"apply",
     "Usage: korvoctl apply PLAN.csv [--dry-run] [--timeout MS] [--answer-timeout MS]\n"
     "                      [--report FILE.csv|FILE.json] [--skip-bad-rows] [--interface NAME]\n"
     "\n"
     "PLAN.csv is a camera or controller list file as Export writes it: the MAC\n"
     "address names the device; name, IP address, subnet mask and gateway are the\n"
     "wanted values; the version is ignored. A discovery comes first; then every\n"
     "row is checked (values, the device answered and is writable, the software\n"
     "version takes mask and gateway, no address conflict with other devices,\n"
     "other rows or this PC). When a check fails nothing is sent and the exit code\n"
     "is 2, unless --skip-bad-rows leaves those rows out. Only rows that differ\n"
     "from what the device reports are sent; the answers are awaited for MS\n"
     "milliseconds (--answer-timeout, default [NetworkInq] ResponsTime of the\n"
     "settings file, 5000); a second discovery verifies\n"
     "that each device reports the planned values. Exit code 0 only when every\n"
     "planned device is verified.\n"
     "  --dry-run        send nothing; show the requests that would be sent\n"
     "  --report FILE    per device: before, planned, answer, verified (.json: JSON,\n"
     "                   otherwise CSV)\n"
     "  --timeout MS     listening time of each discovery (default 2000)\n"},
    {"table",
     "Usage: korvoctl table read CONTROLLER [--out FILE.csv] [--timeout MS] [--interface NAME]\n"
     "       korvoctl table write CONTROLLER FILE.csv [--dry-run] [--pause MS]\n"
     "                      [--answer-timeout MS] [--timeout MS] [--interface NAME]\n"
     "\n"
     "CONTROLLER is a MAC address or a controller name (one of the first five\n"
     "controllers found). read: the four-page camera table inquiry; the table is\n"
     "written in the camera table CSV format (to standard output without --out).\n"
     "write: the file is checked as Import checks it; the rows that differ from\n"
     "the controller's table are sent in frames of at most 28 rows, each frame\n"
     "acknowledged before the next, with --pause MS between frames (default\n"
     "[CameraTableSet] WaitTime of the settings file, 5000);\n"
     "then the table is read back and compared.\n"
     "  --dry-run        send nothing; show the rows that would be sent\n"
     "  --answer-timeout MS  wait for each frame's answer (default [CameraTableSet]\n"
     "                   ResponsTime, 10000)\n"},
    {"diff",
     "Usage: korvoctl diff OLD.csv NEW.csv [--timeout MS] [--interface NAME]\n"
     "\n"
     "Compares two device lists (camera and controller list files, or the output\n"
     "of discover --format csv; '-' on either side: a live discovery). Devices are\n"
     "matched by MAC address; prints one line per added or vanished device and per\n"
     "changed field. Exit code 0: no differences, 1: differences.\n"},
};

// ---- command line ----

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
};

struct OptionNames {
    std::vector<std::string> valued;
    std::vector<std::string> flags;
};

bool ParseOptions(const std::vector<std::string>& args, std::size_t from, const OptionNames& known, Options& out,
                  std::string& error)
{
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            std::string name = a;
            std::optional<std::string> value;
            const std::size_t eq = a.find('=');
            if (eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
            if (std::find(known.flags.begin(), known.flags.end(), name) != known.flags.end() && !value) {
                out.flags[name] = true;
            } else if (std::find(known.valued.begin(), known.valued.end(), name) != known.valued.end()) {
                if (!value) {
                    if (i + 1 >= args.size()) {
                        error = name + " needs a value";
                        return false;
                    }
                    value = args[++i];
                }
                out.values[name] = *value;
            } else {
                error = "unknown option " + a;
                return false;
            }
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

bool Milliseconds(const Options& options, const std::string& name, int fallback, milliseconds& out,
                  std::string& error)
{
    const auto found = options.values.find(name);
    if (found == options.values.end()) {
        out = milliseconds(fallback);
        return true;
    }
    const std::string& text = found->second;
    if (text.empty() || text.size() > 7 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        error = name + ": \"" + text + "\" is no number of milliseconds (0 to 9999999)";
        return false;
    }
    out = milliseconds(std::stoi(text));
    return true;
}

std::string Value(const Options& options, const std::string& name)
{
    const auto found = options.values.find(name);
    return found == options.values.end() ? std::string() : found->second;
}

bool Flag(const Options& options, const std::string& name)
{
    return options.flags.count(name) != 0;
}

bool ReadFile(const std::string& path, std::string& content, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return true;
}

// The lines of an input file (line ends taken off); false with the reason
// on err, prefixed by the command, when the file cannot be read.
bool ReadInputLines(const char* command, const std::string& path, std::vector<std::string>& lines, std::ostream& err)
{
    std::string content;
    std::string error;
    if (!ReadFile(path, content, error)) {
        err << "korvoctl " << command << ": " << error << "\n";
        return false;
    }
    lines = csv::StripLineEnds(csv::SplitLines(content));
    return true;
}

bool WriteFile(const std::string& path, const std::string& content, std::string& error)
{
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    outFile << content;
    outFile.close();
    if (!outFile) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// Frame bytes for the operator: control bytes as <XX>.
std::string ShowFrame(const std::string& frame)
{
    std::string out;
    for (unsigned char c : frame) {
        if (c < 0x20 || c >= 0x7F || c == '<') {
            static const char* const hex = "0123456789ABCDEF";
            out += '<';
            out += hex[c >> 4];
            out += hex[c & 15];
            out += '>';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool CheckInterface(const Options& options, std::ostream& err)
{
    const std::string name = Value(options, "--interface");
    if (!name.empty() && !platform::InterfaceExists(name)) {
        err << "korvoctl: --interface: no network card named \"" << name << "\"\n";
        return false;
    }
    return true;
}

// Opens the station (on the chosen card) and runs one discovery; false, with
// the reason on err, when the inquiry could not be sent.
bool OpenAndDiscover(CCtlStation& station, const Options& options, milliseconds listen, const char* command,
                     std::ostream& err)
{
    station.SetInterface(Value(options, "--interface"));
    station.Open();
    if (!station.Discover(listen)) {
        err << "korvoctl " << command << ": the network inquiry could not be sent\n";
        return false;
    }
    return true;
}

// ---- discover ----

int Discover(const Options& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    milliseconds listen{};
    if (!Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) || !options.positional.empty()) {
        err << "korvoctl discover: " << (error.empty() ? "unexpected argument " + options.positional[0] : error)
            << "\n";
        return kExitBadInput;
    }
    const std::string formatText = Value(options, "--format");
    const std::optional<OutputFormat> format = formatText.empty() ? OutputFormat::Table : ParseOutputFormat(formatText);
    if (!format) {
        err << "korvoctl discover: --format: \"" << formatText << "\" is not table, csv or json\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, err)) {
        return kExitBadInput;
    }
    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "discover", err)) {
        return kExitNetwork;
    }
    const auto cameras = station.Cameras();
    const auto controllers = station.Controllers();
    switch (*format) {
    case OutputFormat::Csv:
        out << DiscoveryCsv(cameras, controllers);
        break;
    case OutputFormat::Json:
        out << DiscoveryJson(cameras, controllers);
        break;
    case OutputFormat::Table:
        out << DiscoveryTable(cameras, controllers);
        break;
    }
    return kExitOk;
}

// ---- diff ----

bool DiffSide(const std::string& path, const Options& options, std::vector<ListedDevice>& devices, std::ostream& err)
{
    if (path == "-") {
        milliseconds listen{};
        std::string error;
        Milliseconds(options, "--timeout", kDefaultListenMs, listen, error);
        CCtlStation station;
        if (!OpenAndDiscover(station, options, listen, "diff", err)) {
            return false;
        }
        devices = ListedFromRecords(station.Cameras(), station.Controllers());
        return true;
    }
    std::string content;
    std::string error;
    if (!ReadFile(path, content, error) || !ReadListedDevices(content, devices, error)) {
        err << "korvoctl diff: " << (error.rfind(path, 0) == 0 ? error : path + ": " + error) << "\n";
        return false;
    }
    return true;
}

int Diff(const Options& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    milliseconds listen{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        err << "korvoctl diff: " << (error.empty() ? "needs OLD.csv and NEW.csv" : error) << "\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, err)) {
        return kExitBadInput;
    }
    std::vector<ListedDevice> before;
    std::vector<ListedDevice> after;
    for (int side = 0; side < 2; ++side) {
        if (!DiffSide(options.positional[static_cast<std::size_t>(side)], options, side == 0 ? before : after, err)) {
            return options.positional[static_cast<std::size_t>(side)] == "-" ? kExitNetwork : kExitBadInput;
        }
    }
    const auto changes = DiffDevices(before, after);
    out << DiffText(changes);
    return changes.empty() ? kExitOk : kExitIncomplete;
}

// ---- apply ----

int Apply(const Options& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    if (options.positional.size() != 1 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error)) {
        err << "korvoctl apply: " << (error.empty() ? "needs one PLAN.csv" : error) << "\n";
        return kExitBadInput;
    }
    const std::string path = options.positional[0];
    std::vector<std::string> lines;
    if (!ReadInputLines("apply", path, lines, err)) {
        return kExitBadInput;
    }
    // A plan unreadable on its own fails before anything goes on the network.
    const DeviceListPlan alone = ReadDeviceListPlan(lines);
    const bool skipBad = Flag(options, "--skip-bad-rows");
    if (!alone.Ok() && (!skipBad || alone.entries.empty())) {
        for (const DeviceListProblem& problem : alone.problems) {
            err << path << ": " << DescribeProblem(problem) << "\n";
        }
        err << "korvoctl apply: nothing was sent\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, err)) {
        return kExitBadInput;
    }

    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "apply", err)) {
        return kExitNetwork;
    }
    Fleet fleet;
    fleet.cameras = station.Cameras();
    fleet.controllers = station.Controllers();
    fleet.hostAddress = AddressText(station.HostAddress());
    const bool cameraPlan = alone.kind == DeviceListKind::Camera;
    station.Cycles().UsedAddresses(cameraPlan, fleet.usedByOthers);
    CheckedPlan plan = CheckPlan(lines, fleet);
    for (const PlanProblem& problem : plan.problems) {
        err << DescribePlanProblem(path, problem) << "\n";
    }
    if (!plan.problems.empty() && !skipBad) {
        err << "korvoctl apply: nothing was sent\n";
        return kExitBadInput;
    }

    const bool dryRun = Flag(options, "--dry-run");
    std::vector<std::string> macs;
    for (PlanRow& row : plan.rows) {
        if (row.action != PlanAction::Send) {
            continue;
        }
        if (dryRun) {
            out << "would send to " << Latin1ToUtf8(row.before.mac) << ": " << ShowFrame(row.frame) << "\n";
            continue;
        }
        macs.push_back(row.before.mac);
    }
    if (dryRun) {
        out << PlanSummaryTable(plan, true);
        return plan.problems.empty() ? kExitOk : kExitIncomplete;
    }
    station.ClearAnswers();
    for (PlanRow& row : plan.rows) {
        if (row.action == PlanAction::Send) {
            row.sent = station.SendSetting(row.frame);
        }
    }
    const auto answers = station.WaitAnswers(macs, answerWait);
    for (PlanRow& row : plan.rows) {
        if (row.sent) {
            row.answer = answers.at(row.before.mac);
        }
    }
    station.Discover(listen);
    VerifyPlan(plan, station.Cameras(), station.Controllers());
    out << PlanSummaryTable(plan, false);

    std::size_t verified = 0;
    std::size_t planned = plan.rows.size();
    for (const PlanRow& row : plan.rows) {
        verified += row.verified ? 1 : 0;
    }
    out << verified << " of " << planned << " planned devices verified\n";
    const std::string report = Value(options, "--report");
    if (!report.empty()) {
        const bool json = report.size() >= 5 && (report.substr(report.size() - 5) == ".json" ||
                                                 report.substr(report.size() - 5) == ".JSON");
        if (!WriteFile(report, json ? PlanReportJson(plan) : PlanReportCsv(plan), error)) {
            err << "korvoctl apply: " << error << "\n";
        }
    }
    return verified == planned && plan.problems.empty() ? kExitOk : kExitIncomplete;
}

// ---- table ----

std::string ImportMessage(const CameraTableImportOutcome& outcome)
{
    std::string text = LoadText(outcome.messageId);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(outcome.number));
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The controller named on the command line among the first five found.
bool FindController(CCtlStation& station, const std::string& which, DeviceRecord& controller, std::ostream& err)
{
    const CJudge judge;
    const auto controllers = station.Controllers();
    for (std::size_t i = 0; i < controllers.size() && i < kTableControllers; ++i) {
        if (judge.IsSameMacAddress(controllers[i].mac, which) == kJudgeSameMacAddress ||
            controllers[i].name == which) {
            controller = controllers[i];
            return true;
        }
    }
    err << "korvoctl table: no controller \"" << which << "\" answered"
        << (controllers.size() > kTableControllers ? " (only the first five controllers have camera tables here)" : "")
        << "\n";
    return false;
}

bool ReadTableOf(CCtlStation& station, const DeviceRecord& controller, milliseconds limit,
                 std::vector<CameraTableEntry>& table, std::ostream& err)
{
    if (!station.ReadTable(controller.index, limit, milliseconds(Timings().tableInquiryWait), table)) {
        err << "korvoctl table: the camera table of " << Latin1ToUtf8(controller.mac) << " did not arrive\n";
        return false;
    }
    return true;
}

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
// (positional argument 1) and reads its camera table. False, with the
// reason on err, when any step fails.
bool ReadNamedControllerTable(CCtlStation& station, const Options& options, milliseconds listen,
                              DeviceRecord& controller, std::vector<CameraTableEntry>& table, std::ostream& err)
{
    return OpenAndDiscover(station, options, listen, "table", err) &&
           FindController(station, options.positional[1], controller, err) &&
           ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen, table, err);
}

int TableRead(const Options& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    milliseconds listen{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        err << "korvoctl table read: " << (error.empty() ? "needs CONTROLLER" : error) << "\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, err)) {
        return kExitBadInput;
    }
    CCtlStation station;
    DeviceRecord controller;
    std::vector<CameraTableEntry> table;
    if (!ReadNamedControllerTable(station, options, listen, controller, table, err)) {
        return kExitNetwork;
    }
    const std::string text = JoinCrLf(CameraTableExportLines(table, LayoutForModel(controller.model)));
    const std::string path = Value(options, "--out");
    if (path.empty()) {
        out << text;
    } else if (!WriteFile(path, text, error)) {
        err << "korvoctl table read: " << error << "\n";
        return kExitBadInput;
    }
    return kExitOk;
}

int TableWrite(const Options& options, std::ostream& out, std::ostream& err)
{
    std::string error;
    milliseconds listen{};
    milliseconds pause{};
    milliseconds response{};
    if (options.positional.size() != 3 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().tableSettingResponse, response, error)) {
        err << "korvoctl table write: " << (error.empty() ? "needs CONTROLLER and FILE.csv" : error) << "\n";
        return kExitBadInput;
    }
    const std::string path = options.positional[2];
    std::vector<std::string> lines;
    if (!ReadInputLines("table write", path, lines, err)) {
        return kExitBadInput;
    }
    // Checked once before the network is touched (the layout only decides a
    // conversion, not whether the file passes).
    {
        std::vector<CameraTableEntry> scratch;
        const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, TableLayout::Entries112, scratch);
        if (!outcome.Succeeded()) {
            err << path << ": ";
            if (outcome.fileLine > 0) {
                err << "line " << outcome.fileLine << ": ";
            }
            err << ImportMessage(outcome) << "\nkorvoctl table write: nothing was sent\n";
            return kExitBadInput;
        }
    }
    if (!CheckInterface(options, err)) {
        return kExitBadInput;
    }
    CCtlStation station;
    DeviceRecord controller;
    std::vector<CameraTableEntry> current;
    if (!ReadNamedControllerTable(station, options, listen, controller, current, err)) {
        return kExitNetwork;
    }
    if (controller.writable != 1) {
        err << "korvoctl table write: controller " << Latin1ToUtf8(controller.mac)
            << " is write protected; nothing was sent\n";
        return kExitBadInput;
    }
    const TableLayout layout = LayoutForModel(controller.model);
    std::vector<CameraTableEntry> wanted;
    const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, layout, wanted);
    if (!outcome.Succeeded()) {
        err << path << ": " << ImportMessage(outcome) << "\nkorvoctl table write: nothing was sent\n";
        return kExitBadInput;
    }
    std::vector<CameraTableSettingRow> rows;
    for (const int k : DifferingRows(current, wanted, layout)) {
        const CameraTableCsvRow now = RowAt(current, k, layout);
        const CameraTableCsvRow want = RowAt(wanted, k, layout);
        rows.push_back({k, want.mac, want.ip, want.name});
        out << (Flag(options, "--dry-run") ? "would write" : "write") << " group " << want.group << ": "
            << Latin1ToUtf8(now.name) << " " << now.mac << " " << now.ip << " -> " << Latin1ToUtf8(want.name) << " "
            << want.mac << " " << want.ip << "\n";
    }
    const std::vector<std::string> frames = BuildCameraTableSettings(controller.mac, rows);
    out << rows.size() << " rows differ; " << frames.size() << " frame" << (frames.size() == 1 ? "" : "s")
        << (Flag(options, "--dry-run") ? " would be sent\n" : " to send\n");
    if (Flag(options, "--dry-run") || frames.empty()) {
        return kExitOk;
    }
    const DeviceAnswer answer = station.WriteTable(controller.mac, frames, response, pause);
    if (answer.kind != AnswerKind::Acknowledged) {
        err << "korvoctl table write: " << Latin1ToUtf8(controller.mac) << ": " << AnswerKindText(answer.kind)
            << (answer.text.empty() ? "" : " \"" + Latin1ToUtf8(answer.text) + "\"") << "\n";
        return answer.kind == AnswerKind::None ? kExitNetwork : kExitIncomplete;
    }
    std::vector<CameraTableEntry> after;
    if (!ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen, after, err)) {
        return kExitNetwork;
    }
    const std::vector<int> mismatches = DifferingRows(after, wanted, layout);
    for (const int k : mismatches) {
        const CameraTableCsvRow now = RowAt(after, k, layout);
        err << "korvoctl table write: group " << RowAt(wanted, k, layout).group << " reads back as "
            << Latin1ToUtf8(now.name) << " " << now.mac << " " << now.ip << "\n";
    }
    out << (mismatches.empty() ? "verified: the controller reports the file's table\n"
                               : "not verified: " + std::to_string(mismatches.size()) + " rows differ\n");
    return mismatches.empty() ? kExitOk : kExitIncomplete;
}

std::string LogFolderFor(const std::string& dir)
{
    std::string folder = dir.empty() ? platform::ProgramAppFolders().LogFolder() : dir;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

std::string HelpText(const std::string& command)
{
    const auto found = kHelp.find(command);
    return found == kHelp.end() ? kOverview : found->second;
}

int RunKorvoctl(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args;
    std::optional<std::string> logDir;
    for (std::size_t i = 0; i < argsIn.size(); ++i) {
        const std::string& a = argsIn[i];
        if (a == "--log") {
            std::error_code ec;
            if (i + 1 < argsIn.size() && std::filesystem::is_directory(argsIn[i + 1], ec)) {
                logDir = argsIn[++i];
            } else {
                logDir = std::string();
            }
        } else if (a.rfind("--log=", 0) == 0) {
            logDir = a.substr(6);
        } else {
            args.push_back(a);
        }
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        out << kOverview;
        return args.empty() ? kExitBadInput : kExitOk;
    }
    if (args[0] == "help") {
        out << HelpText(args[1]);
        return kExitOk;
    }
    std::string command = args[0];
    std::size_t from = 1;
    if (command == "table") {
        if (args.size() >= 2 && (args[1] == "read" || args[1] == "write")) {
            command = "table " + args[1];
        } else if (!(args.size() >= 2 && (args[1] == "--help" || args[1] == "-h"))) {
            err << "korvoctl table: read or write?\n" << HelpText("table");
            return kExitBadInput;
        }
    }
    if (std::find(args.begin() + 1, args.end(), "--help") != args.end() ||
        std::find(args.begin() + 1, args.end(), "-h") != args.end()) {
        out << HelpText(args[0]);
        return kExitOk;
    }
    OptionNames known;
    int (*run)(const Options&, std::ostream&, std::ostream&) = nullptr;
    if (command == "discover") {
        known = {{"--timeout", "--format", "--interface"}, {}};
        run = Discover;
    } else if (command == "diff") {
        known = {{"--timeout", "--interface"}, {}};
        run = Diff;
    } else if (command == "apply") {
        known = {{"--timeout", "--answer-timeout", "--report", "--interface"}, {"--dry-run", "--skip-bad-rows"}};
        run = Apply;
    } else if (command == "table read") {
        known = {{"--timeout", "--out", "--interface"}, {}};
        run = TableRead;
    } else if (command == "table write") {
        known = {{"--timeout", "--pause", "--answer-timeout", "--interface"}, {"--dry-run"}};
        run = TableWrite;
    } else {
        err << "korvoctl: unknown command \"" << command << "\"\n" << kOverview;
        return kExitBadInput;
    }
    Options options;
    std::string error;
    if (!ParseOptions(args, from, known, options, error)) {
        err << "korvoctl " << command << ": " << error << "\n";
        return kExitBadInput;
    }
    if (logDir) {
        const std::string folder = LogFolderFor(*logDir);
        if (folder.empty()) {
            err << "korvoctl: no log folder\n";
            return kExitBadInput;
        }
        CRLog::AddListener(std::make_unique<CLogFile>(folder));
    }
    return run(options, out, err);
}

}  // namespace korvo::ctl
