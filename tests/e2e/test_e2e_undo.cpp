// End to end, in the tool namespace of scripts/netns.sh, against devsim
// (started by the test) with two cameras and a controller whose table names
// them: with a site file open, the Camera Table page's Apply goes into the
// journal (the row before and after, verified); Edit > Undo last change
// asks, restores the row, verifies it by a fresh reading and journals the
// undo; a row somebody else changed since (korvoctl) is asked about and
// left alone on Cancel. Without a site file open Edit > Undo says so.
#include <QTemporaryDir>

#include "sitefile/SiteFile.h"
#include "tests/e2e/E2eSiteSupport.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/platform/DialogService.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

#include "tests/e2e/E2eTestMain.h"

namespace {

using namespace korvo;
using korvotest::RunKorvoctl;

const char* const kFleet =
    "camera mac=02-00-00-00-40-01 name=U1 ip=10.231.0.21 mask=255.255.255.0 gateway=10.231.0.254\n"
    "camera mac=02-00-00-00-40-02 name=U2 ip=10.231.0.22 mask=255.255.255.0 gateway=10.231.0.254\n"
    "controller mac=02-00-00-00-41-01 name=CTL ip=10.231.0.110 mask=255.255.255.0 gateway=10.231.0.254 "
    "model=CONTROLLER\n";
constexpr const char* kController = "02-00-00-00-41-01";

const QByteArray kSettings = korvotest::SiteTestSettings();

// The controller's table as korvoctl reads it (the camera table file).
QByteArray TableNow(const QString& path)
{
    if (RunKorvoctl({QStringLiteral("table"), QStringLiteral("read"), QStringLiteral("CTL"), QStringLiteral("--out"), path,
                QStringLiteral("--timeout"), QStringLiteral("800")}) != 0) {
        return QByteArray();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Utf8(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

// A text of the table up to its first "%s".
QString Lead(TextId id)
{
    const QString text = Utf8(id);
    return text.left(text.indexOf(QStringLiteral("%s")));
}

}  // namespace

class TestE2eUndo : public QObject {
    Q_OBJECT

private:
    korvotest::DevsimProcess m_devsim;
    std::unique_ptr<korvotest::E2eWindow> m_window;
    QTemporaryDir m_dir;
    MainWindow& Window() { return **m_window; }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Row `row` of the Camera Table page takes the camera of that name, and
    // only it is ticked; then Apply.
    void ApplyRow(int row, const std::string& cameraName)
    {
        CameraTablePage* page = Window().TablePage();
        Window().TabBar()->setCurrentIndex(2);
        page->RefreshWithoutQuestion();
        QCOMPARE(Window().StatusText(2), Utf8(TextId::GettingConfigurationsSucceeded));
        int number = 0;
        for (const CameraChoiceItem& item : page->FillChoices(CameraTablePage::kColName)) {
            if (item.text == cameraName) {
                number = item.number;
            }
        }
        QVERIFY(number > 0);
        page->UncheckAll();
        page->ApplyChosenCamera(page->TableGrid()->RowOfItemData(row), number);
        page->SetRowChecked(page->TableGrid()->RowOfItemData(row), true);
        page->Apply();
        QCOMPARE(Window().StatusText(2), Utf8(TextId::TableSetupSucceeded));
    }

private Q_SLOTS:
    void initTestCase()
    {
        std::string why;
        QVERIFY2(m_devsim.Start({"--fleet", korvotest::WriteTempFile(kFleet)}, why), why.c_str());
        korvotest::OpenWindow(m_window, kSettings, QStringLiteral("Camera:2"));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_devsim.Stop();
    }

    // No site open: the item is disabled when the menu opens, and its
    // command says undo needs a site; nothing is sent.
    void undoWithoutASiteSaysSo()
    {
        QAction* undo = Window().ActionFor(ID_EDIT_UNDO_LAST);
        QVERIFY(undo != nullptr);
        for (QMenu* menu : Window().Popups()) {
            if (menu->actions().contains(undo)) {
                Q_EMIT menu->aboutToShow();
            }
        }
        QVERIFY(!undo->isEnabled());
        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        Window().OnCommand(ID_EDIT_UNDO_LAST);
        QCOMPARE(dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(dialogs.Messages()[0].text, Utf8(TextId::UndoNeedsSite));
    }

    // The page's Apply is journaled; Edit > Undo restores the row as it was.
    void applyIsJournaledAndUndone()
    {
        const QString site = Path("undo.korvosite");
        SiteFileError error = SiteFileError::None;
        QVERIFY(SiteFile::Create(site.toStdString(), SiteDetails{"Undo", "", "", "", ""}, error) != nullptr);
        QVERIFY(Window().OpenSiteFile(site.toStdString()));
        const QByteArray before = TableNow(Path("before.csv"));
        QVERIFY(before.contains(",U1,02-00-00-00-40-01,"));

        ApplyRow(0, "U2");
        std::vector<JournalEntry> journal = Window().OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{1});
        QCOMPARE(journal[0].intent.kind, JournalChangeKind::TableRow);
        QCOMPARE(journal[0].intent.device, std::string(kController));
        QCOMPARE(journal[0].intent.tableIndex, 0);
        QCOMPARE(journal[0].intent.before, (JournalValues{"U1", "10.231.0.21", "", "", "02-00-00-00-40-01"}));
        QCOMPARE(journal[0].intent.after, (JournalValues{"U2", "10.231.0.22", "", "", "02-00-00-00-40-02"}));
        QCOMPARE(journal[0].outcome, JournalOutcome::Verified);
        QVERIFY(TableNow(Path("changed.csv")) != before);

        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);  // the question
        Window().OnCommand(ID_EDIT_UNDO_LAST);
        QCOMPARE(dialogs.Messages().size(), std::size_t{2});
        QVERIFY(dialogs.Messages()[0].text.startsWith(Lead(TextId::UndoAsk)));
        QCOMPARE(dialogs.Messages()[0].buttons, platform::MsgBoxButtons::OkCancelDefaultCancel);
        QCOMPARE(dialogs.Messages()[1].text, Lead(TextId::UndoDone) + QStringLiteral("1/1 restored and verified."));
        journal = Window().OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{2});
        QCOMPARE(journal[1].intent.kind, JournalChangeKind::Undo);
        QCOMPARE(journal[1].intent.undoes, journal[0].id);
        QCOMPARE(journal[1].outcome, JournalOutcome::Verified);
        QVERIFY(journal[1].batch != journal[0].batch);
        QCOMPARE(TableNow(Path("undone.csv")), before);

        // Nothing is left to undo.
        dialogs.ClearRecords();
        Window().OnCommand(ID_EDIT_UNDO_LAST);
        QCOMPARE(dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(dialogs.Messages()[0].text, Utf8(TextId::UndoNothing));
    }

    // A row somebody else changed since: asked, and Cancel sends nothing;
    // OK restores it too.
    void aRowChangedSinceIsAskedAbout()
    {
        ApplyRow(1, "U1");
        const std::size_t written = Window().OpenSite()->Journal().size();
        QByteArray csv = TableNow(Path("mine.csv"));
        QVERIFY(csv.contains(",U1,02-00-00-00-40-01,10.231.0.21,"));
        const int at = csv.indexOf("\r\nGroup1-2,");
        QVERIFY(at > 0);
        csv.replace(at + 2, csv.indexOf("\r\n", at + 2) - at - 2, "Group1-2,THEIRS,02-00-00-00-40-09,10.231.0.29,255.255.255.0");
        QFile file(Path("theirs.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(csv);
        file.close();
        QCOMPARE(RunKorvoctl({QStringLiteral("table"), QStringLiteral("write"), QStringLiteral("CTL"), Path("theirs.csv"),
                         QStringLiteral("--pause"), QStringLiteral("0"), QStringLiteral("--timeout"),
                         QStringLiteral("800")}),
                 0);

        korvotest::ScriptedDialogService& dialogs = m_window->Dialogs();
        dialogs.ClearRecords();
        dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        Window().OnCommand(ID_EDIT_UNDO_LAST);
        QCOMPARE(dialogs.Messages().size(), std::size_t{1});
        QVERIFY(dialogs.Messages()[0].text.startsWith(Lead(TextId::UndoChangedSinceAsk)));
        QVERIFY(dialogs.Messages()[0].text.contains(QStringLiteral("THEIRS")));
        QCOMPARE(Window().OpenSite()->Journal().size(), written);
        QVERIFY(TableNow(Path("still.csv")).contains(",THEIRS,02-00-00-00-40-09,"));

        dialogs.ClearRecords();
        dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        Window().OnCommand(ID_EDIT_UNDO_LAST);
        QCOMPARE(dialogs.Messages().size(), std::size_t{2});
        QCOMPARE(dialogs.Messages()[1].text, Lead(TextId::UndoDone) + QStringLiteral("1/1 restored and verified."));
        const std::vector<JournalEntry> journal = Window().OpenSite()->Journal();
        QCOMPARE(journal.size(), written + 1);
        QCOMPARE(journal.back().intent.before.name, std::string("THEIRS"));
        QCOMPARE(journal.back().outcome, JournalOutcome::Verified);
        const QByteArray after = TableNow(Path("after.csv"));
        QVERIFY(after.contains("Group1-2,U2,02-00-00-00-40-02,10.231.0.22,"));
    }
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eUndo)
#include "test_e2e_undo.moc"
