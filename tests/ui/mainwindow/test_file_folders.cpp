// Where the file dialogs of File > Export and File > Import start, on every
// page of the main window: a folder the tool may write.
#include "tests/support/DialogScriptTest.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include "files/FileOperation.h"
#include "texts/MenuTexts.h"

using namespace korvo;

using korvotest::Settings;
using korvotest::WindowRun;

class TestFileFolders : public korvotest::DialogScriptTest {
    Q_OBJECT

private Q_SLOTS:
    // Export on every page proposes, and Import starts in, a folder the
    // tool may write: the program's folder where it may, else (installed)
    // the documents folder, else home. Accepting the proposal never leads
    // to a file that cannot be opened.
    void fileDialogsStartInAFolderTheToolMayWrite_data()
    {
        QTest::addColumn<bool>("programWritable");
        QTest::addColumn<bool>("documentsExist");
        QTest::addColumn<QString>("expected");  // "program", "documents" or "home"
        QTest::newRow("program folder writable") << true << true << QStringLiteral("program");
        QTest::newRow("installed") << false << true << QStringLiteral("documents");
#ifdef Q_OS_WIN
        // Installed, run as administrator: Program Files may be written,
        // but without the portable marker it is no portable copy.
        QTest::newRow("installed, folder writable, no portable marker") << true << true << QStringLiteral("documents");
#endif
#ifndef Q_OS_WIN
        // Windows always has its known folder Documents, which no test
        // removes or moves.
        QTest::newRow("installed, no documents folder") << false << false << QStringLiteral("home");
#endif
    }
    void fileDialogsStartInAFolderTheToolMayWrite()
    {
        QFETCH(bool, programWritable);
        QFETCH(bool, documentsExist);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QTemporaryDir program;
        QVERIFY(home.isValid() && program.isValid());
        // The user's folders of this test; no user-dirs file, so the
        // documents folder is ~/Documents.
        struct Environment {
            QByteArray home = qgetenv("HOME");
            QByteArray config = qgetenv("XDG_CONFIG_HOME");
            ~Environment()
            {
                qputenv("HOME", home);
                qputenv("XDG_CONFIG_HOME", config);
                FileOperation::SetProgramFolderOverride("");
            }
        } restore;
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
        if (documentsExist) {
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        }
        // Root may write anywhere, so the folder the program may not write
        // is one that does not exist.
        const QString programFolder =
            program.path() + (programWritable ? QStringLiteral("/") : QStringLiteral("/gone/bin/"));
#ifdef Q_OS_WIN
        // A portable copy, as the zip makes it: the marker beside the program.
        if (programWritable && expected == QStringLiteral("program")) {
            QFile marker(programFolder + QStringLiteral("portable"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
#else
        const QString documents = home.path() + QStringLiteral("/Documents/");
#endif
        const QString folder = expected == QStringLiteral("program")     ? programFolder
                               : expected == QStringLiteral("documents") ? documents
                                                                         : home.path() + QStringLiteral("/");

        auto run = korvotest::OpenTablePage();
        QVERIFY(run);
        FileOperation::SetProgramFolderOverride(programFolder.toStdString());
        m_dialogs->ClearRecords();
        const struct {
            int tab;
            int command;
            const char* prefix;  // of the proposed file; nullptr: an open dialog
        } steps[] = {
            {0, ID_FILE_EXPORT, "CameraList_"},
            {0, ID_FILE_IMPORT, nullptr},
            {1, ID_FILE_EXPORT, "ControllerList_"},
            {1, ID_FILE_IMPORT, nullptr},
            {2, ID_FILE_EXPORT, "CTL001_"},
            {2, ID_FILE_IMPORT, nullptr},
        };
        for (const auto& step : steps) {
            (*run)->TabBar()->setCurrentIndex(step.tab);
            (*run)->OnCommand(step.command);  // cancelled: nothing written
        }
        const auto& requests = m_dialogs->FileRequests();
        QCOMPARE(requests.size(), std::size(steps));
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const QString proposed = requests[i].request.initialPath;
            QCOMPARE(requests[i].save, steps[i].prefix != nullptr);
            if (steps[i].prefix == nullptr) {
                QCOMPARE(proposed, folder);
                continue;
            }
            QCOMPARE(proposed.left(proposed.lastIndexOf(QLatin1Char('/')) + 1), folder);
            QVERIFY2(QFileInfo(proposed).fileName().startsWith(QLatin1String(steps[i].prefix)), qPrintable(proposed));
        }
    }
};

KORVO_WINDOW_TEST_MAIN(TestFileFolders)
#include "test_file_folders.moc"
