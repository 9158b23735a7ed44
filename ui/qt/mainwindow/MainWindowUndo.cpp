// Edit > Undo last change: the last change batch of the open site's journal
// restored to its values before (network settings by the setting to the
// device's MAC address, table rows as they were), after the operator agreed;
// a device or row somebody changed since is restored only when the operator
// says so. A fresh reading verifies it; the undo is a batch of its own in
// the journal.
#include "ui/qt/mainwindow/MainWindow.h"

#include <map>
#include <optional>

#include "files/DiagLog.h"
#include "protocol/Frames.h"
#include "site/SiteReplace.h"
#include "sitefile/SiteFile.h"
#include "sitefile/UndoPlan.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/SiteStation.h"
#include "ui/qt/platform/DialogService.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

QString Shown(const std::string& text)
{
    return QString::fromUtf8(ShownUtf8(text, TextOutput::Screen));
}

std::string TextWith(TextId id, const std::string& value)
{
    std::string text = LoadText(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

// "CAM001 10.0.0.5" of a device, "CTL01 camera 5: CAM001 02-.. 10.0.0.5" of a row.
std::string ValuesLine(const JournalIntent& change, const JournalValues& values)
{
    std::string where = DeviceBytesAsUtf8(change.device);
    if (change.tableIndex >= 0) {
        where += " #" + std::to_string(change.tableIndex + 1);
        return where + ": " +
               (values.mac.empty() ? std::string("-")
                                   : DeviceBytesAsUtf8(values.name) + " " + values.mac + " " + values.ip);
    }
    return where + ": " + DeviceBytesAsUtf8(values.name) + " " + values.ip + " / " + values.mask + " / " +
           values.gateway;
}

// Why a change was not undone, in the operator's language where the text
// table has the words (the journal keeps its own English note).
std::string ShownReason(const SiteFile::Outcome& outcome, int responseMs)
{
    if (outcome.outcome == JournalOutcome::Refused) {
        return outcome.note.empty() ? LoadText(TextId::RowRefusedWithoutNote)
                                    : LoadTextWith(TextId::TableWriteRefused, DeviceBytesAsUtf8(outcome.note));
    }
    if (outcome.outcome == JournalOutcome::NoAnswer) {
        std::string text = LoadText(TextId::RowNoAnswerWithin);
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) {
            text.replace(at, 2, std::to_string((responseMs + 999) / 1000));
        }
        return text;
    }
    if (outcome.note == LoadText(TextId::AnswersConflict, UiLanguage::English)) {
        return LoadText(TextId::AnswersConflict);
    }
    return outcome.note;
}

UndoReading ReadingOf(const SiteInput& site)
{
    UndoReading reading;
    reading.devices = site.cameras;
    reading.devices.insert(reading.devices.end(), site.controllers.begin(), site.controllers.end());
    for (const SiteTable& table : site.tables) {
        reading.tables.push_back({table.controllerMac, table.rows});
    }
    return reading;
}

}  // namespace

void MainWindow::OnEditUndoLast()
{
    const auto say = [this](const std::string& text, platform::MsgBoxIcon icon) {
        platform::Dialogs().MessageBox(this, Shown(text), platform::MsgBoxButtons::Ok, icon);
    };
    if (m_siteFile == nullptr) {
        say(LoadText(TextId::UndoNeedsSite), platform::MsgBoxIcon::Information);
        return;
    }
    const std::vector<JournalEntry> journal = m_siteFile->Journal();
    if (PlanUndo(journal, UndoReading{}).batch == 0) {
        say(LoadText(TextId::UndoNothing), platform::MsgBoxIcon::Information);
        return;
    }
    const UndoPlan plan = PlanUndo(journal, ReadingOf(ReadSite()));
    std::string restore;
    std::string changedSince;
    std::string notAnswering;
    for (const UndoItem& item : plan.items) {
        const JournalIntent& change = item.change.intent;
        if (item.step == UndoStep::Restore) {
            restore += ValuesLine(change, change.before) + "\n";
        } else if (item.step == UndoStep::ChangedSince) {
            changedSince += ValuesLine(change, item.current) + "\n";
        } else if (item.step == UndoStep::NotAnswering) {
            notAnswering += TextWith(TextId::UndoNotAnswering, DeviceBytesAsUtf8(change.device)) + "\n";
        }
    }
    const auto ask = [this](const std::string& text) {
        return platform::Dialogs().MessageBox(this, Shown(text), platform::MsgBoxButtons::OkCancelDefaultCancel,
                                              platform::MsgBoxIcon::Exclamation) == platform::MsgBoxResult::Ok;
    };
    if (!changedSince.empty() && !ask(TextWith(TextId::UndoChangedSinceAsk, changedSince))) {
        return;
    }
    if (changedSince.empty() && !restore.empty() && !ask(TextWith(TextId::UndoAsk, restore + notAnswering))) {
        return;
    }
    const std::vector<JournalIntent> sends = plan.Intents(true);
    const std::vector<JournalIntent> settled = plan.AlreadyBeforeIntents();
    std::vector<JournalIntent> intents = sends;
    intents.insert(intents.end(), settled.begin(), settled.end());
    if (intents.empty()) {
        say(notAnswering.empty() ? LoadText(TextId::UndoNothing) : TextWith(TextId::UndoNotComplete, notAnswering),
            platform::MsgBoxIcon::Exclamation);
        return;
    }
    const std::vector<std::int64_t> ids =
        m_siteFile->RecordIntents(m_siteVisit, m_siteFile->NewBatch(), intents, SiteFileTime());
    if (ids.size() != intents.size()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The undo could not be written to %s",
                        m_siteFile->Path().c_str());
        say(LoadText(TextId::UndoNotWritten), platform::MsgBoxIcon::Exclamation);
        return;
    }
    std::vector<SiteFile::Outcome> outcomes;
    for (std::size_t i = sends.size(); i < intents.size(); ++i) {
        outcomes.push_back({ids[i], JournalOutcome::Verified, "already as before; nothing was sent"});
    }
    // What each change's sending came to: acknowledged, or why not.
    std::vector<bool> acknowledged(sends.size(), false);
    std::vector<ChangeOutcome> why(sends.size());
    std::map<std::string, std::vector<std::size_t>> rowsOf;  // by controller MAC
    for (std::size_t i = 0; i < sends.size(); ++i) {
        const JournalIntent& u = sends[i];
        if (u.tableIndex >= 0) {
            rowsOf[u.device].push_back(i);
            continue;
        }
        acknowledged[i] = m_site->SendSetting(
            LoadText(TextId::NetworkSettingNow), u.device,
            BuildNetworkSetting(u.device, u.after.ip, u.after.mask, u.after.gateway, u.after.name),
            m_timings.networkSettingResponse);
        if (!acknowledged[i]) {
            why[i] = m_site->LastOutcome();
        }
    }
    for (const auto& [controller, changes] : rowsOf) {
        std::vector<CameraTableSettingRow> rows;
        for (std::size_t i : changes) {
            const JournalValues& v = sends[i].after;
            rows.push_back({sends[i].tableIndex, v.mac, v.mac.empty() ? std::string() : v.ip,
                            v.mac.empty() ? std::string() : v.name});
        }
        const bool written =
            m_site->WriteTable(LoadText(TextId::SettingConfigurations), controller,
                               BuildCameraTableSettings(controller, rows), m_timings.tableSettingResponse,
                               m_timings.tableSettingWait);
        for (std::size_t i : changes) {
            acknowledged[i] = written;
            if (!written) {
                why[i] = m_site->LastOutcome();
            }
        }
    }
    // Verified like any write: a fresh reading.
    const UndoReading after = ReadingOf(ReadSite());
    std::size_t verified = 0;
    std::string failures;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        SiteFile::Outcome outcome{ids[i], JournalOutcome::Verified, std::string()};
        const std::optional<JournalValues> now = UndoValuesNow(sends[i], after);
        if (!acknowledged[i]) {
            outcome.outcome = why[i].outcome;
            outcome.note = why[i].note;
        } else if (!now) {
            outcome.outcome = JournalOutcome::NotVerified;
            outcome.note = "not in the verifying reading";
        } else if (!UndoRestored(sends[i], *now)) {
            outcome.outcome = JournalOutcome::NotVerified;
            outcome.note = "reports " + ValuesLine(sends[i], *now);
        }
        if (outcome.outcome == JournalOutcome::Verified) {
            ++verified;
        } else {
            failures += ValuesLine(sends[i], sends[i].after) + " (" +
                        ShownReason(outcome, sends[i].tableIndex >= 0 ? m_timings.tableSettingResponse
                                                                      : m_timings.networkSettingResponse) +
                        ")\n";
        }
        outcomes.push_back(std::move(outcome));
    }
    if (!m_siteFile->RecordOutcomes(outcomes, SiteFileTime())) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The undo's outcomes could not be written to %s",
                        m_siteFile->Path().c_str());
    }
    if (failures.empty() && notAnswering.empty()) {
        say(TextWith(TextId::UndoDone, std::to_string(verified) + "/" + std::to_string(sends.size())),
            platform::MsgBoxIcon::Information);
    } else {
        say(TextWith(TextId::UndoNotComplete, failures + notAnswering), platform::MsgBoxIcon::Exclamation);
    }
}

}  // namespace korvo
