// The application object in-process: settings and their defaults, the
// Language setting, start-up and shut-down order around a stand-in main
// window, SIGTERM as a close request, the language commands, and the
// single-instance lock with its raise requests.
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
    void singleInstanceLockIsExclusive();
#ifndef Q_OS_WIN
    // On Windows the later launch finds the holder's window through the
    // window system (by the holder's process) and raises it itself; the
    // holder answers no requests.
    void raiseRequestBringsForwardMainWindow_data();
    void raiseRequestBringsForwardMainWindow();
    void laterLaunchRaisesRunningMainWindow();
    void singleInstanceIgnoresOtherUsers();
#else
    void lockNameHoldsUserSid_data();
    void lockNameHoldsUserSid();
    void holderPublishesProcessId_data();
    void holderPublishesProcessId();
    void holderWindowLookup_data();
    void holderWindowLookup();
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

void TestAppShell::singleInstanceLockIsExclusive()
{
    const std::string title = Application::InstanceTitle();
    QCOMPARE(title, std::string("Orvane Setup Tool"));
    auto first = std::make_unique<SingleInstance>(title);
    QCOMPARE(first->Acquire(), SingleInstance::Outcome::Acquired);
    SingleInstance second(title);
    QCOMPARE(second.Acquire(), SingleInstance::Outcome::AlreadyHeld);
    QVERIFY(!second.Held());
    // Another title is another lock.
    SingleInstance other(title + " 2");
    QCOMPARE(other.Acquire(), SingleInstance::Outcome::Acquired);
    // Released when the holder goes (as at process end).
    first.reset();
    SingleInstance third(title);
    QCOMPARE(third.Acquire(), SingleInstance::Outcome::Acquired);
}

#ifndef Q_OS_WIN
namespace {

// A process of another user (nobody) bound to the lock's name, or
// connecting to it and asking for a raise; only async-signal-safe calls
// after the fork. Returns the child's id. The child writes one byte to
// reportFd: bound, '1' once it holds the name; asking, '0' when it was sent
// away unanswered, '1' when it got an answer; 'x' when a step failed.
// (The test program reaps its children itself, so the byte is the report.)
pid_t AsAnotherUser(const std::string& name, bool bindName, int reportFd)
{
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    // The raw system calls: glibc's setuid would first wait for the other
    // threads of the parent, which the child of a fork does not have.
    const auto report = [reportFd](char byte) {
        [[maybe_unused]] const ssize_t told = ::write(reportFd, &byte, 1);
    };
    if (::syscall(SYS_setgid, 65534) != 0 || ::syscall(SYS_setuid, 65534) != 0) {
        report('x');
        ::_exit(3);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (bindName) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0) {
            report('x');
            ::_exit(4);
        }
        report('1');
        for (;;) {
            ::pause();
        }
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::write(fd, "RAISE\n", 6) != 6) {
        report('x');
        ::_exit(5);
    }
    char answer = 0;
    report(::read(fd, &answer, 1) == 1 ? '1' : '0');
    ::_exit(0);
}

}  // namespace

// The lock's name carries no permissions: a process of another user that
// took it first is no instance of ours (the tool runs without the lock),
// and one that connects to our holder is sent away unanswered.
void TestAppShell::singleInstanceIgnoresOtherUsers()
{
    if (::getuid() != 0) {
        if (korvotest::InContinuousIntegration()) {
            QFAIL("could not run: needs root to start a process as another user");
        }
        QSKIP("needs root to start a process as another user");
    }
    const std::string title = Application::InstanceTitle() + " other users";
    const std::string name = SingleInstance::LockName(title);
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t squatter = AsAnotherUser(name, true, ready[1]);
    QVERIFY(squatter > 0);
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t{1});
    QCOMPARE(byte, '1');
    {
        SingleInstance mine(title);
        QCOMPARE(mine.Acquire(), SingleInstance::Outcome::HeldByOtherUser);
        QVERIFY(!mine.Held());
    }
    ::kill(squatter, SIGKILL);

    // The name is free once the killed process is gone.
    SingleInstance holder(title);
    QTRY_VERIFY_WITH_TIMEOUT(holder.Acquire() == SingleInstance::Outcome::Acquired, 5000);
    holder.StartServing();
    int handled = 0;
    connect(&holder, &SingleInstance::RaiseHandled, this, [&](QWidget*) { ++handled; });
    const pid_t asker = AsAnotherUser(name, false, ready[1]);
    QVERIFY(asker > 0);
    pollfd reported{ready[0], POLLIN, 0};
    QTRY_VERIFY_WITH_TIMEOUT(::poll(&reported, 1, 0) == 1, 5000);
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t{1});
    QCOMPARE(byte, '0');  // sent away unanswered
    QCOMPARE(handled, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    holder.StopServing();
}

// The holder brings forward the main window it was given, whatever its
// title (it carries the computer's address), and no other window, not even
// one titled exactly like the application; without a shown main window
// nothing is raised.
void TestAppShell::raiseRequestBringsForwardMainWindow_data()
{
    QTest::addColumn<QString>("mainTitle");
    QTest::addColumn<QString>("mainState");  // shown, minimized, not shown, deleted, not registered
    QTest::addColumn<bool>("raised");
    const QString withAddress = QStringLiteral("Orvane Setup Tool (10.231.0.1)");
    QTest::newRow("title with the address") << withAddress << QStringLiteral("shown") << true;
    QTest::newRow("title with an empty address") << QStringLiteral("Orvane Setup Tool ()") << QStringLiteral("shown")
                                                 << true;
    QTest::newRow("any title") << QStringLiteral("Camera list") << QStringLiteral("shown") << true;
    QTest::newRow("minimized") << withAddress << QStringLiteral("minimized") << true;
    QTest::newRow("not shown yet") << withAddress << QStringLiteral("not shown") << false;
    QTest::newRow("deleted") << withAddress << QStringLiteral("deleted") << false;
    QTest::newRow("no main window") << withAddress << QStringLiteral("not registered") << false;
}

void TestAppShell::raiseRequestBringsForwardMainWindow()
{
    QFETCH(QString, mainTitle);
    QFETCH(QString, mainState);
    QFETCH(bool, raised);
    const std::string title = Application::InstanceTitle();
    SingleInstance holder(title);
    QCOMPARE(holder.Acquire(), SingleInstance::Outcome::Acquired);
    holder.StartServing();
    auto mainWindow = std::make_unique<QWidget>();
    mainWindow->setWindowTitle(mainTitle);
    if (mainState != QLatin1String("not registered")) {
        holder.SetMainWindow(mainWindow.get());
    }
    if (mainState == QLatin1String("minimized")) {
        mainWindow->showMinimized();
        QVERIFY(mainWindow->isMinimized());
    } else if (mainState != QLatin1String("not shown")) {
        mainWindow->show();
    }
    if (mainState == QLatin1String("deleted")) {
        mainWindow.reset();
    }
    // Another window bears exactly the application title; it is the active
    // one when the request comes.
    QWidget other;
    other.setWindowTitle(QString::fromStdString(title));
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    QList<QWidget*> handled;
    connect(&holder, &SingleInstance::RaiseHandled, this, [&](QWidget* w) { handled.push_back(w); });

    // The later launch asks from another thread; this one answers in its
    // event loop.
    auto answer = std::async(std::launch::async, [title]() {
        SingleInstance later(title);
        if (later.Acquire() != SingleInstance::Outcome::AlreadyHeld) {
            return -1;
        }
        return later.AskHolderToRaise(std::chrono::milliseconds(3000)) ? 1 : 0;
    });
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 1, 4000);
    QCOMPARE(answer.get(), raised ? 1 : 0);
    if (raised) {
        QCOMPARE(handled.front(), mainWindow.get());
        QVERIFY(!mainWindow->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), mainWindow.get());
    } else {
        QCOMPARE(handled.front(), nullptr);
        QCOMPARE(QApplication::activeWindow(), &other);
    }
}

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
#else
namespace {

// The SID of the user the test runs as, read here on its own.
std::string CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::string sid;
    wchar_t* text = nullptr;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = QString::fromWCharArray(text).toStdString();
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

std::wstring WideName(const std::string& name)
{
    return QString::fromStdString(name).toStdWString();
}

// Windows made by a test, destroyed when it ends.
struct TestWindows {
    std::vector<HWND> windows;
    ~TestWindows()
    {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            DestroyWindow(*it);
        }
    }
};

}  // namespace

// One instance per user: the lock's name holds the user's SID.
void TestAppShell::lockNameHoldsUserSid_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("titlePart");
    const QString application = QString::fromStdString(Application::InstanceTitle());
    QTest::newRow("application title") << application << application;
    QTest::newRow("backslashes in the title") << QStringLiteral("Tool\\2\\x") << QStringLiteral("Tool_2_x");
}

void TestAppShell::lockNameHoldsUserSid()
{
    QFETCH(QString, title);
    QFETCH(QString, titlePart);
    const std::string sid = CurrentUserSid();
    QVERIFY2(sid.rfind("S-1-", 0) == 0, sid.c_str());
    const std::string name = SingleInstance::LockName(title.toStdString());
    QCOMPARE(name, "Local\\KorvoIPSetup." + sid + "." + titlePart.toStdString());
    QVERIFY(name != "Local\\KorvoIPSetup." + titlePart.toStdString());
    // The published process id has a name of its own beside it.
    QCOMPARE(SingleInstance::HolderName(title.toStdString()), name + ".holder");
}

// The holder publishes its process id while it holds the lock; a later
// launch reads it back; nothing else reads as an id.
void TestAppShell::holderPublishesProcessId_data()
{
    QTest::addColumn<QString>("holder");  // holding, gone, none, zero
    QTest::addColumn<bool>("published");
    QTest::newRow("holder holds the lock") << QStringLiteral("holding") << true;
    QTest::newRow("holder gone") << QStringLiteral("gone") << false;
    QTest::newRow("no holder") << QStringLiteral("none") << false;
    QTest::newRow("mapping holds zero") << QStringLiteral("zero") << false;
}

void TestAppShell::holderPublishesProcessId()
{
    QFETCH(QString, holder);
    QFETCH(bool, published);
    const std::string title = Application::InstanceTitle() + " published";
    std::unique_ptr<SingleInstance> first;
    HANDLE zero = nullptr;
    if (holder == QLatin1String("holding") || holder == QLatin1String("gone")) {
        first = std::make_unique<SingleInstance>(title);
        QCOMPARE(first->Acquire(), SingleInstance::Outcome::Acquired);
        if (holder == QLatin1String("gone")) {
            first.reset();
        }
    } else if (holder == QLatin1String("zero")) {
        // A new mapping's memory is zero.
        zero = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                  WideName(SingleInstance::HolderName(title)).c_str());
        QVERIFY(zero != nullptr);
    }
    SingleInstance later(title);
    if (holder == QLatin1String("holding")) {
        QCOMPARE(later.Acquire(), SingleInstance::Outcome::AlreadyHeld);
    }
    const unsigned long read = later.HolderProcessId();
    if (zero != nullptr) {
        CloseHandle(zero);
    }
    QCOMPARE(read, published ? static_cast<unsigned long>(GetCurrentProcessId()) : 0UL);
}

// The holder's window: visible, top-level and without owner, of the
// holder's process.
void TestAppShell::holderWindowLookup_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("owner");     // none, hidden, visible
    QTest::addColumn<QString>("expected");  // window, owner, none
    QTest::newRow("visible, no owner") << true << QStringLiteral("none") << QStringLiteral("window");
    QTest::newRow("hidden") << false << QStringLiteral("none") << QStringLiteral("none");
    QTest::newRow("visible, owner hidden") << true << QStringLiteral("hidden") << QStringLiteral("none");
    QTest::newRow("visible, owner visible") << true << QStringLiteral("visible") << QStringLiteral("owner");
}

void TestAppShell::holderWindowLookup()
{
    QFETCH(bool, visible);
    QFETCH(QString, owner);
    QFETCH(QString, expected);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    TestWindows made;
    HWND ownerWindow = nullptr;
    if (owner != QLatin1String("none")) {
        const DWORD style = WS_OVERLAPPEDWINDOW | (owner == QLatin1String("visible") ? WS_VISIBLE : 0);
        ownerWindow = CreateWindowExW(0, L"STATIC", L"Orvane Setup Tool (owner)", style, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 300, 200, nullptr, nullptr, module, nullptr);
        if (ownerWindow == nullptr) {
            KORVO_COULD_NOT_RUN("no window could be made (CreateWindowExW: error " +
                                std::to_string(GetLastError()) + ")");
        }
        made.windows.push_back(ownerWindow);
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"Orvane Setup Tool", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                                  CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, ownerWindow, nullptr, module, nullptr);
    if (window == nullptr) {
        KORVO_COULD_NOT_RUN("no window could be made (CreateWindowExW: error " + std::to_string(GetLastError()) +
                            ")");
    }
    made.windows.push_back(window);
    QCOMPARE(IsWindowVisible(window) != FALSE, visible);
    QCOMPARE(GetWindow(window, GW_OWNER), ownerWindow);

    const HWND want = expected == QLatin1String("window")  ? window
                      : expected == QLatin1String("owner") ? ownerWindow
                                                           : static_cast<HWND>(nullptr);
    QCOMPARE(SingleInstance::HolderWindowForProcess(GetCurrentProcessId()), want);
    if (want != nullptr) {
        // Another process's windows are not searched.
        QVERIFY(SingleInstance::HolderWindowForProcess(GetCurrentProcessId() + 4) != want);
    }
}
#endif

KORVO_WINDOW_TEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
