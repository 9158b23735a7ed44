// Simulation as the window says it: the title and a status bar pane name the
// simulated devices (in the UI language) while DebugUdpFlg=1, nothing of the
// kind with real devices; the Network menu's switch writes the setting for
// the next start and says so, and a setting it cannot write is said too.
#include "tests/support/MainWindowTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "ui/qt/controls/ControlNames.h"

using namespace korvo;
using korvotest::Settings;
using korvotest::WindowRun;

namespace {

QAction* SimulationItem(MainWindow& window)
{
    // The menu is filled anew each time it opens.
    Q_EMIT window.NetworkMenu()->aboutToShow();
    return window.NetworkMenu()->findChild<QAction*>(ControlName(ControlId::SimulationItem));
}

QString SettingsText()
{
    return korvotest::ReadText(QString::fromStdString(Application::Instance().SettingsPath()));
}

}  // namespace

class TestSimulationSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    void titleAndStatusBarSayIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("debugUdp");
        QTest::addColumn<QString>("word");
        QTest::newRow("English, simulated") << "en" << 1 << QStringLiteral("simulated devices");
        QTest::newRow("Chinese, simulated") << "cn" << 1 << QStringLiteral("模拟设备");
        QTest::newRow("English, real devices") << "en" << 0 << QString();
        QTest::newRow("Chinese, real devices") << "cn" << 0 << QString();
        // Only exactly 1 simulates (as the start-up reads it).
        QTest::newRow("2 is real devices") << "en" << 2 << QString();
    }

    void titleAndStatusBarSayIt()
    {
        QFETCH(QString, language);
        QFETCH(int, debugUdp);
        QFETCH(QString, word);
        Settings settings;
        settings.language = language.toStdString();
        settings.debugUdp = debugUdp;
        WindowRun run(settings);
        QVERIFY(run.initialized);
        QLabel* pane = run->SimulationPane();
        QVERIFY(pane != nullptr);
        const QString title = run->windowTitle();
        QVERIFY2(title.startsWith(korvotest::Utf8(TextId::AppTitle) + QStringLiteral(" (")), qPrintable(title));
        if (word.isEmpty()) {
            QVERIFY2(!title.contains(QStringLiteral("simulated")) && !title.contains(QStringLiteral("模拟")),
                     qPrintable(title));
            QVERIFY(!pane->isVisible());
            return;
        }
        QVERIFY2(title.endsWith(QStringLiteral(" - ") + word), qPrintable(title));
        QVERIFY(pane->isVisible());
        QCOMPARE(pane->text(), word);
        // The pane is in the status bar, beside the outcome pane, within the window.
        QCOMPARE(pane->parentWidget(), run->findChild<QStatusBar*>());
        QLabel* outcome = run->StatusPane(2);
        const QRect paneArea(pane->mapTo(run.window.get(), QPoint(0, 0)), pane->size());
        const QRect outcomeArea(outcome->mapTo(run.window.get(), QPoint(0, 0)), outcome->size());
        QVERIFY(!paneArea.intersects(outcomeArea));
        QVERIFY(run->rect().contains(paneArea));
    }

    // The switch writes DebugUdpFlg for the next start and says so; this run
    // keeps its devices (the title stays as it was).
    void menuSwitchWritesTheSettingForTheNextStart()
    {
        WindowRun run(korvotest::Simulated());
        QVERIFY(run.initialized);
        const QString title = run->windowTitle();
        QAction* item = SimulationItem(*run);
        QVERIFY(item != nullptr);
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        QCOMPARE(item->text(), korvotest::Utf8(TextId::SimulationMenuItem));

        item->trigger();  // off
        QVERIFY2(SettingsText().contains(QStringLiteral("DebugUdpFlg=0\r\n")), qPrintable(SettingsText()));
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(m_dialogs->Messages().back().text, korvotest::Utf8(TextId::SimulationOffNextStart));
        QCOMPARE(m_dialogs->Messages().back().caption, korvotest::Utf8(TextId::InformationCaption));
        QCOMPARE(run->windowTitle(), title);
        QVERIFY(run->Simulated());
        QVERIFY(run->SimulationPane()->isVisible());
        QVERIFY(!SimulationItem(*run)->isChecked());  // the menu shows the setting

        SimulationItem(*run)->trigger();  // on again
        QVERIFY(SettingsText().contains(QStringLiteral("DebugUdpFlg=1\r\n")));
        QCOMPARE(m_dialogs->Messages().back().text, korvotest::Utf8(TextId::SimulationOnNextStart));
        QVERIFY(SimulationItem(*run)->isChecked());
        // The other settings stay.
        QVERIFY(SettingsText().contains(QStringLiteral("[Language]\r\nLanguage=en\r\n")));
    }

    void settingThatCannotBeWrittenIsSaid()
    {
        WindowRun run(korvotest::Simulated());
        QVERIFY(run.initialized);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A settings file inside a folder that does not exist cannot be written.
        const std::string unwritable = dir.filePath(QStringLiteral("missing/KorvoIPSetup.ini")).toStdString();
        Application::Instance().SetSettingsPathForTesting(unwritable);
        QAction* item = SimulationItem(*run);
        QVERIFY(item != nullptr);
        QVERIFY(!item->isChecked());  // nothing to read there: real devices at the next start
        item->trigger();
        QCOMPARE(m_dialogs->Messages().size(), std::size_t{1});
        QVERIFY(m_dialogs->Messages().back().text.startsWith(
            korvotest::Utf8(TextId::SimulationNotSaved).section(QLatin1Char('\n'), 0, 0)));
        QVERIFY(m_dialogs->Messages().back().text.contains(QString::fromStdString(unwritable)));
        QVERIFY(!item->isChecked());
        QVERIFY(!QFile::exists(QString::fromStdString(unwritable)));
    }

private:
    korvotest::TestDialogs m_dialogs;
};

KORVO_WINDOW_TEST_MAIN(TestSimulationSwitch)
#include "test_simulation_switch.moc"
