#include "tools/korvoctl/CtlCommands.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "texts/StringTable.h"
#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "files/DiagLog.h"
#include "files/LogFile.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/AppFolders.h"
#include "platform/FilePath.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "platform/Terminal.h"
#include "protocol/Frames.h"
#include "protocol/WaitMode.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlPlan.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlTableFile.h"
#include "validation/Validator.h"

#ifndef KORVO_VERSION_TEXT
#define KORVO_VERSION_TEXT "unknown"
#endif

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
    "       korvoctl --version\n"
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
    "Every command takes --help. --log writes the connection log into the\n"
    "tool's own log folder, --log=DIR into DIR (created with its parents when\n"
    "missing). Progress goes to standard error, with a countdown during waits\n"
    "when that is a terminal; Ctrl+C ends a wait, keeps what was done in the\n"
    "report and exits with 130. Response and wait times default to those of\n"
    "the settings file (korvoctl.ini beside the program, or the window tool's\n"
    "KorvoIPSetup.ini when installed).\n"
    "\n"
    "Exit codes (the same in every command):\n"
    "  0    done and verified (diff: no differences)\n"
    "  1    a device refused, did not answer or did not verify\n"
    "       (diff: differences found)\n"
    "  2    bad command line or input (files, report path, log folder);\n"
    "       nothing was sent\n"
    "  3    network: a request could not be sent, or no device was found for\n"
    "       a plan row or the named controller\n"
    "  130  interrupted by Ctrl+C\n";

const std::map<std::string, std::string> kHelp = {
    {"discover",
     "Usage: korvoctl discover [--timeout MS] [--format table|csv|json] [--wide]\n"
     "                         [--interface NAME]\n"
     "\n"
     "Sends one network inquiry and lists the cameras and controllers that answer\n"
     "within MS milliseconds (default 2000).\n"
     "  --format table   a plain-text table (default) as wide as the terminal, 80\n"
     "                   columns when the output is no terminal; when the full\n"
     "                   table does not fit, a compact one (address/prefix,\n"
     "                   no model)\n"
     "  --wide           the full table whatever its width\n"
     "  --format csv     the camera list file, then the controller list file, byte\n"
     "                   for byte as the window tool's Export writes them\n"
     "  --format json    one JSON object {\"cameras\": [...], \"controllers\": [...]}\n"
     "  --interface NAME send the inquiry out of this network card only: on Linux\n"
     "                   the card's name (eth0); on Windows the adapter's name or\n"
     "                   friendly name (\"Ethernet 2\"), whose IPv4 address the\n"
     "                   socket is bound to, so its broadcasts leave through it\n"},
    {"apply",
     "Usage: korvoctl apply PLAN.csv [--dry-run] [--timeout MS] [--answer-timeout MS]\n"
     "                      [--report FILE.csv|FILE.json] [--skip-bad-rows] [--interface NAME]\n"
     "\n"
     "PLAN.csv is a camera or controller list file as Export writes it, or both\n"
     "lists in one file as discover --format csv writes them: the MAC address\n"
     "names the device; name, IP address, subnet mask and gateway are the wanted\n"
     "values; the version is ignored. A byte-order mark, blank lines and quoted\n"
     "fields are accepted. A discovery comes first; then every row is checked\n"
     "(values, the device answered and is writable, the software version takes\n"
     "mask and gateway, no address conflict with other devices, other rows or\n"
     "this PC) and every problem is listed. When a check fails nothing is sent:\n"
     "exit code 3 when the only problems are devices that did not answer, else 2;\n"
     "--skip-bad-rows leaves those rows out instead (they do not change the exit\n"
     "code, except a device that did not answer: 3). Only rows that differ\n"
     "from what the device reports are sent; the answers are awaited for MS\n"
     "milliseconds (--answer-timeout, default [NetworkInq] ResponsTime of the\n"
     "settings file, 5000); a second discovery verifies\n"
     "that each device reports the planned values. Exit code 0 only when every\n"
     "planned device is verified.\n"
     "  --dry-run        send nothing; show the requests that would be sent\n"
     "  --report FILE    per device: before, planned, answer, verified (.json: JSON,\n"
     "                   otherwise CSV); checked before anything is sent and\n"
     "                   rewritten at every step of the run\n"
     "  --timeout MS     listening time of each discovery (default 2000)\n"
     "  --wide           the full summary table whatever its width\n"},
    {"table",
     "Usage: korvoctl table read CONTROLLER [--out FILE.csv] [--timeout MS] [--interface NAME]\n"
     "       korvoctl table write CONTROLLER FILE.csv [--dry-run] [--pause MS]\n"
     "                      [--answer-timeout MS] [--timeout MS] [--interface NAME]\n"
     "\n"
     "CONTROLLER is a MAC address or a controller name, letter case ignored (one\n"
     "of the first five controllers found). read: the four-page camera table inquiry; the table is\n"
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
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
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
    // Spreadsheet programs start a UTF-8 file with a byte-order mark.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) {
        content.erase(0, 3);
    }
    lines = csv::StripLineEnds(csv::SplitLines(content));
    return true;
}

bool WriteFile(const std::string& path, const std::string& content, std::string& error)
{
    std::ofstream outFile(platform::PathFromUtf8(path), std::ios::binary | std::ios::trunc);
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

// What a command writes to: the result on `out`, messages on `err`, and
// the progress of the run.
struct Io {
    std::ostream& out;
    std::ostream& err;
    CProgress& progress;
};

std::string Plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Seconds(milliseconds span)
{
    const auto ms = span.count();
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + " s";
    }
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

// The width tables keep to: the terminal's, 80 when the output is no
// terminal, none with --wide.
int OutputColumns(const Options& options)
{
    if (Flag(options, "--wide")) {
        return 0;
    }
    const int width = platform::TerminalColumns(platform::StandardStream::Output);
    return width > 0 ? width : kPlainOutputColumns;
}

// One discovery with its progress: "listening 2 s for replies…". False,
// with the reason on err, when the inquiry could not be sent.
bool DiscoverWithProgress(CCtlStation& station, milliseconds listen, const char* command, Io& io)
{
    CProgressListener listener(io.progress);
    station.SetListener(&listener);
    io.progress.BeginWait("listening " + Seconds(listen) + " for replies\xE2\x80\xA6");
    const bool sent = station.Discover(listen);
    io.progress.EndWait();
    station.SetListener(nullptr);
    if (!sent) {
        io.err << "korvoctl " << command << ": the network inquiry could not be sent\n";
        return false;
    }
    if (!platform::Interrupted()) {
        io.progress.Line(Plural(station.Cameras().size(), "camera", "cameras") + " and " +
                         Plural(station.Controllers().size(), "controller", "controllers") + " answered");
    }
    return true;
}

// Opens the station (on the chosen card) and runs one discovery; false, with
// the reason on err, when the inquiry could not be sent.
bool OpenAndDiscover(CCtlStation& station, const Options& options, milliseconds listen, const char* command, Io& io)
{
    station.SetInterface(Value(options, "--interface"));
    station.Open();
    return DiscoverWithProgress(station, listen, command, io);
}

int InterruptedExit(Io& io, const char* command)
{
    io.progress.EndWait();
    io.err << "korvoctl " << command << ": interrupted\n";
    return kExitInterrupted;
}

// ---- discover ----

int Discover(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (!Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) || !options.positional.empty()) {
        io.err << "korvoctl discover: " << (error.empty() ? "unexpected argument " + options.positional[0] : error)
               << "\n";
        return kExitBadInput;
    }
    const std::string formatText = Value(options, "--format");
    const std::optional<OutputFormat> format = formatText.empty() ? OutputFormat::Table : ParseOutputFormat(formatText);
    if (!format) {
        io.err << "korvoctl discover: --format: \"" << formatText << "\" is not table, csv or json\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }
    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "discover", io)) {
        return kExitNetwork;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "discover");
    }
    const auto cameras = station.Cameras();
    const auto controllers = station.Controllers();
    switch (*format) {
    case OutputFormat::Csv:
        io.out << DiscoveryCsv(cameras, controllers);
        break;
    case OutputFormat::Json:
        io.out << DiscoveryJson(cameras, controllers);
        break;
    case OutputFormat::Table:
        io.out << DiscoveryTable(cameras, controllers, OutputColumns(options));
        break;
    }
    return kExitOk;
}

// ---- diff ----

bool DiffSide(const std::string& path, const Options& options, std::vector<ListedDevice>& devices, Io& io)
{
    if (path == "-") {
        milliseconds listen{};
        std::string error;
        Milliseconds(options, "--timeout", kDefaultListenMs, listen, error);
        CCtlStation station;
        if (!OpenAndDiscover(station, options, listen, "diff", io)) {
            return false;
        }
        devices = ListedFromRecords(station.Cameras(), station.Controllers());
        return true;
    }
    std::string content;
    std::string error;
    if (!ReadFile(path, content, error) || !ReadListedDevices(content, devices, error)) {
        io.err << "korvoctl diff: " << (error.rfind(path, 0) == 0 ? error : path + ": " + error) << "\n";
        return false;
    }
    return true;
}

int Diff(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        io.err << "korvoctl diff: " << (error.empty() ? "needs OLD.csv and NEW.csv" : error) << "\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }
    // Both files are read before the network is touched.
    std::vector<ListedDevice> sides[2];
    for (int side = 0; side < 2; ++side) {
        const std::string& path = options.positional[static_cast<std::size_t>(side)];
        if (path != "-" && !DiffSide(path, options, sides[side], io)) {
            return kExitBadInput;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const std::string& path = options.positional[static_cast<std::size_t>(side)];
        if (path == "-" && !DiffSide(path, options, sides[side], io)) {
            return kExitNetwork;
        }
        if (platform::Interrupted()) {
            return InterruptedExit(io, "diff");
        }
    }
    const auto changes = DiffDevices(sides[0], sides[1]);
    io.out << DiffText(changes);
    return changes.empty() ? kExitOk : kExitIncomplete;
}

// ---- apply ----

// The report file of an apply run: created before anything is sent (so an
// unwritable path fails first) and rewritten at every step.
class ReportFile {
public:
    explicit ReportFile(std::string path) : m_path(std::move(path))
    {
        m_json = m_path.size() >= 5 && (m_path.substr(m_path.size() - 5) == ".json" ||
                                         m_path.substr(m_path.size() - 5) == ".JSON");
    }
    bool Wanted() const { return !m_path.empty(); }
    bool Write(const CheckedPlan& plan, std::string& error) const
    {
        return !Wanted() || WriteFile(m_path, m_json ? PlanReportJson(plan) : PlanReportCsv(plan), error);
    }

private:
    std::string m_path;
    bool m_json = false;
};

int Apply(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    if (options.positional.size() != 1 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error)) {
        io.err << "korvoctl apply: " << (error.empty() ? "needs one PLAN.csv" : error) << "\n";
        return kExitBadInput;
    }
    const std::string path = options.positional[0];
    std::vector<std::string> lines;
    if (!ReadInputLines("apply", path, lines, io.err)) {
        return kExitBadInput;
    }
    // A plan without a single readable row fails before anything goes on
    // the network; otherwise its problems are listed with the fleet's.
    const DeviceListPlan alone = ReadDeviceListPlan(lines);
    const bool skipBad = Flag(options, "--skip-bad-rows");
    if (alone.entries.empty()) {
        for (const DeviceListProblem& problem : alone.problems) {
            io.err << path << ": " << DescribeProblem(problem) << "\n";
        }
        io.err << "korvoctl apply: " << (alone.problems.empty() ? path + ": no device rows; " : "")
               << "nothing was sent\n";
        return kExitBadInput;
    }
    const ReportFile report(Value(options, "--report"));
    {
        CheckedPlan empty;
        if (!report.Write(empty, error)) {
            io.err << "korvoctl apply: --report: " << error << "; nothing was sent\n";
            return kExitBadInput;
        }
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }

    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "apply", io)) {
        return kExitNetwork;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "apply");
    }
    Fleet fleet;
    fleet.cameras = station.Cameras();
    fleet.controllers = station.Controllers();
    fleet.hostAddress = AddressText(station.HostAddress());
    const bool cameraPlan = alone.kind == DeviceListKind::Camera;
    station.Cycles().UsedAddresses(cameraPlan, fleet.usedByOthers);
    CheckedPlan plan = CheckPlan(lines, fleet);
    std::size_t missing = 0;  // rows whose device did not answer
    for (const PlanProblem& problem : plan.problems) {
        missing += problem.missingDevice ? 1 : 0;
    }
    for (const PlanProblem& problem : plan.problems) {
        io.err << DescribePlanProblem(path, problem) << "\n";
    }
    const auto saveReport = [&] {
        std::string why;
        if (!report.Write(plan, why)) {
            io.err << "korvoctl apply: " << why << "\n";
        }
    };
    saveReport();
    if (!plan.problems.empty() && !skipBad) {
        io.err << "korvoctl apply: nothing was sent\n";
        // Only devices that did not answer: a network matter, not the file's.
        return plan.problems.size() == missing ? kExitNetwork : kExitBadInput;
    }

    const bool dryRun = Flag(options, "--dry-run");
    std::vector<std::string> macs;
    std::map<std::string, std::string> names;  // by MAC address as sent
    for (PlanRow& row : plan.rows) {
        if (row.action != PlanAction::Send) {
            continue;
        }
        if (dryRun) {
            io.out << "would send to " << Latin1ToUtf8(row.before.mac) << ": " << ShowFrame(row.frame) << "\n";
            continue;
        }
        macs.push_back(row.before.mac);
        names[row.before.mac] = row.before.name;
    }
    if (dryRun) {
        plan.stage = RunStage::DryRun;
        saveReport();
        io.out << PlanSummaryTable(plan, true, OutputColumns(options));
        return missing > 0 ? kExitNetwork : kExitOk;
    }

    station.ClearAnswers();
    std::vector<std::string> awaited;
    std::size_t unsent = 0;
    if (!macs.empty()) {
        io.progress.Line("sending " + Plural(macs.size(), "setting", "settings"));
    }
    for (PlanRow& row : plan.rows) {
        if (row.action == PlanAction::Send) {
            row.sent = station.SendSetting(row.frame);
            if (row.sent) {
                awaited.push_back(row.before.mac);
            } else {
                row.answer.kind = AnswerKind::NotSent;
                ++unsent;
                io.progress.Line(Latin1ToUtf8(row.before.mac) + ": the request could not be sent");
            }
        }
    }
    plan.stage = RunStage::Answering;
    saveReport();

    // Each answer goes into the plan and the report as it arrives.
    class ApplyListener : public CProgressListener {
    public:
        ApplyListener(CProgress& progress, std::map<std::string, std::string>& names, CheckedPlan& plan,
                      const std::function<void()>& save)
            : CProgressListener(progress, [&names](const std::string& mac) { return names[mac]; }), m_plan(plan),
              m_save(save)
        {
        }
        void Answered(const std::string& mac, const DeviceAnswer& answer) override
        {
            CProgressListener::Answered(mac, answer);
            for (PlanRow& row : m_plan.rows) {
                if (row.sent && row.before.mac == mac) {
                    row.answer = answer;
                }
            }
            m_save();
        }

    private:
        CheckedPlan& m_plan;
        const std::function<void()>& m_save;
    };
    const std::function<void()> save = saveReport;
    ApplyListener listener(io.progress, names, plan, save);
    if (!awaited.empty()) {
        station.SetListener(&listener);
        io.progress.BeginWait("waiting up to " + Seconds(answerWait) + " for " +
                              Plural(awaited.size(), "device", "devices") + "\xE2\x80\xA6");
        const auto answers = station.WaitAnswers(awaited, answerWait);
        io.progress.EndWait();
        station.SetListener(nullptr);
        for (PlanRow& row : plan.rows) {
            if (row.sent) {
                row.answer = answers.at(row.before.mac);
            }
        }
    }
    if (platform::Interrupted()) {
        plan.stage = RunStage::Interrupted;
        saveReport();
        io.out << PlanSummaryTable(plan, false, OutputColumns(options));
        return InterruptedExit(io, "apply");
    }
    std::size_t silent = 0;
    for (const PlanRow& row : plan.rows) {
        silent += row.sent && row.answer.kind == AnswerKind::None ? 1 : 0;
    }
    if (silent > 0) {
        io.progress.Line("no answer from " + Plural(silent, "device", "devices"));
    }
    plan.stage = RunStage::Verifying;
    saveReport();
    DiscoverWithProgress(station, listen, "apply", io);
    if (platform::Interrupted()) {
        plan.stage = RunStage::Interrupted;
        saveReport();
        io.out << PlanSummaryTable(plan, false, OutputColumns(options));
        return InterruptedExit(io, "apply");
    }
    VerifyPlan(plan, station.Cameras(), station.Controllers());
    plan.stage = RunStage::Done;
    saveReport();
    io.out << PlanSummaryTable(plan, false, OutputColumns(options));

    std::size_t verified = 0;
    std::size_t planned = 0;
    for (const PlanRow& row : plan.rows) {
        planned += row.action == PlanAction::Skipped ? 0 : 1;
        verified += row.verified ? 1 : 0;
    }
    io.out << verified << " of " << planned << " planned devices verified";
    if (plan.rows.size() > planned) {
        io.out << " (" << Plural(plan.rows.size() - planned, "row", "rows") << " skipped)";
    }
    io.out << "\n";
    if (unsent > 0 || missing > 0) {
        return kExitNetwork;
    }
    return verified == planned ? kExitOk : kExitIncomplete;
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
    const std::string reason = ImportFailureReason(outcome);
    return reason.empty() ? text : text + " (" + reason + ")";
}

// The controller named on the command line (MAC address or name, letter
// case ignored) among the first five found.
bool FindController(CCtlStation& station, const std::string& which, DeviceRecord& controller, std::ostream& err)
{
    const Validator judge;
    const auto controllers = station.Controllers();
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        return text;
    };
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
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        err << (i == 0 ? " " : ", ") << Latin1ToUtf8(controllers[i].name) << " " << Latin1ToUtf8(controllers[i].mac);
        if (i >= kTableControllers) {
            err << " (no camera table here: only the first five controllers have one)";
        }
    }
    err << "\n";
    return false;
}

// Reads the controller's camera table with a countdown; the exit code when
// it does not arrive.
int ReadTableOf(CCtlStation& station, const DeviceRecord& controller, milliseconds limit,
                std::vector<CameraTableEntry>& table, Io& io)
{
    CProgressListener listener(io.progress);
    station.SetListener(&listener);
    io.progress.BeginWait("reading the camera table of " + Latin1ToUtf8(controller.name) + " " +
                          Latin1ToUtf8(controller.mac) + "\xE2\x80\xA6");
    const bool read = station.ReadTable(controller.index, limit, milliseconds(Timings().tableInquiryWait), table);
    io.progress.EndWait();
    station.SetListener(nullptr);
    if (platform::Interrupted()) {
        return InterruptedExit(io, "table");
    }
    if (!read) {
        io.err << "korvoctl table: the camera table of " << Latin1ToUtf8(controller.mac) << " did not arrive\n";
        return kExitIncomplete;
    }
    return kExitOk;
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
// (positional argument 1) and reads its camera table. The exit code when a
// step fails.
int ReadNamedControllerTable(CCtlStation& station, const Options& options, milliseconds listen,
                             DeviceRecord& controller, std::vector<CameraTableEntry>& table, Io& io)
{
    if (!OpenAndDiscover(station, options, listen, "table", io)) {
        return kExitNetwork;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "table");
    }
    if (!FindController(station, options.positional[1], controller, io.err)) {
        return kExitNetwork;
    }
    return ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen, table, io);
}

int TableRead(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        io.err << "korvoctl table read: " << (error.empty() ? "needs CONTROLLER" : error) << "\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }
    // The output file is checked before anything is sent.
    const std::string path = Value(options, "--out");
    if (!path.empty() && !WriteFile(path, "", error)) {
        io.err << "korvoctl table read: --out: " << error << "; nothing was sent\n";
        return kExitBadInput;
    }
    CCtlStation station;
    DeviceRecord controller;
    std::vector<CameraTableEntry> table;
    if (const int code = ReadNamedControllerTable(station, options, listen, controller, table, io); code != kExitOk) {
        return code;
    }
    const std::string text = JoinCrLf(CameraTableExportLines(table, LayoutForModel(controller.model)));
    if (path.empty()) {
        io.out << text;
    } else if (!WriteFile(path, text, error)) {
        io.err << "korvoctl table read: " << error << "\n";
        return kExitBadInput;
    }
    return kExitOk;
}

int TableWrite(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds pause{};
    milliseconds response{};
    if (options.positional.size() != 3 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().tableSettingResponse, response, error)) {
        io.err << "korvoctl table write: " << (error.empty() ? "needs CONTROLLER and FILE.csv" : error) << "\n";
        return kExitBadInput;
    }
    const std::string path = options.positional[2];
    std::vector<std::string> lines;
    if (!ReadInputLines("table write", path, lines, io.err)) {
        return kExitBadInput;
    }
    // Checked once before the network is touched (the layout only decides a
    // conversion, not whether the file passes): what the file is, every
    // value the controller cannot keep, then Import's own checks.
    {
        const std::vector<TableFileProblem> problems = CheckTableFileLines(lines);
        for (const TableFileProblem& problem : problems) {
            io.err << path << ": " << DescribeTableFileProblem(problem) << "\n";
        }
        std::vector<CameraTableEntry> scratch;
        const CameraTableImportOutcome outcome =
            problems.empty() ? ImportCameraTableLines(lines, TableLayout::Entries112, scratch)
                             : CameraTableImportOutcome{};
        if (!outcome.Succeeded()) {
            io.err << path << ": ";
            if (outcome.fileLine > 0) {
                io.err << "line " << outcome.fileLine << ": ";
            }
            io.err << ImportMessage(outcome) << "\n";
        }
        if (!problems.empty() || !outcome.Succeeded()) {
            io.err << "korvoctl table write: nothing was sent\n";
            return kExitBadInput;
        }
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }
    CCtlStation station;
    DeviceRecord controller;
    std::vector<CameraTableEntry> current;
    if (const int code = ReadNamedControllerTable(station, options, listen, controller, current, io);
        code != kExitOk) {
        return code;
    }
    if (controller.writable != 1) {
        io.err << "korvoctl table write: controller " << Latin1ToUtf8(controller.mac)
               << " is write protected; nothing was sent\n";
        return kExitBadInput;
    }
    const TableLayout layout = LayoutForModel(controller.model);
    std::vector<CameraTableEntry> wanted;
    const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, layout, wanted);
    if (!outcome.Succeeded()) {
        io.err << path << ": " << ImportMessage(outcome) << "\nkorvoctl table write: nothing was sent\n";
        return kExitBadInput;
    }
    const bool dryRun = Flag(options, "--dry-run");
    std::vector<CameraTableSettingRow> rows;
    for (const int k : DifferingRows(current, wanted, layout)) {
        const CameraTableCsvRow now = RowAt(current, k, layout);
        const CameraTableCsvRow want = RowAt(wanted, k, layout);
        rows.push_back({k, want.mac, want.ip, want.name});
        io.out << (dryRun ? "would write" : "write") << " group " << want.group << ": " << Latin1ToUtf8(now.name)
               << " " << now.mac << " " << now.ip << " -> " << Latin1ToUtf8(want.name) << " " << want.mac << " "
               << want.ip << "\n";
    }
    const std::vector<std::string> frames = BuildCameraTableSettings(controller.mac, rows);
    io.out << rows.size() << " rows differ; " << frames.size() << " frame" << (frames.size() == 1 ? "" : "s")
           << (dryRun ? " would be sent\n" : " to send\n");
    if (dryRun || frames.empty()) {
        return kExitOk;
    }
    CProgressListener listener(io.progress);
    listener.TellAnswers(false);
    station.SetListener(&listener);
    const std::string count = std::to_string(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string frame = "frame " + std::to_string(i + 1) + "/" + count;
        io.progress.BeginWait(frame + " sent, waiting up to " + Seconds(response) + " for the answer\xE2\x80\xA6");
        const DeviceAnswer answer = station.WriteTableFrame(controller.mac, frames[i], response);
        io.progress.EndWait();
        if (platform::Interrupted()) {
            station.SetListener(nullptr);
            io.err << "korvoctl table write: " << frame << " and the frames after it were not confirmed\n";
            return InterruptedExit(io, "table write");
        }
        if (answer.kind != AnswerKind::Acknowledged) {
            station.SetListener(nullptr);
            io.err << "korvoctl table write: " << Latin1ToUtf8(controller.mac) << ": " << frame << " "
                   << ShownAnswer(answer) << "\n";
            return answer.kind == AnswerKind::NotSent ? kExitNetwork : kExitIncomplete;
        }
        if (i + 1 < frames.size() && pause.count() > 0) {
            io.progress.BeginWait(frame + " acknowledged, pausing " + Seconds(pause));
            const bool paused = station.Pause(pause);
            io.progress.EndWait();
            if (!paused) {
                station.SetListener(nullptr);
                return InterruptedExit(io, "table write");
            }
        } else {
            io.progress.Line(frame + " acknowledged");
        }
    }
    station.SetListener(nullptr);
    std::vector<CameraTableEntry> after;
    if (const int code =
            ReadTableOf(station, controller, milliseconds(Timings().tableInquiryResponse) + listen, after, io);
        code != kExitOk) {
        return code;
    }
    const std::vector<int> mismatches = DifferingRows(after, wanted, layout);
    for (const int k : mismatches) {
        const CameraTableCsvRow now = RowAt(after, k, layout);
        io.err << "korvoctl table write: group " << RowAt(wanted, k, layout).group << " reads back as "
               << Latin1ToUtf8(now.name) << " " << now.mac << " " << now.ip << "\n";
    }
    io.out << (mismatches.empty() ? "verified: the controller reports the file's table\n"
                                  : "not verified: " + std::to_string(mismatches.size()) + " rows differ\n");
    return mismatches.empty() ? kExitOk : kExitIncomplete;
}

// The log folder: the tool's own for "--log", else the one given, created
// with its parents when missing. False, with the reason, when it is no
// folder this program can write into.
bool PrepareLogFolder(const std::string& given, std::string& folder, std::string& error)
{
    folder = given.empty() ? platform::ProgramAppFolders().LogFolder() : given;
    if (folder.empty()) {
        error = "no log folder";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path dir = platform::PathFromUtf8(folder);
    if (!std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = folder + ": cannot be created (" + ec.message() + ")";
            return false;
        }
    } else if (!std::filesystem::is_directory(dir, ec)) {
        error = folder + ": is not a folder";
        return false;
    }
    // A file is made and removed, so a folder without the right to write in
    // it fails here and not silently later.
    const std::filesystem::path probe = dir / ".korvoctl-write-check";
    {
        std::ofstream test(probe, std::ios::binary | std::ios::trunc);
        if (!test) {
            error = folder + ": no file can be written there";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    if (folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    return true;
}

bool IsCommandName(const std::string& word)
{
    return word == "discover" || word == "apply" || word == "table" || word == "diff" || word == "help";
}

}  // namespace

std::string HelpText(const std::string& command)
{
    const auto found = kHelp.find(command);
    return found == kHelp.end() ? kOverview : found->second;
}

int RunKorvoctl(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err)
{
    CProgress progress(err, platform::IsTerminal(platform::StandardStream::Error) && &err == &std::cerr);
    Io io{out, err, progress};
    std::vector<std::string> args;
    std::optional<std::string> logDir;
    for (std::size_t i = 0; i < argsIn.size(); ++i) {
        const std::string& a = argsIn[i];
        if (a == "--log") {
            // "--log DIR" was once taken as well; a word that is no command
            // is refused rather than guessed.
            if (args.empty() && i + 1 < argsIn.size() && !IsCommandName(argsIn[i + 1]) &&
                argsIn[i + 1].rfind("-", 0) != 0) {
                err << "korvoctl: --log takes its folder as --log=" << argsIn[i + 1] << " (\"" << argsIn[i + 1]
                    << "\" is no command)\n";
                return kExitBadInput;
            }
            logDir = std::string();
        } else if (a.rfind("--log=", 0) == 0) {
            logDir = a.substr(6);
            if (logDir->empty()) {
                err << "korvoctl: --log= needs a folder\n";
                return kExitBadInput;
            }
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) {
        err << kOverview;
        return kExitBadInput;
    }
    if (args[0] == "--version") {
        out << "korvoctl " << KORVO_VERSION_TEXT << "\n";
        return kExitOk;
    }
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        out << kOverview;
        return kExitOk;
    }
    if (args[0] == "help") {
        if (args.size() > 2 || kHelp.count(args[1]) == 0) {
            err << "korvoctl help: no command \"" << args[1] << "\"\n" << kOverview;
            return kExitBadInput;
        }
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
    int (*run)(const Options&, Io&) = nullptr;
    if (command == "discover") {
        known = {{"--timeout", "--format", "--interface"}, {"--wide"}};
        run = Discover;
    } else if (command == "diff") {
        known = {{"--timeout", "--interface"}, {}};
        run = Diff;
    } else if (command == "apply") {
        known = {{"--timeout", "--answer-timeout", "--report", "--interface"}, {"--dry-run", "--skip-bad-rows", "--wide"}};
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
        std::string folder;
        if (!PrepareLogFolder(*logDir, folder, error)) {
            err << "korvoctl: --log: " << error << "; nothing was sent\n";
            return kExitBadInput;
        }
        CRLog::AddListener(std::make_unique<LogFile>(folder));
    }
    return run(options, io);
}

}  // namespace korvo::ctl
