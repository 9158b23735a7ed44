// korvoctl apply: the settings of a device list file checked, sent, answered and verified.
#include "tools/korvoctl/CtlSubcommands.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/DottedAddress.h"
#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlJournal.h"
#include "tools/korvoctl/CtlPlan.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// Frame bytes for the operator: control bytes as <XX>.
std::string ShowFrame(const std::string& frame)
{
    // A '<' in the frame is escaped too, so each '<' in the output begins an escape and the text
    // can be read back without doubt. The byte 0x0D gives hex[0] and hex[13] and shows as <0D>; a
    // real '<' shows as <3C>. The loop variable is unsigned because a negative char would index
    // outside the digit table.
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

// The report file of an apply run: created before anything is sent (so an
// unwritable path fails first) and rewritten at every step.
class ReportFile {
public:
    // The ending picks the format: exactly ".json" or ".JSON" gives JSON, and any other ending,
    // ".Json" included, gives CSV. The length test comes first because size() - 5 would wrap round
    // for a shorter path and substr would throw. The body reads m_path, as the parameter has been
    // moved from.
    explicit ReportFile(std::string path) : m_path(std::move(path))
    {
        m_json = m_path.size() >= 5 && (m_path.substr(m_path.size() - 5) == ".json" ||
                                         m_path.substr(m_path.size() - 5) == ".JSON");
    }
    bool Wanted() const { return !m_path.empty(); }
    // Without a report path this succeeds and touches nothing, so callers need no test of their
    // own. Each call writes the whole plan as it stands, not an addition to the last state.
    bool Write(const CheckedPlan& plan, std::string& error) const
    {
        return !Wanted() || WriteFile(m_path, m_json ? PlanReportJson(plan) : PlanReportCsv(plan), error);
    }

private:
    std::string m_path;
    bool m_json = false;
};

}  // namespace

CommandOutcome RunApply(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    milliseconds answerWait{};
    if (options.positional.size() != 1 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().networkSettingResponse, answerWait, error)) {
        io.err << "korvoctl apply: " << (error.empty() ? "needs one PLAN.csv" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    const std::string path = options.positional[0];
    std::vector<std::string> lines;
    if (!ReadInputLines("apply", path, lines, io.err)) {
        return CommandOutcome::BadInput;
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
        return CommandOutcome::BadInput;
    }
    const ReportFile report(Value(options, "--report"));
    {
        CheckedPlan empty;
        if (!report.Write(empty, error)) {
            io.err << "korvoctl apply: --report: " << error << "; nothing was sent\n";
            return CommandOutcome::BadInput;
        }
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }

    CSiteRecord record;
    if (!OpenSiteRecord(options, "apply", record, io)) {
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "apply", io)) {
        return CommandOutcome::Network;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "apply");
    }
    Fleet fleet;
    fleet.cameras = station.Cameras();
    fleet.controllers = station.Controllers();
    fleet.hostAddress = AddressText(station.HostAddress());
    for (const Address4& address : station.Store().PcAddresses()) {
        fleet.pcAddresses.push_back(AddressText(address));
    }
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
        return plan.problems.size() == missing ? CommandOutcome::DeviceNotFound : CommandOutcome::BadInput;
    }

    const bool dryRun = Flag(options, "--dry-run");
    std::vector<std::string> macs;
    std::map<std::string, std::string> names;  // by MAC address as sent
    for (PlanRow& row : plan.rows) {
        if (row.action != PlanAction::Send) {
            continue;
        }
        if (dryRun) {
            io.out << "would send to " << ShownText(row.before.mac) << ": " << ShowFrame(row.frame) << "\n";
            continue;
        }
        macs.push_back(row.before.mac);
        names[row.before.mac] = row.before.name;
    }
    if (dryRun) {
        plan.stage = RunStage::DryRun;
        saveReport();
        io.out << PlanSummaryTable(plan, true, OutputColumns(options));
        return missing > 0 ? CommandOutcome::DeviceNotFound : CommandOutcome::Done;
    }

    // Every setting into the site's journal before it is sent: one batch.
    CJournalBatch journal(record);
    std::vector<std::size_t> journaled;  // the journal's change of each plan row sent
    {
        std::vector<JournalIntent> intents;
        for (const PlanRow& row : plan.rows) {
            journaled.push_back(intents.size());
            if (row.action == PlanAction::Send) {
                DeviceRecord after = row.before;
                after.name = row.entry.name;
                after.ip = row.entry.ip;
                after.mask = row.entry.mask;
                after.gateway = row.entry.gateway;
                intents.push_back(DeviceSettingsIntent(row.before, after));
            }
        }
        if (!journal.Intend(intents, "apply", io)) {
            return CommandOutcome::BadInput;
        }
    }
    const auto journalOutcomes = [&] {
        for (std::size_t i = 0; i < plan.rows.size(); ++i) {
            const PlanRow& row = plan.rows[i];
            if (row.action == PlanAction::Send) {
                const ChangeOutcome outcome = OutcomeOfSetting(row.sent, row.answer, row.verified, row.verifyNote);
                journal.Set(journaled[i], outcome.outcome, outcome.note);
            }
        }
        journal.Complete("apply", io);
    };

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
                io.progress.Line(ShownText(row.before.mac) + ": the request could not be sent");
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
    journalOutcomes();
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
    if (unsent > 0) {
        return CommandOutcome::Network;
    }
    if (missing > 0) {
        return CommandOutcome::DeviceNotFound;
    }
    if (verified == planned) {
        return CommandOutcome::Done;
    }
    // The first reason a row is not verified, in the order a run meets them.
    std::size_t refused = 0;
    for (const PlanRow& row : plan.rows) {
        refused += row.sent && row.answer.kind == AnswerKind::Refused ? 1 : 0;
    }
    return refused > 0 ? CommandOutcome::Refused : silent > 0 ? CommandOutcome::NoAnswer : CommandOutcome::NotVerified;
}

}  // namespace korvo::ctl
