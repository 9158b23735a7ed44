// Site > Commission from plan...: the plan file read and checked, the plan
// held against a fresh reading of the site in a dialog (filterable, counts
// per state, a missing camera's spare offered as the site check does), the
// question, then only what differs is sent: every device's settings in one
// exchange (as Apply does), then every controller's table rows side by side
// with the rows done so far in the wait window; a fresh discovery and table
// read verify each planned device by the evidence rule. With a site file
// open every change is journaled before it is sent and completed with its
// outcome. The rules: core/plan (CommissionView.h, PlanAgainstSite.h).
#include "ui/qt/mainwindow/MainWindow.h"

#include <algorithm>

#include "files/DiagLog.h"
#include "model/AsciiCase.h"
#include "model/DottedAddress.h"
#include "plan/CommissionView.h"
#include "plan/ListImport.h"
#include "plan/PlanAgainstSite.h"
#include "plan/SitePlan.h"
#include "platform/fs/ReplaceFile.h"
#include "sitefile/ChangeJournalRules.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/SiteStation.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/site/CommissionDialog.h"

namespace korvo {

namespace {

JournalValues RowValues(const CameraTableEntry& row)
{
    JournalValues values;
    values.name = row.name;
    values.ip = row.mac.empty() ? std::string() : AddressText(row.ip);
    values.mac = row.mac;
    return values;
}

// What a journaled change is, to find its outcome after the run.
struct JournaledChange {
    std::string device;  // lower-case MAC address the change was sent to
    std::string camera;  // table rows: the row's camera, lower case
};

}  // namespace

void MainWindow::OnSiteCommission()
{
    if (!SettleActivePage()) {
        return;
    }
    const auto tell = [this](const std::string& text, platform::MsgBoxIcon icon) {
        platform::Dialogs().MessageBox(this, QString::fromUtf8(text), platform::MsgBoxButtons::Ok, icon);
    };
    const std::optional<std::string> chosen = ChooseCsvFileToOpen("[Commission]");
    if (!chosen) {
        return;
    }
    const std::string& path = *chosen;
    std::string content;
    const platform::ReadFileResult read = platform::ReadFileContent(path, kListImportFileMaxBytes, content);
    if (read != platform::ReadFileResult::Ok) {
        tell(LoadText(read == platform::ReadFileResult::TooLarge ? TextId::ImportPlanTooLarge : TextId::CsvNotOpened),
             platform::MsgBoxIcon::Exclamation);
        return;
    }
    const SitePlan plan = ReadSitePlan(content);
    if (!plan.Ok()) {
        tell(PlanProblemsText(plan, CurrentUiLanguage(), TextId::CommissionPlanProblems),
             platform::MsgBoxIcon::Exclamation);
        return;
    }

    // The plan against a fresh reading.
    SiteInput site = ReadSite();
    m_siteReading = site;
    PlanComparison comparison = ComparePlanWithSite(plan, site);
    if (!comparison.Ok()) {
        std::string text = LoadText(TextId::CommissionSiteProblems);
        for (const PlanSiteProblem& problem : comparison.problems) {
            text += "\n" + ShownUtf8(DescribePlanSiteProblem(problem, CurrentUiLanguage()), TextOutput::Screen);
        }
        tell(text, platform::MsgBoxIcon::Exclamation);
        return;
    }
    const std::vector<std::string> versionProblems = CommissionVersionProblems(plan, comparison, CurrentUiLanguage());
    if (!versionProblems.empty()) {
        std::string text = LoadText(TextId::CommissionSiteProblems);
        for (const std::string& problem : versionProblems) {
            text += "\n" + problem;
        }
        tell(text, platform::MsgBoxIcon::Exclamation);
        return;
    }
    CommissionDialog dialog(CommissionRows(plan, comparison, CurrentUiLanguage()), comparison, this);
    const int answer = platform::Dialogs().ExecDialog(dialog);
    if (answer == CommissionDialog::kReplaceResult) {
        ReplaceCamera(site, dialog.ReplaceOld(), dialog.ReplaceNew());
        return;
    }
    if (answer != QDialog::Accepted) {
        return;
    }
    const std::vector<CommissionSetting> settings = CommissionSettings(plan, comparison);
    const std::vector<PlanTableRows> tableRows = TableRowsToWrite(comparison);
    std::vector<PacedTable> tables = CommissionTableFrames(tableRows);
    std::size_t rowCount = 0;
    for (const PlanTableRows& controller : tableRows) {
        rowCount += controller.rows.size();
    }
    if (settings.empty() && tables.empty()) {
        tell(LoadText(TextId::CommissionNothingToDo), platform::MsgBoxIcon::Information);
        SetStatusText(2, LoadText(TextId::CommissionNothingToDo));
        return;
    }
    if (platform::Dialogs().MessageBox(
            this,
            QString::fromUtf8(LoadTextFilled(TextId::CommissionAsk, {std::to_string(settings.size()), std::to_string(rowCount),
                                                             std::to_string(tables.size())})),
            platform::MsgBoxButtons::OkCancelDefaultCancel, platform::MsgBoxIcon::Exclamation) !=
        platform::MsgBoxResult::Ok) {
        return;
    }

    // Journaled before anything is sent.
    std::vector<JournalIntent> intents;
    std::vector<JournaledChange> changes;
    for (const CommissionSetting& setting : settings) {
        intents.push_back(DeviceSettingsIntent(setting.before, setting.after));
        changes.push_back({AsciiLower(setting.mac), std::string()});
    }
    for (const PlanTableRows& controller : tableRows) {
        for (const PlannedTableRow& row : controller.rows) {
            intents.push_back(
                TableRowIntent(controller.controllerMac, row.tableIndex, RowValues(row.now), RowValues(row.wanted)));
            changes.push_back({AsciiLower(controller.controllerMac), AsciiLower(row.wanted.mac)});
        }
    }
    const std::vector<std::int64_t> entries = JournalIntents(intents);

    // Every device's settings in one exchange.
    CommissionFailures failures;
    // By lower-case MAC: the device's note with its refusal.
    std::map<std::string, std::string> settingRefusals;
    std::map<std::string, std::string> tableRefusals;
    if (!settings.empty()) {
        std::vector<std::string> frames;
        for (const CommissionSetting& setting : settings) {
            frames.push_back(setting.frame);
        }
        const std::map<std::string, SiteStation::SettingAnswer> answers =
            m_site->SendSettings(LoadText(TextId::NetworkSettingNow), frames, m_timings.networkSettingResponse);
        for (const auto& [mac, settingAnswer] : answers) {
            if (settingAnswer.conflicted) {
                failures.settings[mac] = LoadText(TextId::CommissionDiffTwice);
            } else if (!settingAnswer.answered) {
                failures.settings[mac] = LoadText(TextId::CommissionSettingUnanswered);
            } else if (!settingAnswer.acknowledged) {
                failures.settings[mac] = LoadTextFilled(TextId::CommissionSettingRefused,
                                                {ShownDeviceBytes(settingAnswer.note, TextOutput::Screen)});
                settingRefusals[mac] = settingAnswer.note;
            }
        }
    }
    // Every controller's table rows side by side.
    std::vector<ControllerWriteOutcome> written;
    if (!tables.empty()) {
        TableWriteTimings timings;
        timings.response = std::chrono::milliseconds(m_timings.tableSettingResponse);
        timings.pause = std::chrono::milliseconds(m_timings.tableSettingWait);
        timings.grace = std::chrono::milliseconds(m_timings.answerGrace);
        written = m_site->WriteTables(LoadTextFilled(TextId::CommissionWritingTables, {std::to_string(tables.size())}),
                                      std::move(tables), timings, [](const TableWriteProgress& progress) {
                                          return CommissionProgressText(progress, CurrentUiLanguage());
                                      });
        for (const ControllerWriteOutcome& outcome : written) {
            const std::string why = TableWriteFailureText(outcome, CurrentUiLanguage());
            if (!why.empty()) {
                failures.tables[AsciiLower(outcome.controllerMac)] = LoadTextFilled(TextId::CommissionTableFailed, {why});
                if (outcome.result == TableWriteResult::Refused) {
                    tableRefusals[AsciiLower(outcome.controllerMac)] = outcome.note;
                }
            }
        }
    }

    // Verified by a fresh reading.
    const SiteInput after = ReadSite();
    m_siteReading = after;
    const PlanComparison verified = ComparePlanWithSite(plan, after);
    const std::vector<CommissionOutcome> outcomes =
        CommissionOutcomes(plan, verified, failures, CurrentUiLanguage());

    // The journal's outcomes: a setting verified when the fresh reading
    // shows the device with the planned values, a table row when it shows
    // the camera's row as planned, and nothing sent for it went wrong.
    if (!entries.empty()) {
        constexpr unsigned kValues = kPlanNameDiffers | kPlanIpDiffers | kPlanMaskDiffers | kPlanGatewayDiffers;
        const auto reading = [&verified](const std::string& lowerMac) -> const PlanDeviceComparison* {
            for (const PlanDeviceComparison& device : verified.devices) {
                if (device.planRow >= 0 && AsciiLower(device.mac) == lowerMac) {
                    return &device;
                }
            }
            return nullptr;
        };
        std::vector<SiteFile::Outcome> journal;
        for (std::size_t i = 0; i < entries.size() && i < changes.size(); ++i) {
            const JournaledChange& change = changes[i];
            const bool tableRow = !change.camera.empty();
            const auto& refusals = tableRow ? tableRefusals : settingRefusals;
            const auto& failed = tableRow ? failures.tables : failures.settings;
            SiteFile::Outcome outcome;
            outcome.entry = entries[i];
            const auto refused = refusals.find(change.device);
            const auto failure = failed.find(change.device);
            const PlanDeviceComparison* now = reading(tableRow ? change.camera : change.device);
            if (refused != refusals.end()) {
                outcome.outcome = JournalOutcome::Refused;
                outcome.note = refused->second;
            } else if (!tableRow && failure != failed.end() &&
                       failure->second == LoadText(TextId::CommissionSettingUnanswered)) {
                outcome.outcome = JournalOutcome::NoAnswer;
            } else if (failure != failed.end()) {
                outcome.outcome = JournalOutcome::NotVerified;
                outcome.note = failure->second;
            } else if (now == nullptr || !now->answered) {
                outcome.outcome = JournalOutcome::NotVerified;
                outcome.note = LoadText(TextId::CommissionOutcomeMissing);
            } else if ((now->differences & (tableRow ? kPlanTableRowDiffers : kValues | kPlanAnsweredTwice)) != 0) {
                outcome.outcome = JournalOutcome::NotVerified;
                const auto verdict = std::find_if(outcomes.begin(), outcomes.end(), [&now](const CommissionOutcome& o) {
                    return AsciiLower(o.mac) == AsciiLower(now->mac);
                });
                outcome.note = verdict != outcomes.end() ? verdict->why : std::string();
            } else {
                outcome.outcome = JournalOutcome::Verified;
            }
            journal.push_back(outcome);
        }
        JournalOutcomes(journal);
    }

    // The outcome per device.
    std::size_t verifiedCount = 0;
    std::string notVerified;
    for (const CommissionOutcome& outcome : outcomes) {
        if (outcome.verdict == CommissionVerdict::Verified) {
            ++verifiedCount;
            continue;
        }
        notVerified += "\n" + LoadTextFilled(TextId::ImportNotAnsweredRow, {std::to_string(outcome.line), outcome.mac,
                                                                    outcome.name}) +
                       ": " + outcome.why;
    }
    const std::string counts = std::to_string(verifiedCount);
    const std::string planned = std::to_string(outcomes.size());
    if (notVerified.empty()) {
        const std::string text = LoadTextFilled(TextId::CommissionVerified, {counts, planned});
        tell(text, platform::MsgBoxIcon::Information);
        SetStatusText(2, text);
    } else {
        tell(LoadTextFilled(TextId::CommissionNotVerifiedHeading, {counts, planned}) + notVerified,
             platform::MsgBoxIcon::Exclamation);
        SetStatusText(2, LoadTextFilled(TextId::CommissionNotVerifiedHeading, {counts, planned}));
    }
    m_siteFindings = CheckSite(after, CurrentUiLanguage());
    MarkFindingRows();
}

}  // namespace korvo
