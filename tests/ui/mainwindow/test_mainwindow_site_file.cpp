// The site file in the window: File > New site... makes and opens the file
// (a visit begins, the title names the site, the status bar says so),
// leaving the tool ends the visit; Open site... and the recent sites open
// one; a file that cannot be used is said and left as it is; Site
// details... edits the open file's details.
#include "tests/support/MainWindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "messages/MessageArgs.h"
#include "platform/process/ComputerName.h"
#include "protocol/Frames.h"
#include "sitefile/SiteFile.h"
#include "texts/MenuTexts.h"
#include "ui/qt/sitefile/SiteDetailsDialog.h"

using namespace korvo;
using korvotest::ScriptedDialogService;
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

const SiteDetails kDetails{"Harbour depot", "Port authority", "Quay 4, Ningbo", "Fenwick Installations", "L. Chen"};

// Fills the site's details in the dialog and presses OK.
ScriptedDialogService::DialogAnswer EnterDetails(const SiteDetails& details)
{
    return [details](QDialog& dialog) {
        auto* site = qobject_cast<SiteDetailsDialog*>(&dialog);
        if (site == nullptr) {
            return ScriptedDialogService::PressCancel(dialog);
        }
        site->Line(SiteDetailsDialog::Name)->setText(QString::fromUtf8(details.siteName));
        site->Line(SiteDetailsDialog::Customer)->setText(QString::fromUtf8(details.customer));
        site->Line(SiteDetailsDialog::Address)->setText(QString::fromUtf8(details.address));
        site->Line(SiteDetailsDialog::Company)->setText(QString::fromUtf8(details.company));
        site->Line(SiteDetailsDialog::Technician)->setText(QString::fromUtf8(details.technician));
        return ScriptedDialogService::PressOk(dialog);
    };
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class MainWindowSiteFileTest : public QObject {
    Q_OBJECT

private:
    korvotest::TestDialogs m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString PathOf(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void init()
    {
        m_dialogs.Install();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        m_dir.reset();
        m_dialogs.Remove();
    }

    // Without a site the status bar says changes are not recorded and the
    // title is as before; New site... makes NAME.korvosite with the details
    // entered, opens it (a visit of this PC begins), names it in the title
    // before the simulation's word, remembers it; the end of the run ends
    // the visit.
    void newSiteMakesOpensAndEndsAVisit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Chinese") << QStringLiteral("cn");
    }
    void newSiteMakesOpensAndEndsAVisit()
    {
        QFETCH(QString, language);
        const QString path = PathOf("Harbour depot.korvosite");
        {
            WindowRun run(korvotest::Simulated(language.toStdString()));
            QVERIFY(run.initialized);
            const QString titleBefore = run->windowTitle();
            // The texts are the language's: Chinese in the Chinese run.
            QCOMPARE(run->ActionFor(ID_FILE_NEW_SITE)->text(),
                     QString::fromUtf8(language == QLatin1String("cn") ? "新建站点(&N)..." : "&New site..."));
            QVERIFY(titleBefore.endsWith(QStringLiteral(" - ") + QString::fromUtf8(LoadText(TextId::SimulatedDevices))));
            QCOMPARE(run->SiteFilePane()->text(), QString::fromUtf8(LoadText(TextId::SiteNotRecording)));

            m_dialogs->QueueDialogAnswer(EnterDetails(kDetails));
            m_dialogs->QueueFileAnswer(m_dir->filePath(QStringLiteral("Harbour depot")));  // the suffix is added
            run->OnCommand(ID_FILE_NEW_SITE);
            QVERIFY(run->OpenSite() != nullptr);
            QCOMPARE(QString::fromStdString(run->OpenSite()->Path()), path);
            QCOMPARE(run->OpenSite()->Details(), kDetails);
            QCOMPARE(m_dialogs->DialogRuns().size(), std::size_t{1});
            QCOMPARE(m_dialogs->DialogRuns()[0].windowTitle, QString::fromUtf8(LoadText(TextId::SiteNewCaption)));
            QCOMPARE(m_dialogs->FileRequests().size(), std::size_t{1});
            QVERIFY(m_dialogs->FileRequests()[0].save);
            QVERIFY(m_dialogs->FileRequests()[0].request.initialPath.endsWith(QStringLiteral("Harbour depot.korvosite")));
            QVERIFY(m_dialogs->Messages().empty());

            QCOMPARE(run->windowTitle(), QStringLiteral("Harbour depot - ") + titleBefore);
            QCOMPARE(run->SiteFilePane()->text(),
                     QString::fromUtf8(LoadText(TextId::SiteRecording)).replace(QStringLiteral("%s"), QStringLiteral("Harbour depot")));
            const std::vector<SiteVisit> visits = run->OpenSite()->Visits();
            QCOMPARE(visits.size(), std::size_t{1});
            QCOMPARE(visits[0].pc, platform::ComputerName());
            QVERIFY(!visits[0].started.empty());
            QVERIFY(visits[0].ended.empty());
            QCOMPARE(run->RecentSites(), std::vector<std::string>{path.toStdString()});
        }
        // The run is over: its visit ended, the file free again.
        SiteFileError error = SiteFileError::None;
        std::unique_ptr<SiteFile> file = SiteFile::Open(path.toStdString(), error);
        QVERIFY2(file != nullptr, SiteFileErrorName(error));
        QCOMPARE(file->Visits().size(), std::size_t{1});
        QVERIFY(!file->Visits()[0].ended.empty());
    }

    // New site... without a name cannot be confirmed; Cancel anywhere
    // makes nothing.
    void newSiteNeedsANameAndCancelMakesNothing()
    {
        WindowRun run(Settings{});
        SiteDetailsDialog dialog(SiteDetails{}, true, nullptr);
        QVERIFY(!dialog.OkButton()->isEnabled());
        dialog.Line(SiteDetailsDialog::Name)->setText(QStringLiteral("   "));
        QVERIFY(!dialog.OkButton()->isEnabled());
        dialog.Line(SiteDetailsDialog::Name)->setText(QStringLiteral(" Depot "));
        QVERIFY(dialog.OkButton()->isEnabled());
        QCOMPARE(dialog.Details().siteName, std::string("Depot"));

        m_dialogs->QueueDialogAnswer(EnterDetails(kDetails));
        run->OnCommand(ID_FILE_NEW_SITE);  // the save dialog cancelled
        m_dialogs->QueueDialogAnswer(ScriptedDialogService::PressCancel);
        run->OnCommand(ID_FILE_NEW_SITE);
        QVERIFY(run->OpenSite() == nullptr);
        QCOMPARE(m_dialogs->FileRequests().size(), std::size_t{1});
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(run->SiteFilePane()->text(), QString::fromUtf8(LoadText(TextId::SiteNotRecording)));
    }

    // Files that cannot be used are said through the dialog service with
    // their path, left byte for byte as they were, and the open site (or
    // none) stays as it was.
    void refusedFilesAreSaidAndLeftAsTheyAre_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("text");
        QTest::newRow("not a site file") << QStringLiteral("foreign") << static_cast<int>(TextId::SiteFileForeign);
        QTest::newRow("damaged") << QStringLiteral("damaged") << static_cast<int>(TextId::SiteFileDamaged);
        QTest::newRow("in use") << QStringLiteral("in use") << static_cast<int>(TextId::SiteFileInUse);
        QTest::newRow("not found") << QStringLiteral("missing") << static_cast<int>(TextId::SiteFileNotFound);
    }
    void refusedFilesAreSaidAndLeftAsTheyAre()
    {
        QFETCH(QString, kind);
        QFETCH(int, text);
        const QString open = PathOf("open.korvosite");
        const QString refused = PathOf("refused.korvosite");
        SiteFileError error = SiteFileError::None;
        QVERIFY(SiteFile::Create(open.toStdString(), kDetails, error) != nullptr);
        std::unique_ptr<SiteFile> holder;
        if (kind == QLatin1String("foreign")) {
            QFile file(refused);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Site,Customer\r\nDepot,Port\r\n");
        } else if (kind == QLatin1String("damaged")) {
            // A site file whose pages after the first were overwritten.
            {
                std::unique_ptr<SiteFile> file = SiteFile::Create(refused.toStdString(), kDetails, error);
                QVERIFY(file != nullptr);
                const std::int64_t visit = file->BeginVisit("2027-01-04 09:00:00", "PC", "");
                const std::vector<JournalIntent> many(200, JournalIntent{JournalChangeKind::DeviceSettings,
                                                                         "02-4B-56-00-00-01", -1, {}, {}, 0});
                QCOMPARE(file->RecordIntents(visit, file->NewBatch(), many, "t").size(), many.size());
            }
            QByteArray bytes = FileBytes(refused);
            QVERIFY(bytes.size() > 8192);
            for (qsizetype k = 4096; k < bytes.size(); ++k) {
                bytes[k] = static_cast<char>(0xA5 ^ (k * 7));
            }
            QFile file(refused);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        } else if (kind == QLatin1String("in use")) {
            holder = SiteFile::Create(refused.toStdString(), SiteDetails{"Other", "", "", "", ""}, error);
            QVERIFY(holder != nullptr);
        }
        const QByteArray before = FileBytes(refused);

        WindowRun run(Settings{});
        QVERIFY(run->OpenSiteFile(open.toStdString()));
        const QString title = run->windowTitle();
        m_dialogs->QueueFileAnswer(refused);
        run->OnCommand(ID_FILE_OPEN_SITE);
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages()[0].text,
                 QString::fromUtf8(LoadText(static_cast<TextId>(text))).replace(QStringLiteral("%s"), refused));
        QCOMPARE(m_dialogs->Messages()[0].icon, platform::MsgBoxIcon::Exclamation);
        QCOMPARE(QString::fromStdString(run->OpenSite()->Path()), open);
        QCOMPARE(run->windowTitle(), title);
        QCOMPARE(FileBytes(refused), before);
        QCOMPARE(QFile::exists(refused), kind != QLatin1String("missing"));
        QCOMPARE(run->RecentSites(), std::vector<std::string>{open.toStdString()});
    }

    // The recent sites: newest first, each once, at most four, offered in
    // the File menu's submenu whose items open them.
    void recentSitesAreRememberedAndOpen()
    {
        WindowRun run(Settings{});
        std::vector<std::string> paths;
        for (int i = 0; i < 5; ++i) {
            const std::string path = PathOf(("site" + std::to_string(i) + ".korvosite").c_str()).toStdString();
            SiteFileError error = SiteFileError::None;
            QVERIFY(SiteFile::Create(path, SiteDetails{"Site " + std::to_string(i), "", "", "", ""}, error) != nullptr);
            QVERIFY(run->OpenSiteFile(path));
            paths.push_back(path);
        }
        QVERIFY(run->OpenSiteFile(paths[2]));
        QCOMPARE(run->RecentSites(), (std::vector<std::string>{paths[2], paths[4], paths[3], paths[1]}));

        QMenu* recent = run->ActionFor(ID_FILE_RECENT_SITES)->menu();
        QVERIFY(recent != nullptr);
        Q_EMIT recent->aboutToShow();
        QCOMPARE(recent->actions().size(), 4);
        QCOMPARE(recent->actions().at(1)->text(), QStringLiteral("&2 site4.korvosite"));
        recent->actions().at(3)->trigger();
        QCOMPARE(run->OpenSite()->Path(), paths[1]);
        QVERIFY(run->windowTitle().startsWith(QStringLiteral("Site 1 - ")));
        // Each opening was a visit of its own file, ended when another opened.
        SiteFileError error = SiteFileError::None;
        std::unique_ptr<SiteFile> third = SiteFile::Open(paths[2], error);
        QVERIFY(third != nullptr);
        QCOMPARE(third->Visits().size(), std::size_t{2});
        QVERIFY(!third->Visits()[1].ended.empty());
    }

    // Site details... edits the open file's details and the title follows;
    // without a site it says how to open one.
    void siteDetailsEditTheOpenFile()
    {
        WindowRun run(Settings{});
        run->OnCommand(ID_FILE_SITE_DETAILS);
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages()[0].text, QString::fromUtf8(LoadText(TextId::SiteNoneOpen)));
        QVERIFY(m_dialogs->DialogRuns().empty());

        const QString path = PathOf("depot.korvosite");
        SiteFileError error = SiteFileError::None;
        QVERIFY(SiteFile::Create(path.toStdString(), kDetails, error) != nullptr);
        QVERIFY(run->OpenSiteFile(path.toStdString()));
        SiteDetails changed = kDetails;
        changed.siteName = "North depot";
        changed.technician = "M. Okafor";
        m_dialogs->QueueDialogAnswer([&](QDialog& dialog) {
            auto* site = qobject_cast<SiteDetailsDialog*>(&dialog);
            if (site == nullptr || site->Details() != kDetails) {
                return ScriptedDialogService::PressCancel(dialog);  // it starts with the file's details
            }
            return EnterDetails(changed)(dialog);
        });
        run->OnCommand(ID_FILE_SITE_DETAILS);
        QCOMPARE(m_dialogs->DialogRuns().size(), std::size_t{1});
        QCOMPARE(m_dialogs->DialogRuns()[0].windowTitle, QString::fromUtf8(LoadText(TextId::SiteDetailsCaption)));
        QCOMPARE(run->OpenSite()->Details(), changed);
        QVERIFY(run->windowTitle().startsWith(QStringLiteral("North depot - ")));
    }
    // With a site open each setting is written to the journal before it is
    // sent (the device's values before, the setting's after, one batch for
    // the exchange), and once the page has stored its list after the wait
    // each gets its outcome: acknowledged is verified, a refusal keeps the
    // device's note, two different answers are not verified, silence is no
    // answer. Without a site nothing is written.
    void applyIsJournaledWithItsOutcome()
    {
        const QString path = PathOf("depot.korvosite");
        SiteFileError error = SiteFileError::None;
        QVERIFY(SiteFile::Create(path.toStdString(), kDetails, error) != nullptr);
        WindowRun run(Settings{});
        const std::string acked = korvotest::Mac(1);
        const std::string refused = korvotest::Mac(2);
        const std::string torn = korvotest::Mac(3);
        const std::string silent = korvotest::Mac(4);
        korvotest::FeedAll(*run, {korvotest::NetworkReply(acked, "10.5.0.1"), korvotest::NetworkReply(refused, "10.5.0.2"),
                                  korvotest::NetworkReply(torn, "10.5.0.3"), korvotest::NetworkReply(silent, "10.5.0.4")});
        // Without a site: sent as before, nothing recorded anywhere.
        Send<msg::SendNetworkSetting>(run->Target(), BuildNetworkSetting(acked, "10.5.0.9", "255.255.255.0", "0.0.0.0", "x"));
        korvotest::Feed(*run, BuildAcknowledgement(acked, std::string("done")));
        std::vector<DeviceRecord> list = korvotest::Cameras(*run);
        Send<msg::StoreCameras>(run->Target(), list);

        QVERIFY(run->OpenSiteFile(path.toStdString()));
        QVERIFY(run->OpenSite()->Journal().empty());
        int n = 0;
        for (const std::string& mac : {acked, refused, torn, silent}) {
            ++n;
            Send<msg::SendNetworkSetting>(run->Target(),
                                          BuildNetworkSetting(mac, "10.5.1." + std::to_string(n), "255.255.255.0", "10.5.1.254", "cam" + std::to_string(n)));
        }
        // Written before any answer: pending, in one batch.
        std::vector<JournalEntry> journal = run->OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{4});
        QCOMPARE(journal[0].intent.kind, JournalChangeKind::DeviceSettings);
        QCOMPARE(journal[0].intent.device, acked);
        QCOMPARE(journal[0].intent.before.ip, std::string("10.5.0.1"));
        QCOMPARE(journal[0].intent.after, (JournalValues{"cam1", "10.5.1.1", "255.255.255.0", "10.5.1.254", acked}));
        QCOMPARE(journal[0].visit, run->SiteVisit());
        for (const JournalEntry& entry : journal) {
            QCOMPARE(entry.outcome, JournalOutcome::Pending);
            QCOMPARE(entry.batch, journal[0].batch);
        }

        korvotest::Feed(*run, BuildAcknowledgement(acked, std::string("done")));
        korvotest::Feed(*run, BuildRefusal(refused, std::string("address in use")));
        korvotest::Feed(*run, BuildAcknowledgement(torn, std::string("done")));
        korvotest::Feed(*run, BuildRefusal(torn, std::string("forged")));
        korvotest::Settle(50);
        QCOMPARE(run->OpenSite()->Journal()[0].outcome, JournalOutcome::Pending);  // the exchange still runs
        list = korvotest::Cameras(*run);
        Send<msg::StoreCameras>(run->Target(), list);

        journal = run->OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{4});
        QCOMPARE(journal[0].outcome, JournalOutcome::Verified);
        QCOMPARE(journal[1].outcome, JournalOutcome::Refused);
        QCOMPARE(journal[1].note, std::string("address in use"));
        QCOMPARE(journal[2].outcome, JournalOutcome::NotVerified);
        QVERIFY(!journal[2].note.empty());
        QCOMPARE(journal[3].outcome, JournalOutcome::NoAnswer);
        QVERIFY(!journal[0].ended.empty());

        // The next Apply is a batch of its own; an answer that contradicts
        // the verified change after its outcome was written makes it not
        // verified.
        Send<msg::SendNetworkSetting>(run->Target(), BuildNetworkSetting(silent, "10.5.1.40", "255.255.255.0", "0.0.0.0", "cam4"));
        korvotest::Feed(*run, BuildAcknowledgement(silent, std::string("done")));
        list = korvotest::Cameras(*run);
        Send<msg::StoreCameras>(run->Target(), list);
        korvotest::Feed(*run, BuildRefusal(silent, std::string("forged late")));
        korvotest::Settle(50);
        journal = run->OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{5});
        QVERIFY(journal[4].batch != journal[0].batch);
        QCOMPARE(journal[4].outcome, JournalOutcome::NotVerified);
    }
};

KORVO_WINDOW_TEST_MAIN(MainWindowSiteFileTest)
#include "test_mainwindow_site_file.moc"
