#include "site/SiteOpenItems.h"

#include <map>

#include "model/AsciiCase.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "texts/ShownText.h"

namespace korvo {

namespace {

const DeviceRecord* DeviceOf(const std::string& mac, const SiteReportInput& report)
{
    const std::string key = AsciiLower(mac);
    for (const std::vector<DeviceRecord>* list :
         {&report.site.controllers, &report.site.cameras, &report.record.asFound.controllers,
          &report.record.asFound.cameras}) {
        for (const DeviceRecord& device : *list) {
            if (AsciiLower(device.mac) == key)
                return &device;
        }
    }
    return nullptr;
}

// What a change concerns: later changes of the same thing supersede it.
std::string TargetKey(const JournalIntent& intent)
{
    const std::string device = AsciiLower(intent.device);
    if (intent.kind == JournalChangeKind::Replacement)
        return "replacement " + device;
    if (intent.tableIndex >= 0)
        return "row " + device + " " + std::to_string(intent.tableIndex);
    return "device " + device;
}

}  // namespace

std::string NotVerifiedNoteText(const std::string& reason, UiLanguage language)
{
    const std::string& text = LoadText(TextId::ReportNotVerifiedNote, language);
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.substr(0, at) + DeviceBytesAsUtf8(reason) + text.substr(at + 2);
}

std::string JournalOutcomeText(JournalOutcome outcome, UiLanguage language)
{
    switch (outcome) {
    case JournalOutcome::Pending: return LoadText(TextId::ReportOutcomePending, language);
    case JournalOutcome::Verified: return LoadText(TextId::ReportOutcomeVerified, language);
    case JournalOutcome::Refused: return LoadText(TextId::ReportOutcomeRefused, language);
    case JournalOutcome::NoAnswer: return LoadText(TextId::ReportOutcomeNoAnswer, language);
    case JournalOutcome::NotVerified: return LoadText(TextId::ReportOutcomeNotVerified, language);
    case JournalOutcome::Unknown: break;
    }
    return LoadText(TextId::ReportOutcomeUnknown, language);
}

std::string JournalKindText(const JournalIntent& intent, UiLanguage language)
{
    switch (intent.kind) {
    case JournalChangeKind::DeviceSettings: return LoadText(TextId::ReportKindSettings, language);
    case JournalChangeKind::TableRow: return LoadText(TextId::ReportKindTableRow, language);
    case JournalChangeKind::Replacement: return LoadText(TextId::ReportKindReplacement, language);
    case JournalChangeKind::Undo: break;
    }
    return LoadText(TextId::ReportKindUndo, language);
}

std::string JournalWhatText(const JournalEntry& entry, const SiteReportInput& report)
{
    const JournalIntent& intent = entry.intent;
    const DeviceRecord* device = DeviceOf(intent.device, report);
    std::string name = device != nullptr ? device->name : std::string();
    if (intent.kind == JournalChangeKind::DeviceSettings && !intent.before.name.empty())
        name = intent.before.name;
    std::string what = DeviceBytesAsUtf8(name.empty() ? intent.device : name + " " + intent.device);
    if (intent.tableIndex >= 0)
        what += " " + GroupText(intent.tableIndex, LayoutForModel(device != nullptr ? device->model : std::string()));
    return what;
}

std::vector<SiteOpenItem> SiteOpenItems(const SiteReportInput& report, UiLanguage language)
{
    std::vector<SiteOpenItem> items;
    if (report.record.open) {
        // The newest outcome of each thing changed decides whether it is open.
        std::map<std::string, std::size_t> newest;
        const std::vector<JournalEntry>& journal = report.record.journal;
        for (std::size_t i = 0; i < journal.size(); ++i)
            newest[TargetKey(journal[i].intent)] = i;
        for (std::size_t i = 0; i < journal.size(); ++i) {
            const JournalEntry& entry = journal[i];
            if (entry.outcome == JournalOutcome::Verified)
                continue;
            const std::size_t last = newest[TargetKey(entry.intent)];
            if (last != i && journal[last].outcome == JournalOutcome::Verified)
                continue;  // done since
            items.push_back({JournalKindText(entry.intent, language) + ": " + JournalWhatText(entry, report),
                             JournalOutcomeText(entry.outcome, language), DeviceBytesAsUtf8(entry.note)});
        }
    } else {
        for (const SiteChange& change : report.notDone)
            items.push_back({DeviceBytesAsUtf8(change.what), LoadText(TextId::ReportNotDone, language),
                             DeviceBytesAsUtf8(change.after)});
        for (const SiteChange& change : report.changes) {
            if (!change.notVerified.empty())
                items.push_back({DeviceBytesAsUtf8(change.what), LoadText(TextId::ReportOutcomeNotVerified, language),
                                 NotVerifiedNoteText(change.notVerified, language)});
        }
    }
    for (const SiteFinding& finding : report.findings) {
        if (finding.severity == FindingSeverity::Error)
            items.push_back({finding.text, LoadText(TextId::ReportOpenCheckError, language), finding.fix});
    }
    for (const std::string& mac : report.site.tablesNotRead) {
        const DeviceRecord* controller = DeviceOf(mac, report);
        items.push_back({DeviceBytesAsUtf8(controller != nullptr ? controller->name + " " + mac : mac),
                         LoadText(TextId::ReportOpenTableNotRead, language), std::string()});
    }
    return items;
}

}  // namespace korvo
