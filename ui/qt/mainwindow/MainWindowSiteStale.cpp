// The findings dialog's Fix all stale rows: every camera table row whose
// camera answers at another address rewritten to where it answers now, one
// table write per controller through the SiteStation, each controller's
// rows journaled before they are sent when a site is open, then a fresh
// reading verifies every row. The rules are core/site/StaleRowFix.h.
#include "ui/qt/mainwindow/MainWindow.h"

#include <ctime>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/text/LocalTime.h"
#include "protocol/Frames.h"
#include "site/SiteFindingsView.h"
#include "site/SiteReplace.h"
#include "site/StaleRowFix.h"
#include "sitefile/ChangeJournalRules.h"
#include "sitefile/SiteFile.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/SiteStation.h"
#include "ui/qt/platform/DialogService.h"

namespace korvo {

namespace {

std::string TextWith(TextId id, const std::vector<std::string>& values)
{
    std::string text = LoadText(id);
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

QString Shown(const std::string& text)
{
    return QString::fromUtf8(ShownUtf8(text, TextOutput::Screen));
}

std::string Label(const DeviceRecord& device)
{
    return DeviceBytesAsUtf8(device.name.empty() ? device.mac : device.name + " " + device.mac);
}

struct JournalRow {
    std::string controller;
    int tableIndex;
    std::int64_t entry;
    bool done;
};

}  // namespace

bool MainWindow::FixStaleRows(const SiteInput& reading)
{
    const StaleRowPlan plan = PlanStaleRowFix(reading);
    const auto say = [this](const std::string& text, platform::MsgBoxIcon icon) {
        platform::Dialogs().MessageBox(this, Shown(text), platform::MsgBoxButtons::Ok, icon);
    };
    if (plan.Empty()) {
        say(LoadText(TextId::SiteFixStaleNone), platform::MsgBoxIcon::Information);
        return false;
    }
    if (plan.Refused()) {
        std::string text;
        for (const DeviceRecord& controller : plan.writeProtected) {
            text += (text.empty() ? "" : "\n") + TextWith(TextId::SiteFixStaleWriteProtected, {Label(controller)});
        }
        say(text, platform::MsgBoxIcon::Exclamation);
        return false;
    }
    const std::string question = TextWith(TextId::SiteFixStaleAsk, {std::to_string(plan.RowCount()),
                                                                     std::to_string(plan.writes.size())});
    if (platform::Dialogs().MessageBox(this, Shown(question), platform::MsgBoxButtons::OkCancelDefaultCancel,
                                       platform::MsgBoxIcon::Exclamation) != platform::MsgBoxResult::Ok) {
        return false;
    }
    // The journal: each controller's rows before they are sent.
    std::vector<JournalRow> journal;
    std::vector<SiteFile::Outcome> outcomes;
    const std::int64_t batch = m_siteFile != nullptr ? m_siteFile->NewBatch() : 0;
    const auto complete = [&](const std::string& controller, JournalOutcome outcome, const std::string& note) {
        for (JournalRow& row : journal) {
            if (!row.done && (controller.empty() || SameMacAddress(row.controller, controller))) {
                row.done = true;
                outcomes.push_back({row.entry, outcome, note});
            }
        }
    };
    const auto flush = [&]() {
        if (m_siteFile != nullptr && !outcomes.empty()) {
            m_siteFile->RecordOutcomes(outcomes, SiteFileTime());
        }
        outcomes.clear();
    };
    for (const StaleRowWrite& write : plan.writes) {
        std::vector<CameraTableSettingRow> rows;
        std::vector<JournalIntent> intents;
        for (const StaleRow& row : write.rows) {
            rows.push_back({row.tableIndex, row.before.mac, AddressText(row.after), row.before.name});
            CameraTableEntry after = row.before;
            after.ip = row.after;
            intents.push_back(TableRowIntent(write.controller.mac, row.tableIndex, row.before, after));
        }
        if (m_siteFile != nullptr) {
            const std::vector<std::int64_t> ids = m_siteFile->RecordIntents(m_siteVisit, batch, intents, SiteFileTime());
            for (std::size_t i = 0; i < ids.size() && i < write.rows.size(); ++i) {
                journal.push_back({write.controller.mac, write.rows[i].tableIndex, ids[i], false});
            }
        }
        if (!m_site->WriteTable(LoadText(TextId::SettingConfigurations), write.controller.mac,
                                BuildCameraTableSettings(write.controller.mac, rows), m_timings.tableSettingResponse,
                                m_timings.tableSettingWait)) {
            const JournalOutcome outcome = m_site->Conflicted() ? JournalOutcome::NotVerified
                                           : m_site->Refused()  ? JournalOutcome::Refused
                                                                : JournalOutcome::NoAnswer;
            complete(write.controller.mac, outcome,
                     m_site->Conflicted() ? "two different answers to the table write" : std::string());
            flush();
            say(TextWith(m_site->Conflicted() ? TextId::SiteReplaceAnswersConflict : TextId::SiteFixStaleNotWritten,
                         {Label(write.controller)}),
                platform::MsgBoxIcon::Exclamation);
            return false;
        }
    }
    // Verified by a fresh reading of every device and table.
    const SiteInput after = ReadSite();
    const std::vector<StaleRowMismatch> mismatches = VerifyStaleRowFix(plan, after);
    std::string details;
    for (const StaleRowMismatch& m : mismatches) {
        details += TextWith(TextId::SiteFixStaleRowNotRewritten,
                            {Label(m.controller), GroupText(m.tableIndex, LayoutForModel(m.controller.model)),
                             AddressText(m.wanted)}) +
                   "\n";
        for (JournalRow& row : journal) {
            if (!row.done && SameMacAddress(row.controller, m.controller.mac) && row.tableIndex == m.tableIndex) {
                row.done = true;
                outcomes.push_back({row.entry, JournalOutcome::NotVerified, "the fresh reading does not show the row"});
            }
        }
    }
    complete(std::string(), JournalOutcome::Verified, std::string());
    flush();
    m_siteReading = after;
    m_siteFindings = CheckSite(after, CurrentUiLanguage());
    m_siteGroups = GroupFindings(m_siteFindings, m_siteReading, CurrentUiLanguage());
    MarkFindingRows();
    if (!mismatches.empty()) {
        say(TextWith(TextId::SiteFixStaleNotVerified, {details}), platform::MsgBoxIcon::Exclamation);
        return false;
    }
    say(TextWith(TextId::SiteFixStaleVerified, {std::to_string(plan.RowCount()), std::to_string(plan.writes.size())}),
        platform::MsgBoxIcon::Information);
    return true;
}

}  // namespace korvo
