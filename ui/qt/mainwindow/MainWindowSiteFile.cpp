// The site file in the window: File > New site..., Open site..., the recent
// sites and Site details...; the title names the open site, the status bar
// says when changes are not being recorded. Opening a site file begins a
// visit of the site (start, this PC, the cards in use); closing it or
// leaving the tool ends the visit.
#include "ui/qt/mainwindow/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <ctime>

#include "files/DiagLog.h"
#include "model/DottedAddress.h"
#include "platform/process/ComputerName.h"
#include "platform/text/LocalTime.h"
#include "platform/net/NetworkCards.h"
#include "protocol/NetworkCardChoice.h"
#include "protocol/UdpClient.h"
#include "sitefile/ChangeJournalRules.h"
#include "sitefile/SiteFile.h"
#include "lists/InquiryCycles.h"
#include "site/SiteReplace.h"
#include "texts/StringTable.h"
#include "ui/qt/app/Application.h"
#include "ui/qt/mainwindow/SiteStation.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"
#include "ui/qt/sitefile/SiteDetailsDialog.h"

namespace korvo {

std::string SiteFileTime()
{
    std::tm local{};
    if (!platform::LocalTime(std::time(nullptr), local)) {
        return std::string();
    }
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";
constexpr const char* kRecentSection = "SiteFile";

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

std::string RecentKey(std::size_t index)
{
    return "Recent" + std::to_string(index + 1);
}

// The cards in use as a visit names them ("eth0 10.231.0.1, ...").
std::string CardsText(const std::vector<platform::NetworkCard>& cards)
{
    std::string text;
    for (const platform::NetworkCard& card : cards) {
        if (!text.empty()) {
            text += ", ";
        }
        const std::uint32_t a = card.address;
        text += card.name + " " + AddressText({static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16),
                                               static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
    }
    return text;
}

TextId RefusalText(SiteFileError error)
{
    switch (error) {
    case SiteFileError::NotFound: return TextId::SiteFileNotFound;
    case SiteFileError::AlreadyExists: return TextId::SiteFileExists;
    case SiteFileError::NotASiteFile: return TextId::SiteFileForeign;
    case SiteFileError::NewerVersion: return TextId::SiteFileNewer;
    case SiteFileError::Damaged: return TextId::SiteFileDamaged;
    case SiteFileError::InUse: return TextId::SiteFileInUse;
    case SiteFileError::CannotWrite:
    case SiteFileError::None: break;
    }
    return TextId::SiteFileCannotWrite;
}

void SayRefusal(QWidget* parent, const std::string& path, SiteFileError error)
{
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Site file %s not used: %s", path.c_str(),
                    SiteFileErrorName(error));
    const QString text = Text(RefusalText(error)).replace(QStringLiteral("%s"), platform::QStringFromPath(path));
    platform::Dialogs().MessageBox(parent, text, platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Exclamation);
}

platform::FileDialogRequest SiteFileRequest(const QString& caption, const QString& initialPath)
{
    platform::FileDialogRequest request;
    request.caption = caption;
    request.initialPath = initialPath;
    request.filters = {Text(TextId::SiteFileFilter)};
    request.defaultSuffix = QString::fromLatin1(kSiteFileExtension + 1);
    return request;
}

// A file name from the site's name: the characters no file system takes
// become "_".
QString FileNameFor(const std::string& siteName)
{
    QString name = QString::fromUtf8(siteName);
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    return name + QString::fromLatin1(kSiteFileExtension);
}

}  // namespace

// ---- status bar and title ----

void MainWindow::MakeSiteFilePane()
{
    m_siteFilePane = new QLabel(m_statusBar);
    m_siteFilePane->setObjectName(QStringLiteral("siteFilePane"));
    m_siteFilePane->setAlignment(Qt::AlignCenter);
    m_siteFilePane->setFrameShape(QFrame::Panel);
    m_siteFilePane->setFrameShadow(QFrame::Sunken);
    m_statusBar->addPermanentWidget(m_siteFilePane);
    ShowSiteFile();
}

void MainWindow::ShowSiteFile()
{
    if (m_siteFilePane == nullptr) {
        return;
    }
    QString text = Text(TextId::SiteNotRecording);
    if (m_siteFile != nullptr) {
        text = Text(TextId::SiteRecording).replace(QStringLiteral("%s"),
                                                   QString::fromUtf8(m_siteFile->Details().siteName));
    }
    m_siteFilePane->setText(text);
    m_siteFilePane->setToolTip(m_siteFile != nullptr ? platform::QStringFromPath(m_siteFile->Path()) : QString());
    m_siteFilePane->setFixedWidth(std::min(320, m_siteFilePane->fontMetrics().horizontalAdvance(text) + 16));
    if (m_udp != nullptr) {
        SetTitle();
        LayoutWindow();
    }
}

int MainWindow::SiteFilePaneWidth() const
{
    return m_siteFilePane != nullptr && !m_siteFilePane->isHidden() ? m_siteFilePane->width() : 0;
}

QString MainWindow::SiteTitlePrefix() const
{
    return m_siteFile != nullptr ? QString::fromUtf8(m_siteFile->Details().siteName) + QStringLiteral(" - ")
                                 : QString();
}

// ---- recent sites ----

std::vector<std::string> MainWindow::RecentSites() const
{
    const Application& app = Application::Instance();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kRecentSiteCount; ++i) {
        std::string path = app.GetProfileString(kRecentSection, RecentKey(i), "");
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

void MainWindow::RememberRecentSite(const std::string& path)
{
    std::vector<std::string> paths = RecentSites();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    paths.resize(std::min(paths.size(), kRecentSiteCount));
    Application& app = Application::Instance();
    for (std::size_t i = 0; i < kRecentSiteCount; ++i) {
        if (!app.WriteProfileString(kRecentSection, RecentKey(i), i < paths.size() ? paths[i] : std::string())) {
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Recent sites could not be written: %s",
                            app.SettingsPath().c_str());
            return;
        }
    }
}

void MainWindow::AttachRecentSites()
{
    QAction* item = ActionFor(ID_FILE_RECENT_SITES);
    auto* popup = item != nullptr ? qobject_cast<QMenu*>(item->parent()) : nullptr;
    if (popup == nullptr) {
        return;
    }
    auto* menu = new QMenu(popup);
    menu->setObjectName(QStringLiteral("recentSitesMenu"));
    item->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentSites(menu); });
    FillRecentSites(menu);
}

void MainWindow::FillRecentSites(QMenu* menu)
{
    menu->clear();
    const std::vector<std::string> paths = RecentSites();
    if (paths.empty()) {
        menu->addAction(Text(TextId::SiteRecentNone))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const std::string& path : paths) {
        const QString shown = platform::QStringFromPath(path);
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(shown).fileName()));
        action->setToolTip(shown);
        action->setData(shown);
        connect(action, &QAction::triggered, this, [this, path] { OpenSiteFile(path); });
    }
}

// ---- opening and closing ----

bool MainWindow::OpenSiteFile(const std::string& path)
{
    if (m_siteFile != nullptr && m_siteFile->Path() == path) {
        return true;  // open already
    }
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
    if (file == nullptr) {
        SayRefusal(this, path, error);
        return false;
    }
    const std::int64_t visit = file->BeginVisit(SiteFileTime(), platform::ComputerName(), CardsText(CardsInUse(m_udp->Interface(), platform::ListNetworkCards())));
    if (visit == 0) {
        SayRefusal(this, path, SiteFileError::CannotWrite);
        return false;
    }
    CloseSiteFile();
    m_siteFile = std::move(file);
    m_siteVisit = visit;
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSuccess), "Site file %s open, visit %lld", path.c_str(),
                    static_cast<long long>(visit));
    RememberRecentSite(path);
    ShowSiteFile();
    return true;
}

void MainWindow::CloseSiteFile()
{
    if (m_siteFile == nullptr) {
        return;
    }
    if (m_siteVisit != 0 && !m_siteFile->EndVisit(m_siteVisit, SiteFileTime())) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The visit's end could not be written to %s",
                        m_siteFile->Path().c_str());
    }
    CompleteJournal(true);
    m_siteFile.reset();
    m_siteVisit = 0;
    m_journalAwaiting.clear();
    m_journalCompleted.clear();
    m_journalBatch = 0;
    ShowSiteFile();
}

void MainWindow::OnOpenSite()
{
    const QString initial = m_siteFile != nullptr ? platform::QStringFromPath(m_siteFile->Path()) : QString();
    const std::optional<QString> path =
        platform::Dialogs().GetOpenFileName(this, SiteFileRequest(Text(TextId::SiteFileOpenItem).remove(QLatin1Char('&')), initial));
    if (path.has_value()) {
        OpenSiteFile(platform::PathFromQString(*path));
    }
}

void MainWindow::OnNewSite()
{
    SiteDetailsDialog dialog(SiteDetails{}, true, this);
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted) {
        return;
    }
    const SiteDetails details = dialog.Details();
    if (details.siteName.empty()) {
        return;  // OK is disabled without a name
    }
    QString initial = FileNameFor(details.siteName);
    if (m_siteFile != nullptr) {
        initial = QFileInfo(platform::QStringFromPath(m_siteFile->Path())).absoluteDir().filePath(initial);
    }
    const std::optional<QString> chosen = platform::Dialogs().GetSaveFileName(
        this, SiteFileRequest(Text(TextId::SiteNewCaption), initial));
    if (!chosen.has_value()) {
        return;
    }
    QString shown = *chosen;
    if (!shown.endsWith(QString::fromLatin1(kSiteFileExtension), Qt::CaseInsensitive)) {
        shown += QString::fromLatin1(kSiteFileExtension);
    }
    const std::string path = platform::PathFromQString(shown);
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> file = SiteFile::Create(path, details, error);
    if (file == nullptr) {
        SayRefusal(this, path, error);
        return;
    }
    file.reset();  // opened again as any site file is: a visit begins
    OpenSiteFile(path);
}

// ---- the journal ----

void MainWindow::JournalSettingSent(const DeviceRecord& before, const DeviceRecord& after)
{
    // The Site menu's Replace sends its setting through the window too; it
    // is no Apply of a page, and its outcome is not the page's to write.
    if (m_siteFile == nullptr || (m_site != nullptr && m_site->Writing())) {
        return;
    }
    if (m_journalBatch == 0) {
        m_journalBatch = m_siteFile->NewBatch();
        m_journalCompleted.clear();
    }
    const std::vector<std::int64_t> ids =
        m_siteFile->RecordIntents(m_siteVisit, m_journalBatch, {DeviceSettingsIntent(before, after)}, SiteFileTime());
    if (ids.size() != 1) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The setting to %s could not be written to %s",
                        after.mac.c_str(), m_siteFile->Path().c_str());
        return;
    }
    m_journalAwaiting.push_back({ids.front(), after.mac.empty() ? before.mac : after.mac, std::string()});
}

std::vector<std::int64_t> MainWindow::JournalIntents(const std::vector<JournalIntent>& intents)
{
    if (m_siteFile == nullptr || intents.empty()) {
        return {};
    }
    std::vector<std::int64_t> ids = m_siteFile->RecordIntents(m_siteVisit, m_siteFile->NewBatch(), intents, SiteFileTime());
    if (ids.size() != intents.size()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The changes of the plan could not be written to %s",
                        m_siteFile->Path().c_str());
        return {};
    }
    return ids;
}

void MainWindow::JournalOutcomes(const std::vector<SiteFile::Outcome>& outcomes)
{
    if (m_siteFile == nullptr || outcomes.empty()) {
        return;
    }
    if (!m_siteFile->RecordOutcomes(outcomes, SiteFileTime())) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The outcomes could not be written to %s",
                        m_siteFile->Path().c_str());
    }
}

void MainWindow::JournalAnswer(const std::string& mac, const std::string& note)
{
    for (JournalWait& wait : m_journalAwaiting) {
        if (SameMacAddress(wait.mac, mac) && wait.note.empty()) {
            wait.note = note;
        }
    }
}

void MainWindow::CompleteJournal(bool exchangeOver)
{
    if (m_siteFile == nullptr) {
        m_journalAwaiting.clear();
        m_journalCompleted.clear();
        m_journalBatch = 0;
        return;
    }
    std::vector<SiteFile::Outcome> outcomes;
    for (const JournalWait& wait : exchangeOver ? m_journalAwaiting : std::vector<JournalWait>{}) {
        const ChangeOutcome outcome =
            OutcomeOfAnswers(m_cycles->AnswerVerdictOf(wait.mac), wait.note, m_cycles->AnswerConflictText(wait.mac));
        outcomes.push_back({wait.entry, outcome.outcome, outcome.note});
    }
    // A change of the last batch contradicted since its outcome was written.
    std::vector<JournalWait> contradicted;
    for (const JournalWait& wait : m_journalCompleted) {
        if (m_cycles->AnswerVerdictOf(wait.mac) == AnswerVerdict::Conflicting) {
            const ChangeOutcome outcome =
                OutcomeOfAnswers(AnswerVerdict::Conflicting, wait.note, m_cycles->AnswerConflictText(wait.mac));
            outcomes.push_back({wait.entry, outcome.outcome, outcome.note});
            contradicted.push_back(wait);
        }
    }
    if (outcomes.empty()) {
        return;
    }
    if (!m_siteFile->RecordOutcomes(outcomes, SiteFileTime())) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "The outcomes could not be written to %s",
                        m_siteFile->Path().c_str());
    }
    if (exchangeOver && !m_journalAwaiting.empty()) {
        m_journalCompleted = std::move(m_journalAwaiting);
        m_journalAwaiting.clear();
        m_journalBatch = 0;
    }
    for (const JournalWait& wait : contradicted) {
        m_journalCompleted.erase(std::remove_if(m_journalCompleted.begin(), m_journalCompleted.end(),
                                                [&](const JournalWait& w) { return w.entry == wait.entry; }),
                                 m_journalCompleted.end());
    }
}

void MainWindow::OnSiteDetails()
{
    if (m_siteFile == nullptr) {
        platform::Dialogs().MessageBox(this, Text(TextId::SiteNoneOpen), Text(TextId::InformationCaption),
                                       platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Information);
        return;
    }
    SiteDetailsDialog dialog(m_siteFile->Details(), false, this);
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted || dialog.Details().siteName.empty()) {
        return;
    }
    if (!m_siteFile->SetDetails(dialog.Details())) {
        const QString text = Text(TextId::SiteDetailsNotSaved)
                                 .replace(QStringLiteral("%s"), platform::QStringFromPath(m_siteFile->Path()));
        platform::Dialogs().MessageBox(this, text, platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Exclamation);
        return;
    }
    ShowSiteFile();
}

}  // namespace korvo
