// The main window's Site menu: Check site..., Replace a camera..., Site
// report...; the rows of the list pages that have findings; the record of
// the changes made in this run. The rules are the core's (core/site); the
// exchanges run through the SiteStation under the wait window.
#include "ui/qt/mainwindow/MainWindow.h"

#include <QComboBox>
#include <QDateTime>
#include <QSysInfo>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "platform/net/NetworkCards.h"
#include "protocol/Frames.h"
#include "protocol/NetworkCardChoice.h"
#include "protocol/UdpClient.h"
#include "site/SiteFindingsView.h"
#include "site/SiteReplace.h"
#include "site/SiteReport.h"
#include "sitefile/SiteFile.h"
#include "store/DeviceStore.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/mainwindow/SiteStation.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"
#include "ui/qt/site/SiteFindingsDialog.h"
#include "ui/qt/site/SiteReplaceDialog.h"
#include "ui/qt/site/SiteReportFile.h"

namespace korvo {

namespace {

// The reading kept in the open site's visit: as found (the visit's first
// is kept) or as left (the handover; a later one replaces it).
void KeepSnapshot(SiteFile* file, std::int64_t visit, const SiteInput& site, SnapshotKind kind)
{
    if (file == nullptr) {
        return;
    }
    SiteSnapshot already;
    if (kind == SnapshotKind::AsFound && file->Snapshot(visit, kind, already)) {
        return;
    }
    SiteSnapshot snapshot;
    snapshot.visit = visit;
    snapshot.kind = kind;
    snapshot.taken = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    snapshot.cameras = site.cameras;
    snapshot.controllers = site.controllers;
    for (const SiteTable& table : site.tables) {
        snapshot.tables.push_back({table.controllerMac, table.rows});
    }
    file->SaveSnapshot(snapshot);
}

// A UTF-8 text as the window shows it (texts/ShownText.h).
QString Shown(const std::string& text)
{
    return QString::fromUtf8(ShownUtf8(text, TextOutput::Screen));
}

// "CAM001 02-4B-56-00-00-01" in UTF-8 (the device's bytes as Latin-1), for
// joining into a text of the table.
std::string Label(const DeviceRecord& device)
{
    return DeviceBytesAsUtf8(device.name.empty() ? device.mac : device.name + " " + device.mac);
}

// The page's row that shows the MAC address; -1 when none does.
int RowOfMac(const DeviceListPage& page, const std::string& mac)
{
    for (int row = 0; row < page.RowCount(); ++row) {
        // The comparison goes through SameMacAddress rather than string equality, and the first
        // matching row wins.
        if (SameMacAddress(page.CellText(row, DeviceListPage::kColMac), mac)) {
            return row;
        }
    }
    return -1;
}

void SelectRow(EditableGrid* grid, int row)
{
    // A MAC address that RowOfMac did not find arrives here as -1; the current selection then
    // stays as it is.
    if (row < 0 || row >= grid->RowCount()) {
        return;
    }
    QTreeWidgetItem* item = grid->topLevelItem(row);
    grid->clearSelection();
    grid->setCurrentItem(item);
    item->setSelected(true);
    grid->scrollToItem(item);
}

}  // namespace

// ---- reading the site ----

SiteInput MainWindow::ReadSite()
{
    SiteInput site;
    m_cycles->StartSiteInquiry();
    m_site->Discover(LoadText(TextId::GettingConfigurations), m_timings.networkSettingResponse);
    m_store->CopyCameras(site.cameras);
    m_store->CopyControllers(site.controllers);
    // Every controller that answered, not only the five the pages show:
    // their answers and table pages count while the site is worked on.
    std::vector<DeviceDirectoryEntry> known;
    std::vector<std::string> macs;
    for (const DeviceRecord& controller : site.controllers) {
        known.push_back({controller.index, controller.model, controller.mac});
        macs.push_back(controller.mac);
    }
    m_udp->Analysis().SetSiteDevices(std::move(known));
    const TablePageReadResult read =
        m_site->ReadTables(LoadText(TextId::SiteReadingTables), macs, m_timings.tableInquiryResponse);
    std::string missing;
    std::string conflicting;
    for (const DeviceRecord& controller : site.controllers) {
        const bool conflict =
            std::any_of(read.conflicts.begin(), read.conflicts.end(), [&controller](const TablePageConflict& c) {
                return SameMacAddress(c.controllerMac, controller.mac);
            });
        const auto found = read.tables.find(controller.mac);
        if (found != read.tables.end() && !conflict) {
            site.tables.push_back({controller.mac, found->second});
            m_tablesAsRead[FindingKey(controller.mac)] = found->second;
        } else {
            // Left out of the check; a replacement is refused, a
            // verification fails.
            site.tablesNotRead.push_back(controller.mac);
            (conflict ? conflicting : missing) += ((conflict ? conflicting : missing).empty() ? "" : ", ") + Label(controller);
        }
    }
    site.cards = CardsInUse(m_udp->Interface(), platform::ListNetworkCards());
    site.pcAddresses = m_store->PcAddresses();
    std::string problems;
    if (!missing.empty()) {
        problems = LoadTextFilled(TextId::SiteTableNotArrived, {missing});
    }
    if (!conflicting.empty()) {
        problems += (problems.empty() ? "" : " ") + LoadTextFilled(TextId::SiteTablePagesDiffer, {conflicting});
    }
    if (!problems.empty()) {
        SetStatusText(2, problems);
    }
    // The shown page lists what the discovery found.
    if (m_activePage == m_tablePage) {
        LoadTablePage(true);
    }
    return site;
}

// ---- Check site... ----

void MainWindow::OnSiteCheck()
{
    if (!SettleActivePage()) {
        return;
    }
    m_siteReading = ReadSite();
    KeepSnapshot(OpenSite(), SiteVisit(), m_siteReading, SnapshotKind::AsFound);
    m_siteFindings = CheckSite(m_siteReading, CurrentUiLanguage());
    m_siteGroups = GroupFindings(m_siteFindings, m_siteReading, CurrentUiLanguage());
    MarkFindingRows();
    std::size_t errors = 0;
    for (const SiteFinding& f : m_siteFindings) {
        errors += f.severity == FindingSeverity::Error ? 1 : 0;
    }
    if (StatusText(2).isEmpty()) {
        SetStatusText(2, LoadTextFilled(TextId::SiteChecked, {std::to_string(m_siteFindings.size())}));
    }
    SiteFindingsDialog dialog(m_siteFindings, m_siteGroups, this);
    dialog.SetGoTo([this](std::size_t finding) { GoToFinding(finding); });
    const int result = platform::Dialogs().ExecDialog(dialog);
    if (result == SiteFindingsDialog::kFixStaleResult) {
        const SiteInput reading = m_siteReading;
        FixStaleRows(reading);
        return;
    }
    if (result != SiteFindingsDialog::kFixResult) {
        return;
    }
    FindingReplacement replacement;
    if (ReplacementOfFinding(m_siteFindings[dialog.FixFinding()], replacement)) {
        const SiteInput reading = m_siteReading;
        ReplaceCamera(reading, replacement.oldMac, replacement.newMac);
    }
}

void MainWindow::MarkFindingRows()
{
    const std::map<std::string, std::string> texts = FindingTextsByMac(m_siteFindings);
    // Both pages get the full map, including the MAC addresses that belong to the other page's
    // devices.
    for (DeviceListPage* page : {static_cast<DeviceListPage*>(m_cameraPage), static_cast<DeviceListPage*>(m_controllerPage)}) {
        std::map<std::string, QString> shown;
        for (const auto& [mac, text] : texts) {
            shown.emplace(mac, Shown(text));
        }
        page->SetFindingTexts(shown);
    }
}

void MainWindow::GoToFinding(std::size_t finding)
{
    if (finding >= m_siteFindings.size()) {
        return;
    }
    // The place is worked out from the stored reading, not from the store's present state, so the
    // finding and the data it was derived from stay together.
    const FindingPlace place = PlaceOfFinding(m_siteFindings[finding], m_siteReading);
    switch (place.page) {
    case FindingPage::Camera:
    case FindingPage::Controller: {
        const int tab = place.page == FindingPage::Camera ? 0 : 1;
        DeviceListPage* page = tab == 0 ? static_cast<DeviceListPage*>(m_cameraPage)
                                        : static_cast<DeviceListPage*>(m_controllerPage);
        if (m_tab->currentIndex() != tab) {
            m_tab->setCurrentIndex(tab);
        }
        // Changing the tab does not by itself prove that the page came up, so the row is selected
        // only if this page is now the active one.
        if (m_activePage == page) {
            SelectRow(page->Grid(), RowOfMac(*page, place.mac));
        }
        return;
    }
    case FindingPage::CameraTable: {
        if (m_tab->currentIndex() != 2) {
            m_tab->setCurrentIndex(2);
        }
        if (m_activePage != m_tablePage) {
            return;
        }
        std::vector<DeviceRecord> controllers;
        m_store->CopyControllers(controllers);
        // The position in the copied list is used as the index in the controller choice as well,
        // so the search stops at kShownControllers even if the store holds more controllers.
        for (std::size_t position = 0; position < controllers.size() && position < InquiryCycles::kShownControllers;
             ++position) {
            if (!SameMacAddress(controllers[position].mac, place.mac)) {
                continue;
            }
            auto* choice = qobject_cast<QComboBox*>(m_tablePage->Control(ControlId::TableControllerChoice));
            if (choice != nullptr && choice->currentIndex() != static_cast<int>(position)) {
                choice->setCurrentIndex(static_cast<int>(position));
            }
            // The grid is touched only once the page reports this controller as selected;
            // otherwise the row would be marked in another controller's table.
            if (m_tablePage->SelectedControllerIndex() == static_cast<int>(position)) {
                SelectRow(m_tablePage->TableGrid(), m_tablePage->TableGrid()->RowOfItemData(place.tableIndex));
            }
        }
        return;
    }
    case FindingPage::None:
        return;
    }
}

// ---- Replace a camera... ----

void MainWindow::OnSiteReplace()
{
    if (!SettleActivePage()) {
        return;
    }
    const SiteInput reading = ReadSite();
    ReplaceCamera(reading, {}, {});
}

bool MainWindow::ReplaceCamera(const SiteInput& reading, const std::string& oldMac, const std::string& newMac)
{
    SiteReplaceDialog dialog(reading, oldMac, newMac, this);
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted || !dialog.Plan().Ok()) {
        return false;
    }
    const ReplacementPlan plan = dialog.Plan();
    // Write-protected tables are named before the question; Enter cancels.
    std::string question = WriteProtectedTablesText(plan);
    question += (question.empty() ? "" : "\n\n") + LoadTextFilled(TextId::SiteReplaceAsk, {Label(plan.fresh)});
    if (platform::Dialogs().MessageBox(this, Shown(question), platform::MsgBoxButtons::OkCancelDefaultCancel,
                                       platform::MsgBoxIcon::Exclamation) !=
        platform::MsgBoxResult::Ok) {
        return false;
    }
    const auto fail = [this](const std::string& text) {
        platform::Dialogs().MessageBox(this, Shown(text), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
        return false;
    };
    JournalReplacementSending(plan, reading);
    // The new camera's name and addresses.
    if (!m_site->SendSetting(LoadText(TextId::NetworkSettingNow), plan.fresh.mac,
                             BuildNetworkSetting(plan.fresh.mac, plan.ip, plan.mask, plan.gateway, plan.name),
                             m_timings.networkSettingResponse)) {
        JournalReplacementFailed(plan, std::string(), m_site->LastOutcome());
        return fail(LoadTextFilled(m_site->Conflicted() ? TextId::SiteReplaceAnswersConflict
                                                  : TextId::SiteReplaceNotAcknowledged,
                             {Label(plan.fresh)}));
    }
    // The table rows that named the old camera.
    for (const ReplacementRows& rows : plan.rows) {
        std::vector<CameraTableSettingRow> settings;
        for (int k : rows.tableIndexes) {
            settings.push_back({k, plan.fresh.mac, plan.ip, plan.name});
        }
        if (!m_site->WriteTable(LoadText(TextId::SettingConfigurations), rows.controller.mac,
                                BuildCameraTableSettings(rows.controller.mac, settings),
                                m_timings.tableSettingResponse, m_timings.tableSettingWait)) {
            JournalReplacementFailed(plan, rows.controller.mac, m_site->LastOutcome());
            return fail(LoadTextFilled(m_site->Conflicted() ? TextId::SiteReplaceAnswersConflict
                                                      : TextId::SiteReplaceTableNotWritten,
                                 {Label(rows.controller)}));
        }
    }
    // Verified by a fresh reading.
    const SiteInput after = ReadSite();
    const ReplacementCheck check = VerifyReplacement(plan, after);
    JournalReplacementChecked(plan, check, after.tablesNotRead.empty());
    if (!check.Verified() || !after.tablesNotRead.empty()) {
        std::string details;
        for (const std::string& mac : after.tablesNotRead) {
            DeviceRecord controller;
            controller.mac = mac;
            for (const DeviceRecord& answered : after.controllers) {
                if (SameMacAddress(answered.mac, mac)) {
                    controller = answered;
                }
            }
            details += LoadTextFilled(TextId::SiteTableNotWhole, {Label(controller)}) + "\n";
        }
        if (check.cameraAnsweredTwice) {
            // Conflicting evidence: a forged reply beside the camera's own.
            details += LoadTextFilled(TextId::SiteReplaceCameraAnsweredTwice, {Label(plan.fresh)}) + "\n";
            m_siteChanges.NotVerified(plan.fresh.mac, "answered twice in the verifying discovery");
        } else if (!check.cameraReports) {
            details += LoadTextFilled(TextId::SiteReplaceCameraNotReporting, {Label(plan.fresh)}) + "\n";
        }
        for (const ReplacementRowMismatch& row : check.rows) {
            details += LoadTextFilled(TextId::SiteReplaceRowNotNaming,
                                {Label(row.controller) + " " +
                                 GroupText(row.tableIndex, LayoutForModel(row.controller.model))}) +
                       "\n";
        }
        return fail(LoadTextFilled(TextId::SiteReplaceNotVerified, {details}));
    }
    m_siteChanges.CameraReplaced(plan.oldMac, plan.fresh.mac, plan.name, plan.ip);
    m_siteReading = after;
    m_siteFindings = CheckSite(after, CurrentUiLanguage());
    m_siteGroups = GroupFindings(m_siteFindings, m_siteReading, CurrentUiLanguage());
    MarkFindingRows();
    platform::Dialogs().MessageBox(this, Shown(LoadText(TextId::SiteReplaceVerified)), platform::MsgBoxButtons::Ok,
                                   platform::MsgBoxIcon::Information);
    return true;
}

// ---- Site report... ----

void MainWindow::OnSiteReport()
{
    platform::FileDialogRequest request;
    request.caption = QString::fromUtf8(LoadText(TextId::ReportTitle));
    request.filters = {QString::fromUtf8(LoadText(TextId::SiteReportHtmlFilter)),
                       QString::fromUtf8(LoadText(TextId::SiteReportPdfFilter))};
    request.defaultSuffix = QStringLiteral("html");
    request.initialPath = QStringLiteral("SiteReport_") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                          QStringLiteral(".html");
    const std::optional<QString> chosen = platform::Dialogs().GetSaveFileName(this, request);
    if (!chosen) {
        return;
    }
    SiteReportInput report;
    report.site = ReadSite();
    report.findings = CheckSite(report.site, CurrentUiLanguage());
    m_siteReading = report.site;
    m_siteFindings = report.findings;
    m_siteGroups = GroupFindings(m_siteFindings, m_siteReading, CurrentUiLanguage());
    MarkFindingRows();
    report.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    report.pc = QSysInfo::machineHostName().toStdString() + " " + AddressText(m_store->HostAddress());
    report.changes = m_siteChanges.Entries();
    // What this run sent and did not get done (refused, never answered).
    report.notDone = m_siteChanges.NotDone();
    // With a site open: the handover of every visit; the site as read now is
    // this visit's as-left state (and its as-found one, if none was kept).
    if (OpenSite() != nullptr) {
        KeepSnapshot(OpenSite(), SiteVisit(), report.site, SnapshotKind::AsFound);
        KeepSnapshot(OpenSite(), SiteVisit(), report.site, SnapshotKind::AsLeft);
        report.record = ReportRecordOf(*OpenSite(), SiteVisit());
    }
    const std::string path = platform::PathFromQString(*chosen);
    std::string error;
    if (!WriteSiteReport(report, CurrentUiLanguage(), path, error)) {
        platform::Dialogs().MessageBox(this, Shown(LoadTextFilled(TextId::SiteReportNotWritten, {path + ": " + error})),
                                       platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Exclamation);
        return;
    }
    SetStatusText(2, LoadTextFilled(TextId::SiteReportWritten, {path}));
}

// ---- the changes of this run ----

void MainWindow::RecordSettingSent(const std::string& frame)
{
    const std::string mac = SettingRequestMac(frame);
    DeviceRecord before;
    before.mac = mac;
    std::vector<DeviceRecord> answered;
    {
        std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
        m_store->CopyReplyQueue(answered);
    }
    for (const DeviceRecord& record : answered) {
        if (SameMacAddress(record.mac, mac)) {
            before = record;
        }
    }
    DeviceRecord after = before;
    after.name = SettingField(frame, "NAME:");
    after.ip = AddressFromText(SettingField(frame, "IPADR:"));
    after.mask = AddressFromText(SettingField(frame, "MASK:"));
    after.gateway = AddressFromText(SettingField(frame, "GATEWAY:"));
    m_siteChanges.SettingSent(before, after);
    JournalSettingSent(before, after);
}

void MainWindow::RecordTableRowsSent(const std::string& frame)
{
    const int slot = m_store->FindControllerIndex(SettingRequestMac(frame));
    DeviceRecord controller;
    if (slot < 0 || !m_store->FindController(slot, controller)) {
        return;
    }
    std::vector<CameraTableEntry>& read = m_tablesAsRead[FindingKey(controller.mac)];
    read.resize(kCameraTableRows);
    for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frame)) {
        CameraTableEntry after;
        after.tableIndex = row.tableIndex;
        after.name = row.name;
        after.mac = row.mac;
        after.ip = row.ip.empty() ? Address4{} : AddressFromText(row.ip);
        CameraTableEntry& before = read[static_cast<std::size_t>(row.tableIndex)];
        m_siteChanges.TableRowSent(controller, row.tableIndex, before, after);
        before.name = after.name;
        before.mac = after.mac;
        before.ip = after.ip;
    }
}

}  // namespace korvo
