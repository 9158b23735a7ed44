// Site > Compare with handover...: a fresh discovery and table read held
// against the open site's last handover (its newest as-left snapshot), as
// korvoctl diff --site-file FILE - does; the reading is kept as the visit's
// as-found snapshot when the visit has none yet.
#include "ui/qt/mainwindow/MainWindow.h"

#include <ctime>

#include "platform/text/LocalTime.h"
#include "sitefile/SiteCompare.h"
#include "sitefile/SiteFile.h"
#include "texts/StringTable.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"
#include "ui/qt/sitefile/SiteCompareDialog.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

}  // namespace

void MainWindow::OnSiteCompare()
{
    if (m_siteFile == nullptr) {
        platform::Dialogs().MessageBox(this, Text(TextId::SiteNoneOpen), Text(TextId::InformationCaption),
                                       platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Information);
        return;
    }
    SiteSnapshot handover;
    if (!m_siteFile->LastAsLeft(handover)) {
        platform::Dialogs().MessageBox(
            this,
            Text(TextId::SiteCompareNoHandover)
                .replace(QStringLiteral("%s"), platform::QStringFromPath(m_siteFile->Path())),
            platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Information);
        return;
    }
    if (!SettleActivePage()) {
        return;
    }
    const SiteInput reading = ReadSite();
    SiteSnapshot now;
    now.visit = m_siteVisit;
    now.kind = SnapshotKind::AsFound;
    now.taken = SiteFileTime();
    now.cameras = reading.cameras;
    now.controllers = reading.controllers;
    for (const SiteTable& table : reading.tables) {
        now.tables.push_back({table.controllerMac, table.rows});
    }
    SiteSnapshot found;
    if (m_siteVisit != 0 && !m_siteFile->Snapshot(m_siteVisit, SnapshotKind::AsFound, found)) {
        m_siteFile->SaveSnapshot(now);
    }
    const std::vector<SiteDifference> differences = CompareWithHandover(handover, now);
    SiteCompareDialog dialog(handover, now, differences, this);
    platform::Dialogs().ExecDialog(dialog);
}

}  // namespace korvo
