// The application object in-process: settings and their defaults, the
// Language setting, start-up and shut-down order around a stand-in main
// window, SIGTERM as a close request, the language commands, and the main
// window a later launch brings forward. The single-instance lock itself:
// tests/ui/app/test_single_instance.cpp.
#include "ui/qt/app/Application.h"

#include "tests/support/ShellTestSupport.h"
#include "ui/qt/widgets/MessageBoxDialog.h"
#include "ui/qt/app/SingleInstance.h"
#include "texts/StringTable.h"
#include "files/DiagLog.h"
#include "files/FileOperation.h"
#include "platform/fs/ExePath.h"
#include "ui/qt/platform/DialogService.h"
#include "tests/support/CouldNotRun.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Timing.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#ifndef Q_OS_WIN
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>
// windows.h makes these names macros for its own profile functions; the
// tests call the application's.
#undef GetProfileInt
#undef GetProfileString
#endif
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using korvo::Application;
using korvo::SingleInstance;
using korvo::UiLanguage;

namespace {

using CapturingListener = korvotest::CollectingListener;

// What the stand-in main window saw of the application at each step.
struct Observed {
    bool constructed = false;
    std::string languageAtConstruction;
    QByteArray logAtConstruction;
    std::size_t listenersAtConstruction = 0;
    bool initialized = false;
    bool registeredDuringRun = false;
    bool execEntered = false;
    bool destroyed = false;
    bool registeredAfterDestroy = true;
};

class StandInWindow : public QDialog {
public:
    explicit StandInWindow(Observed* observed) : m_observed(observed) {}
    ~StandInWindow() override
    {
        m_observed->destroyed = true;
        m_observed->registeredAfterDestroy = Application::Instance().MainWindowWidget() != nullptr;
    }
    int exec() override
    {
        m_observed->execEntered = true;
        return QDialog::exec();
    }

private:
    Observed* m_observed;
};

// A message target that refuses everything (the stand-in has no receiver).
class NullTarget : public platform::MessageTarget {
public:
    bool Post(unsigned, platform::WParam, platform::LParam) override { return false; }
    platform::LResult Send(unsigned, platform::WParam, platform::LParam) override { return 0; }
};

}  // namespace

class TestAppShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void settingsDefaultsWithoutFile();
    void settingsPathIsBesideExecutable();
    void languageSettingReadAtStartUp_data();
    void languageSettingReadAtStartUp();
    void startUpAndShutDownOrder();
#ifndef Q_OS_WIN
    // Signals are the POSIX close requests; on Windows a console event takes
    // their place, and it reaches only a process with a console of its own.
    void terminationSignalIsCloseRequest();
    void signalBeforeMainWindowIsKept();
#endif
    void failedInitialisationSkipsRun();
    void languageCommands_data();
    void languageCommands();
    void languageCommandUnwritableShowsNoSuccess();
#ifndef Q_OS_WIN
    // On Windows the later launch finds the holder's window through the
    // window system (by the holder's process) and raises it itself; the
    // holder answers no requests (tests/ui/app/test_single_instance.cpp).
    void laterLaunchRaisesRunningMainWindow();
#endif

private:
    korvo::MainWindowParts MakeStandIn(std::function<void(StandInWindow&)> onInitialize);
    int RunWithStandIn(Application& app, std::function<void(StandInWindow&)> onInitialize);

    std::unique_ptr<QTemporaryDir> m_dir;
    Observed m_observed;
    NullTarget m_target;
};

void TestAppShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    korvo::FileOperation::SetProgramFolderOverride(m_dir->path().toStdString() + "/");
    m_observed = Observed{};
    korvo::SetUiLanguage(UiLanguage::English);
}

void TestAppShell::cleanup()
{
    CRLog::ClearListeners();
    korvo::FileOperation::SetProgramFolderOverride("");
    korvo::SetUiLanguage(UiLanguage::English);
    m_dir.reset();
}

korvo::MainWindowParts TestAppShell::MakeStandIn(std::function<void(StandInWindow&)> onInitialize)
{
    m_observed.constructed = true;
    m_observed.languageAtConstruction = Application::Instance().Language();
    m_observed.listenersAtConstruction = CRLog::ListenerCount();
    const QStringList logs = korvotest::ConnectionLogs(m_dir->path());
    m_observed.logAtConstruction = logs.isEmpty() ? QByteArray() : korvotest::ReadFile(logs.front());
    auto window = std::make_unique<StandInWindow>(&m_observed);
    StandInWindow* raw = window.get();
    korvo::MainWindowParts parts;
    parts.window = std::move(window);
    parts.target = &m_target;
    parts.initialize = [this, raw, onInitialize]() {
        m_observed.initialized = true;
        m_observed.registeredDuringRun = Application::Instance().MainWindowWidget() == raw &&
                                         Application::Instance().MainWindowTarget() == &m_target;
        if (onInitialize) {
            onInitialize(*raw);
        }
        return true;
    };
    return parts;
}

int TestAppShell::RunWithStandIn(Application& app, std::function<void(StandInWindow&)> onInitialize)
{
    char name[] = "KorvoIPSetup";
    char* argv[] = {name, nullptr};
    return app.Run(1, argv, [this, onInitialize]() { return MakeStandIn(onInitialize); });
}

void TestAppShell::settingsDefaultsWithoutFile()
{
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("missing.ini")).toStdString());
    app.LoadLanguageSetting();
    QCOMPARE(app.Language(), std::string("en"));
    QCOMPARE(app.GetProfileInt("NetworkInq", "ResponsTime", 5000), 5000u);
    QCOMPARE(app.GetProfileInt("CameraTableInq", "ResponsTime", 2000), 2000u);
    QCOMPARE(app.GetProfileInt("CameraTableInq", "WaitTime", 0), 0u);
    QCOMPARE(app.GetProfileInt("CameraTableSet", "ResponsTime", 10000), 10000u);
    QCOMPARE(app.GetProfileInt("CameraTableSet", "WaitTime", 5000), 5000u);
    QCOMPARE(app.GetProfileInt("DebugUdp", "DebugUdpFlg", 0), 0u);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("missing.ini"))));

    // The same reads go to the file once it exists; section and key names
    // match without regard to case.
    QVERIFY(korvotest::WriteFile(m_dir->filePath(QStringLiteral("missing.ini")),
                                 "[networkinq]\r\nresponstime=abc\r\n[CameraTableSet]\r\nWaitTime=-5\r\n"
                                 "ResponsTime=7000\r\n[DebugUdp]\r\nDebugUdpFlg=2\r\n"));
    QCOMPARE(app.GetProfileInt("NetworkInq", "ResponsTime", 5000), 0u);
    QCOMPARE(app.GetProfileInt("CameraTableSet", "WaitTime", 5000), 0u);
    QCOMPARE(app.GetProfileInt("CameraTableSet", "ResponsTime", 10000), 7000u);
    QCOMPARE(app.GetProfileInt("DebugUdp", "DebugUdpFlg", 0), 2u);
    QCOMPARE(app.GetProfileInt("CameraTableInq", "ResponsTime", 2000), 2000u);
}

void TestAppShell::settingsPathIsBesideExecutable()
{
    const std::string expected = platform::ExecutableFolder() + "test_app_shell.ini";
    QCOMPARE(Application::BuildSettingsPath(), expected);
    Application app;
    QCOMPARE(app.SettingsPath(), expected);
    // Start-up builds it again unless a test path was set.
    QVERIFY(!QFile::exists(QString::fromStdString(expected)));
    RunWithStandIn(app, [](StandInWindow& w) { QTimer::singleShot(0, &w, [&w]() { w.done(0); }); });
    QCOMPARE(app.SettingsPath(), expected);
    QCOMPARE(app.Language(), std::string("en"));
}

void TestAppShell::languageSettingReadAtStartUp_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("uiLanguage");
    QTest::newRow("cn") << QByteArray("[Language]\r\nLanguage=cn\r\n") << QStringLiteral("cn")
                        << int(UiLanguage::Chinese);
    QTest::newRow("CN in capitals") << QByteArray("[Language]\r\nLanguage=CN\r\n") << QStringLiteral("CN")
                                    << int(UiLanguage::English);
    QTest::newRow("en") << QByteArray("[Language]\r\nLanguage=en\r\n") << QStringLiteral("en")
                        << int(UiLanguage::English);
    QTest::newRow("other") << QByteArray("[Language]\r\nLanguage=fr\r\n") << QStringLiteral("fr")
                           << int(UiLanguage::English);
    QTest::newRow("no key") << QByteArray("[Language]\r\n") << QStringLiteral("en") << int(UiLanguage::English);
    QTest::newRow("no file") << QByteArray() << QStringLiteral("en") << int(UiLanguage::English);
}

void TestAppShell::languageSettingReadAtStartUp()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, language);
    QFETCH(int, uiLanguage);
    const QString path = m_dir->filePath(QStringLiteral("KorvoIPSetup.ini"));
    if (!ini.isEmpty()) {
        QVERIFY(korvotest::WriteFile(path, ini));
    }
    Application app;
    app.SetSettingsPathForTesting(path.toStdString());
    QCOMPARE(app.Language(), std::string("en"));  // before start-up reads it
    const int status = RunWithStandIn(app, [](StandInWindow& w) {
        QTimer::singleShot(0, &w, [&w]() { w.done(0); });
    });
    QCOMPARE(status, 0);
    QCOMPARE(m_observed.languageAtConstruction, language.toStdString());
    QCOMPARE(app.Language(), language.toStdString());
    QCOMPARE(int(korvo::LanguageFromSetting(app.Language())), uiLanguage);

    // Read once: a later change of the file does not change it.
    QVERIFY(korvotest::WriteFile(path, "[Language]\r\nLanguage=cn\r\n"));
    QCOMPARE(app.Language(), language.toStdString());
}

void TestAppShell::startUpAndShutDownOrder()
{
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("KorvoIPSetup.ini")).toStdString());
    const int status = RunWithStandIn(app, [](StandInWindow& w) {
        QTimer::singleShot(0, &w, [&w]() { w.done(0); });
    });
    QCOMPARE(status, 0);
    // Before the main window: the connection log is registered and begins
    // with "Success!!".
    QVERIFY(m_observed.constructed);
    QCOMPARE(m_observed.listenersAtConstruction, std::size_t(1));
    QVERIFY2(m_observed.logAtConstruction.startsWith("[SUCCESS] "), m_observed.logAtConstruction.constData());
    const QList<QByteArray> lines = m_observed.logAtConstruction.split('\n');
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines[1], QByteArray("Success!!\r"));
    // The main window is registered while it runs, initialised before its
    // modal run, destroyed before Run returns and unregistered by then.
    QVERIFY(m_observed.registeredDuringRun);
    QVERIFY(m_observed.initialized);
    QVERIFY(m_observed.execEntered);
    QVERIFY(m_observed.destroyed);
    QVERIFY(!m_observed.registeredAfterDestroy);
    QVERIFY(app.MainWindowWidget() == nullptr);
    QVERIFY(app.MainWindowTarget() == nullptr);
    // The listener stays registered until the process ends.
    QCOMPARE(CRLog::ListenerCount(), std::size_t(1));
}

#ifndef Q_OS_WIN
void TestAppShell::terminationSignalIsCloseRequest()
{
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("KorvoIPSetup.ini")).toStdString());
    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    const int status = RunWithStandIn(app, [&](StandInWindow& w) {
        QObject::connect(&w, &QDialog::finished, [&]() { finished = true; });
        QTimer::singleShot(50, []() { ::raise(SIGTERM); });
        QTimer::singleShot(5000, &w, [&w]() { w.done(99); });  // safety net
    });
    QCOMPARE(status, 0);
    QVERIFY(finished);
    QVERIFY2(clock.elapsed() < korvotest::Slack(4000), "the close request did not close the window");
    QVERIFY(m_observed.destroyed);
}

void TestAppShell::signalBeforeMainWindowIsKept()
{
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("KorvoIPSetup.ini")).toStdString());
    QElapsedTimer clock;
    clock.start();
    char name[] = "KorvoIPSetup";
    char* argv[] = {name, nullptr};
    const int status = app.Run(1, argv, [this]() {
        ::raise(SIGINT);
        QCoreApplication::processEvents();  // the signal is seen before the window exists
        return MakeStandIn([](StandInWindow& w) { QTimer::singleShot(5000, &w, [&w]() { w.done(99); }); });
    });
    QCOMPARE(status, 0);
    QVERIFY(m_observed.execEntered);
    QVERIFY2(clock.elapsed() < korvotest::Slack(4000), "the early close request was lost");
}
#endif

void TestAppShell::failedInitialisationSkipsRun()
{
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("KorvoIPSetup.ini")).toStdString());
    char name[] = "KorvoIPSetup";
    char* argv[] = {name, nullptr};
    const int status = app.Run(1, argv, [this]() {
        korvo::MainWindowParts parts = MakeStandIn(nullptr);
        parts.initialize = []() { return false; };
        return parts;
    });
    QCOMPARE(status, 0);
    QVERIFY(!m_observed.execEntered);
    QVERIFY(m_observed.destroyed);
}

void TestAppShell::languageCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("uiLanguage");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("written");
    QTest::newRow("Chinese, no file") << 32772 << int(UiLanguage::English) << QByteArray()
                                      << QByteArray("[Language]\r\nLanguage=cn\r\n") << QStringLiteral("cn");
    QTest::newRow("English while Chinese")
        << 32771 << int(UiLanguage::Chinese) << QByteArray("[DebugUdp]\r\nDebugUdpFlg=1\r\n[Language]\r\nLanguage=cn\r\n")
        << QByteArray("[DebugUdp]\r\nDebugUdpFlg=1\r\n[Language]\r\nLanguage=en\r\n") << QStringLiteral("en");
    QTest::newRow("Chinese again") << 32772 << int(UiLanguage::Chinese)
                                   << QByteArray("[Language]\r\nLanguage=cn\r\n")
                                   << QByteArray("[Language]\r\nLanguage=cn\r\n") << QStringLiteral("cn");
}

void TestAppShell::languageCommands()
{
    QFETCH(int, command);
    QFETCH(int, uiLanguage);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, written);
    const auto language = static_cast<UiLanguage>(uiLanguage);
    const QString path = m_dir->filePath(QStringLiteral("KorvoIPSetup.ini"));
    if (!before.isEmpty()) {
        QVERIFY(korvotest::WriteFile(path, before));
    }
    Application app;
    app.SetSettingsPathForTesting(path.toStdString());
    app.LoadLanguageSetting();
    const std::string languageBefore = app.Language();
    korvo::SetUiLanguage(language);

    korvotest::ScopedScriptedDialogs dialogs;
    QWidget parent;
    QVERIFY(app.OnLanguageCommand(command, &parent));

    QCOMPARE(korvotest::ReadFile(path), after);
    QCOMPARE(app.GetProfileString("Language", "Language", "?"), written.toStdString());
    // The information box, in the language in force.
    QCOMPARE(dialogs->DialogRuns().size(), std::size_t(1));
    const auto& run = dialogs->DialogRuns().front();
    QCOMPARE(run.className, QStringLiteral("korvo::MessageBoxDialog"));
    QCOMPARE(run.windowTitle, QString::fromUtf8(korvo::LoadText(korvo::TextId::InformationCaption, language)));
    QVERIFY(run.labels.contains(QString::fromUtf8(korvo::LoadText(korvo::TextId::LanguageChanged, language))));
    QVERIFY(dialogs->Messages().empty());
    // Nothing else changes until the next start.
    QCOMPARE(app.Language(), languageBefore);
    QCOMPARE(korvo::CurrentUiLanguage(), language);

    QVERIFY(!app.OnLanguageCommand(30007, &parent));
    QCOMPARE(dialogs->DialogRuns().size(), std::size_t(1));
}

void TestAppShell::languageCommandUnwritableShowsNoSuccess()
{
    std::vector<korvotest::LogEntry> entries;
    CRLog::AddListener(std::make_unique<CapturingListener>(&entries));
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("no-such-folder/KorvoIPSetup.ini")).toStdString());
    korvotest::ScopedScriptedDialogs dialogs;
    app.OnLanguageChinese(nullptr);
    QVERIFY(dialogs->DialogRuns().empty());
    // No success box, but a warning that names the file.
    QCOMPARE(dialogs->Messages().size(), std::size_t(1));
    const auto& warning = dialogs->Messages().front();
    QCOMPARE(warning.icon, platform::MsgBoxIcon::Exclamation);
    QCOMPARE(warning.buttons, platform::MsgBoxButtons::Ok);
    QVERIFY(warning.text.startsWith(QString::fromUtf8(korvo::LoadText(korvo::TextId::LanguageNotSaved)).section(QLatin1Char('\n'), 0, 0)));
    QVERIFY(warning.text.endsWith(m_dir->filePath(QStringLiteral("no-such-folder/KorvoIPSetup.ini"))));
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries[0].category, int(CRLog::kSymptom));
    QCOMPARE(entries[0].unit, std::string("KorvoIPSetup"));
    QVERIFY(QString::fromStdString(entries[0].text).startsWith(QStringLiteral("Language setting could not be written")));
}

#ifndef Q_OS_WIN
// Run hands its main window to the lock: while it runs, a later launch
// brings it forward under its title with the address.
void TestAppShell::laterLaunchRaisesRunningMainWindow()
{
    Application app;
    app.SetSettingsPathForTesting(m_dir->filePath(QStringLiteral("KorvoIPSetup.ini")).toStdString());
    const std::string title = Application::InstanceTitle();
    int answer = -2;
    QObject answers;  // what the asking thread hands back ends with the test
    std::future<void> asking;
    const int status = RunWithStandIn(app, [&](StandInWindow& w) {
        w.setWindowTitle(QStringLiteral("Orvane Setup Tool (10.231.0.1)"));
        const QPointer<StandInWindow> window(&w);
        // In the modal run the later launch asks from another thread; its
        // answer ends the run.
        QTimer::singleShot(0, &w, [&, window]() {
            asking = std::async(std::launch::async, [&, window]() {
                SingleInstance later(title);
                const int result = later.Acquire() != SingleInstance::Outcome::AlreadyHeld ? -1
                                   : later.AskHolderToRaise(std::chrono::milliseconds(3000)) ? 1
                                                                                             : 0;
                QMetaObject::invokeMethod(
                    &answers,
                    [&answer, window, result]() {
                        answer = result;
                        if (window != nullptr) {
                            window->done(0);
                        }
                    },
                    Qt::QueuedConnection);
            });
        });
        QTimer::singleShot(5000, &w, [&w]() { w.done(99); });  // safety net
    });
    QCOMPARE(status, 0);
    QVERIFY(asking.valid());
    asking.get();
    QTRY_COMPARE(answer, 1);
    QVERIFY(m_observed.destroyed);
}
#endif

KORVO_WINDOW_TEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
