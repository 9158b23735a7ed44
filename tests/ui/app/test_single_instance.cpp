// The single-instance lock (ui/qt/app/SingleInstance): one holder per
// title, released with its holder; on Linux a lock taken by another user is
// no instance of ours and the holder raises the main window it was given
// when a later launch asks; on Windows the lock's name holds the user's SID,
// the holder publishes its process id and a later launch finds the holder's
// window itself. (The Application handing its main window to the lock:
// tests/ui/app/test_app_shell.cpp.)
#include "ui/qt/app/SingleInstance.h"

#include "ui/qt/app/Application.h"
#include "tests/support/CouldNotRun.h"
#include "tests/support/WindowTestMain.h"

#include <QApplication>
#include <QList>
#include <QWidget>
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
#endif
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

using korvo::Application;
using korvo::SingleInstance;

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void singleInstanceLockIsExclusive();
#ifndef Q_OS_WIN
    // On Windows the later launch finds the holder's window through the
    // window system (by the holder's process) and raises it itself; the
    // holder answers no requests.
    void raiseRequestBringsForwardMainWindow_data();
    void raiseRequestBringsForwardMainWindow();
    void singleInstanceIgnoresOtherUsers();
#else
    void lockNameHoldsUserSid_data();
    void lockNameHoldsUserSid();
    void holderPublishesProcessId_data();
    void holderPublishesProcessId();
    void holderWindowLookup_data();
    void holderWindowLookup();
#endif
};

void TestSingleInstance::singleInstanceLockIsExclusive()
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
void TestSingleInstance::singleInstanceIgnoresOtherUsers()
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
void TestSingleInstance::raiseRequestBringsForwardMainWindow_data()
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

void TestSingleInstance::raiseRequestBringsForwardMainWindow()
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
void TestSingleInstance::lockNameHoldsUserSid_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("titlePart");
    const QString application = QString::fromStdString(Application::InstanceTitle());
    QTest::newRow("application title") << application << application;
    QTest::newRow("backslashes in the title") << QStringLiteral("Tool\\2\\x") << QStringLiteral("Tool_2_x");
}

void TestSingleInstance::lockNameHoldsUserSid()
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
void TestSingleInstance::holderPublishesProcessId_data()
{
    QTest::addColumn<QString>("holder");  // holding, gone, none, zero
    QTest::addColumn<bool>("published");
    QTest::newRow("holder holds the lock") << QStringLiteral("holding") << true;
    QTest::newRow("holder gone") << QStringLiteral("gone") << false;
    QTest::newRow("no holder") << QStringLiteral("none") << false;
    QTest::newRow("mapping holds zero") << QStringLiteral("zero") << false;
}

void TestSingleInstance::holderPublishesProcessId()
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
void TestSingleInstance::holderWindowLookup_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("owner");     // none, hidden, visible
    QTest::addColumn<QString>("expected");  // window, owner, none
    QTest::newRow("visible, no owner") << true << QStringLiteral("none") << QStringLiteral("window");
    QTest::newRow("hidden") << false << QStringLiteral("none") << QStringLiteral("none");
    QTest::newRow("visible, owner hidden") << true << QStringLiteral("hidden") << QStringLiteral("none");
    QTest::newRow("visible, owner visible") << true << QStringLiteral("visible") << QStringLiteral("owner");
}

void TestSingleInstance::holderWindowLookup()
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

KORVO_WINDOW_TEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
