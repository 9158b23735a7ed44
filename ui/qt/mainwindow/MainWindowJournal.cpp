// The open site's journal of the Camera Table page's Apply and of the Site
// menu's Replace a camera...: every change written before it is sent (what,
// to whom, the values before and after, one batch per operation), then
// completed with its outcome. No site open: nothing is written.
#include "ui/qt/mainwindow/MainWindow.h"

#include "camtable/CameraTableOperations.h"
#include "files/DiagLog.h"
#include "model/DottedAddress.h"
#include "site/SiteReplace.h"
#include "sitefile/ChangeJournalRules.h"
#include "sitefile/SiteFile.h"
#include "texts/StringTable.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

// A row's cells (name, MAC address, IP address) as the journal keeps them.
JournalValues RowValues(const RowCells& cells)
{
    JournalValues values;
    if (cells.size() >= 3 && !cells[1].empty()) {
        values.name = cells[0];
        values.mac = cells[1];
        values.ip = cells[2];
    }
    return values;
}

// A table row of a reading as the journal keeps it.
JournalValues RowValues(const std::vector<CameraTableEntry>& table, int tableIndex)
{
    JournalValues values;
    for (const CameraTableEntry& entry : table) {
        if (entry.tableIndex == tableIndex && !entry.mac.empty()) {
            values.name = entry.name;
            values.ip = AddressText(entry.ip);
            values.mac = entry.mac;
        }
    }
    return values;
}

}  // namespace

// ---- the Camera Table page's Apply ----

void MainWindow::JournalTableRowsSending(const DeviceRecord& controller, const std::vector<TableRowChange>& rows)
{
    m_tableJournal.clear();
    if (m_siteFile == nullptr || rows.empty()) {
        return;
    }
    std::vector<JournalIntent> intents;
    for (const TableRowChange& row : rows) {
        intents.push_back(TableRowIntent(controller.mac, row.tableIndex, RowValues(row.before), RowValues(row.after)));
    }
    const std::vector<std::int64_t> ids =
        m_siteFile->RecordIntents(m_siteVisit, m_siteFile->NewBatch(), intents, SiteFileTime());
    if (ids.size() != rows.size()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The table rows for %s could not be written to %s",
                        controller.mac.c_str(), m_siteFile->Path().c_str());
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_tableJournal[rows[i].tableIndex] = ids[i];
    }
}

void MainWindow::JournalTableRowsSettled(const std::vector<TableRowSettled>& rows)
{
    if (m_siteFile == nullptr || m_tableJournal.empty()) {
        m_tableJournal.clear();
        return;
    }
    std::vector<SiteFile::Outcome> outcomes;
    for (const TableRowSettled& row : rows) {
        const auto found = m_tableJournal.find(row.tableIndex);
        if (found == m_tableJournal.end()) {
            continue;
        }
        SiteFile::Outcome outcome;
        outcome.entry = found->second;
        if (row.conflicting && row.outcome != RowOutcome::NotSent) {
            outcome.outcome = JournalOutcome::NotVerified;
            outcome.note = LoadText(TextId::AnswersConflict, UiLanguage::English);
        } else if (row.outcome == RowOutcome::Written) {
            outcome.outcome = JournalOutcome::Verified;
        } else if (row.outcome == RowOutcome::Refused) {
            outcome.outcome = JournalOutcome::Refused;
            outcome.note = row.note;
        } else if (row.outcome == RowOutcome::NoAnswer) {
            outcome.outcome = JournalOutcome::NoAnswer;
        } else {
            outcome.outcome = JournalOutcome::NoAnswer;
            outcome.note = "not sent: an earlier frame failed";
        }
        outcomes.push_back(std::move(outcome));
    }
    m_tableJournal.clear();
    if (!outcomes.empty() && !m_siteFile->RecordOutcomes(outcomes, SiteFileTime())) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The table rows' outcomes could not be written to %s",
                        m_siteFile->Path().c_str());
    }
}

// ---- Replace a camera... ----

void MainWindow::JournalReplacementSending(const ReplacementPlan& plan, const SiteInput& reading)
{
    m_replacementJournal = ReplacementJournal{};
    if (m_siteFile == nullptr) {
        return;
    }
    std::vector<JournalIntent> intents;
    JournalIntent replacement;
    replacement.kind = JournalChangeKind::Replacement;
    replacement.device = plan.fresh.mac;
    replacement.before.mac = plan.oldMac;
    replacement.after.mac = plan.fresh.mac;
    intents.push_back(replacement);
    DeviceRecord after = plan.fresh;
    after.name = plan.name;
    after.ip = AddressFromText(plan.ip);
    after.mask = AddressFromText(plan.mask);
    after.gateway = AddressFromText(plan.gateway);
    intents.push_back(DeviceSettingsIntent(plan.fresh, after));
    std::vector<std::pair<std::string, int>> keys;
    for (const ReplacementRows& rows : plan.rows) {
        std::vector<CameraTableEntry> table;
        for (const SiteTable& read : reading.tables) {
            if (SameMacAddress(read.controllerMac, rows.controller.mac)) {
                table = read.rows;
            }
        }
        for (int k : rows.tableIndexes) {
            intents.push_back(
                TableRowIntent(rows.controller.mac, k, RowValues(table, k), {plan.name, plan.ip, "", "", plan.fresh.mac}));
            keys.emplace_back(rows.controller.mac, k);
        }
    }
    const std::vector<std::int64_t> ids =
        m_siteFile->RecordIntents(m_siteVisit, m_siteFile->NewBatch(), intents, SiteFileTime());
    if (ids.size() != intents.size()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The replacement of %s could not be written to %s",
                        plan.oldMac.c_str(), m_siteFile->Path().c_str());
        return;
    }
    m_replacementJournal.replacement = ids[0];
    m_replacementJournal.setting = ids[1];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        m_replacementJournal.rows[keys[i]] = ids[i + 2];
    }
}

void MainWindow::JournalReplacementFailed(const ReplacementPlan& plan, const std::string& failedController,
                                          const ChangeOutcome& failure)
{
    if (m_siteFile == nullptr || m_replacementJournal.replacement == 0) {
        return;
    }
    // The failed send as its device answered: refused with its note, two
    // different answers, no answer.
    const JournalOutcome failed = failure.outcome;
    const std::string why = failure.note;
    const std::string notSent = "not sent: " + std::string(failedController.empty() ? "the new camera's setting"
                                                                                    : "a table write") +
                                (failed == JournalOutcome::Refused     ? " was refused"
                                 : failed == JournalOutcome::NoAnswer ? " was not answered"
                                                                      : " was not verified");
    // What was acknowledged before the failure is not verified: no reading
    // followed it.
    const std::string unverified = "acknowledged; the replacement stopped before its verification";
    std::vector<SiteFile::Outcome> outcomes;
    outcomes.push_back({m_replacementJournal.replacement, JournalOutcome::NoAnswer, notSent});
    outcomes.push_back({m_replacementJournal.setting, failedController.empty() ? failed : JournalOutcome::NotVerified,
                        failedController.empty() ? why : unverified});
    bool reached = failedController.empty();  // the failed controller or the setting came before these rows
    for (const ReplacementRows& rows : plan.rows) {
        const bool ofFailed = !failedController.empty() && SameMacAddress(rows.controller.mac, failedController);
        for (int k : rows.tableIndexes) {
            const auto found = m_replacementJournal.rows.find({rows.controller.mac, k});
            if (found == m_replacementJournal.rows.end()) {
                continue;
            }
            if (ofFailed) {
                outcomes.push_back({found->second, failed, why});
            } else if (reached) {
                outcomes.push_back({found->second, JournalOutcome::NoAnswer, notSent});
            } else {
                outcomes.push_back({found->second, JournalOutcome::NotVerified, unverified});
            }
        }
        reached = reached || ofFailed;
    }
    m_siteFile->RecordOutcomes(outcomes, SiteFileTime());
    m_replacementJournal = ReplacementJournal{};
}

void MainWindow::JournalReplacementChecked(const ReplacementPlan& plan, const ReplacementCheck& check, bool tablesWhole)
{
    if (m_siteFile == nullptr || m_replacementJournal.replacement == 0) {
        return;
    }
    std::vector<SiteFile::Outcome> outcomes;
    const bool verified = check.Verified() && tablesWhole;
    outcomes.push_back({m_replacementJournal.replacement,
                        verified ? JournalOutcome::Verified : JournalOutcome::NotVerified,
                        verified ? std::string() : std::string("the verifying reading does not show it whole")});
    outcomes.push_back({m_replacementJournal.setting,
                        check.cameraReports ? JournalOutcome::Verified : JournalOutcome::NotVerified,
                        check.cameraReports ? std::string()
                        : check.cameraAnsweredTwice
                            ? std::string("answered twice in the verifying discovery")
                            : std::string("the new camera does not report the new name and address")});
    for (const auto& [key, entry] : m_replacementJournal.rows) {
        bool mismatch = !tablesWhole;
        for (const ReplacementRowMismatch& row : check.rows) {
            mismatch = mismatch || (SameMacAddress(row.controller.mac, key.first) && row.tableIndex == key.second);
        }
        outcomes.push_back({entry, mismatch ? JournalOutcome::NotVerified : JournalOutcome::Verified,
                            mismatch ? "the row does not name " + plan.fresh.mac : std::string()});
    }
    m_siteFile->RecordOutcomes(outcomes, SiteFileTime());
    m_replacementJournal = ReplacementJournal{};
}

}  // namespace korvo
