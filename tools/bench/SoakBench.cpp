// Soak of the window tool (not a test): the main window, as the program runs
// it, refreshes the Camera page against devsim's fleet many times in a row,
// then reads a controller's camera table many times, and reports its
// resident memory, open files and threads after the first 10 rounds and
// after the last, side by side. Runs in the tool namespace of
// scripts/netns.sh with devsim in the device namespace (see scripts/bench.sh).
//
//   soak_bench [--refreshes N] [--reads M] [--cameras C]
//              (defaults 1000, 200, 112; run with QT_QPA_PLATFORM=offscreen)
//
// Qt's global thread pool is started full before the first sample (see
// StartQtThreadPool); a count that grew lists what was added.
//
// Exit status 0 when nothing grew by more than 5 % and every round listed
// the fleet and read a table; 1 otherwise; 2 for bad arguments.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "files/FileOperation.h"
#include "texts/StringTable.h"
#include "ui/qt/app/Application.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/platform/DialogService.h"

namespace {

// Growth allowed between the two samples, as a share of the first one; Within applies it to
// memory, open files and threads alike.
constexpr double kAllowedGrowth = 0.05;

struct Sample {
    long residentKiB = 0;
    long openFiles = 0;
    long threads = 0;
    // What the open files and threads are: "file socket", "file pipe",
    // "file anon_inode:[eventfd]", a file's path, "thread <name>".
    std::map<std::string, long> held;
};

// Returns the number after `key` in the process's status text. The key must include its colon,
// because the number is read from directly behind it: strtol skips the blanks and stops at the
// unit, so "VmRSS:   51234 kB" gives 51234.
long StatusField(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, length, key) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    }
    // A field missing from both samples fails the run: Within(-1, -1) compares -1 with -1.05 and
    // is false.
    return -1;
}

// An open file's kind: sockets and pipes without their inode numbers.
std::string FileKind(const std::filesystem::path& link)
{
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(link, error).string();
    if (error)
        return "file (gone)";
    for (const char* kind : {"socket:", "pipe:"}) {
        if (target.rfind(kind, 0) == 0)
            return "file " + std::string(kind, std::strlen(kind) - 1);
    }
    return "file " + target;
}

Sample Take()
{
    Sample s;
    s.residentKiB = StatusField("VmRSS:");
    s.threads = StatusField("Threads:");
    s.openFiles = static_cast<long>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        ++s.held[FileKind(entry.path())];
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        ++s.held["thread " + name];
    }
    return s;
}

// Qt's global thread pool runs the raster engine's parallel fills and image
// conversions. It starts a thread (each with its wake-up eventfd) whenever
// painting finds every started one busy, up to its ceiling of one per
// processor, and keeps it while it is used: left to painting it reaches its
// ceiling at some round or other of the soak, which reads as growth though
// it is a one-time start. Started full here, before the first sample, and
// kept for the run, so a thread or file counted later is another's.
int StartQtThreadPool()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int ceiling = pool->maxThreadCount();
    // Every task holds its thread until all have started, so the pool
    // cannot run two on one thread. Shared with the tasks: a semaphore
    // may still be touched by the release that wakes the waiter.
    struct Gates {
        QSemaphore started, go, finished;
    };
    const auto gates = std::make_shared<Gates>();
    for (int i = 0; i < ceiling; ++i) {
        pool->start([gates] {
            gates->started.release();
            gates->go.acquire();
            gates->finished.release();
        });
    }
    gates->started.acquire(ceiling);
    gates->go.release(ceiling);
    // Not waitForDone(): it also ends the pool's threads.
    gates->finished.acquire(ceiling);
    return ceiling;
}

// What an end sample holds beyond the first, by kind.
void ListAdded(const Sample& first, const Sample& last)
{
    for (const auto& [what, count] : last.held) {
        const auto before = first.held.find(what);
        const long added = count - (before == first.held.end() ? 0 : before->second);
        if (added > 0)
            std::printf("    added: %ld x %s\n", added, what.c_str());
    }
}

// Message boxes are counted and cancelled (none is expected); modal dialogs
// (the response wait) run as they do in the program.
class CountingDialogs : public platform::DialogService {
public:
    // Answers at once, since nobody is there to press a button. The text goes to stderr to show
    // what came up, and main fails the run when `boxes` is not zero at the end.
    platform::MsgBoxResult MessageBox(QWidget*, const QString& text, const QString&, platform::MsgBoxButtons,
                                      platform::MsgBoxIcon) override
    {
        ++boxes;
        std::fprintf(stderr, "soak_bench: a message box: %s\n", text.toUtf8().constData());
        return platform::MsgBoxResult::Cancel;
    }
    std::optional<QString> GetOpenFileName(QWidget*, const platform::FileDialogRequest&) override { return {}; }
    std::optional<QString> GetSaveFileName(QWidget*, const platform::FileDialogRequest&) override { return {}; }
    int boxes = 0;
};

// Polls `done` while running the Qt events of this thread, and returns false once the limit has
// passed. The condition is tested first, so one that already holds returns true without any event
// being processed. The wait can exceed the limit by one batch of events.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // The window lives on this thread, so its queued events run here while main waits;
        // sleeping instead would hold up the very work being waited for.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Only growth counts, a drop passes. From 50000 KiB the limit is 52500. Small counts leave no
// slack: from 12 threads the limit is 12.6, so a single extra thread fails.
bool Within(long first, long last)
{
    return static_cast<double>(last) <= static_cast<double>(first) * (1.0 + kAllowedGrowth);
}

void Report(const char* what, const Sample& first, const Sample& last, int rounds, bool& ok)
{
    const auto line = [&](const char* metric, long a, long b) {
        const bool within = Within(a, b);
        ok = ok && within;
        std::printf("  %-22s %10ld %10ld %+7.1f %%%s\n", metric, a, b, a > 0 ? 100.0 * (b - a) / a : 0.0,
                    within ? "" : "  GREW");
    };
    std::printf("%s: after 10 rounds and after %d\n", what, rounds);
    std::printf("  %-22s %10s %10s %8s\n", "", "after 10", "at end", "change");
    line("resident memory (KiB)", first.residentKiB, last.residentKiB);
    line("open files", first.openFiles, last.openFiles);
    line("threads", first.threads, last.threads);
    if (!Within(first.openFiles, last.openFiles) || !Within(first.threads, last.threads))
        ListAdded(first, last);
}

int Usage()
{
    std::fprintf(stderr, "usage: soak_bench [--refreshes N] [--reads M] [--cameras C]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long refreshes = 1000, reads = 200, cameras = 112;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long* target = arg == "--refreshes" ? &refreshes : arg == "--reads" ? &reads : arg == "--cameras" ? &cameras
                                                                                                              : nullptr;
        if (target == nullptr || i + 1 >= argc)
            return Usage();
        *target = std::strtol(argv[++i], nullptr, 10);
        if (*target < 11)
            return Usage();
    }

    QApplication qt(argc, argv);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("KorvoIPSetup.ini"));
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("[Language]\r\nLanguage=en\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n[NetworkInq]\r\nResponsTime=300\r\n"
                   "[CameraTableInq]\r\nResponsTime=2000\r\nWaitTime=0\r\n");
    }
    korvo::FileOperation::SetProgramFolderOverride(folder.path().toStdString() + "/");
    CountingDialogs dialogs;
    platform::SetDialogService(&dialogs);

    korvo::Application shell;
    shell.SetSettingsPathForTesting(ini.toStdString());
    shell.LoadLanguageSetting();
    auto window = std::make_unique<korvo::MainWindow>();
    shell.RegisterMainWindow(window.get(), window->Target());
    if (!window->Initialize()) {
        std::fprintf(stderr, "soak_bench: the main window did not start\n");
        return 1;
    }
    window->show();
    const int poolThreads = StartQtThreadPool();
    std::printf("Qt's thread pool: %d threads started before the first sample (its ceiling)\n", poolThreads);
    const QString listed = QStringLiteral("Camera:%1").arg(cameras);
    if (!WaitFor([&] { return window->StatusText(0) == listed; }, std::chrono::seconds(15))) {
        std::fprintf(stderr, "soak_bench: the fleet was not listed (%s)\n", window->StatusText(0).toUtf8().constData());
        return 1;
    }

    bool ok = true;
    int shortRounds = 0;
    korvo::CameraListPage* cameraPage = window->CameraPage();
    Sample refreshFirst;
    const auto refreshStart = std::chrono::steady_clock::now();
    for (long round = 1; round <= refreshes; ++round) {
        cameraPage->Refresh();
        if (!WaitFor([&] { return cameraPage->RowCount() == cameras; }, std::chrono::seconds(5)))
            ++shortRounds;
        if (round == 10)
            refreshFirst = Take();
    }
    const Sample refreshLast = Take();
    const double refreshSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - refreshStart).count();
    Report("Camera page refresh", refreshFirst, refreshLast, static_cast<int>(refreshes), ok);
    std::printf("  %ld refreshes in %.1f s; %d listed fewer than %ld cameras\n", refreshes, refreshSeconds,
                shortRounds, cameras);

    // The switch to the Camera Table page reads the first controller's table
    // once the page is active.
    window->TabBar()->setCurrentIndex(2);
    if (!WaitFor([&] { return window->ActivePageIndex() == 2; }, std::chrono::seconds(10))) {
        std::fprintf(stderr, "soak_bench: the Camera Table page did not open\n");
        return 1;
    }
    QApplication::processEvents();
    korvo::CameraTablePage* tablePage = window->TablePage();
    int failedReads = 0;
    Sample readFirst;
    const auto readStart = std::chrono::steady_clock::now();
    for (long round = 1; round <= reads; ++round) {
        tablePage->RefreshWithoutQuestion();
        if (window->StatusText(2) !=
            QString::fromUtf8(korvo::LoadText(korvo::TextId::GettingConfigurationsSucceeded)))
            ++failedReads;
        if (round == 10)
            readFirst = Take();
    }
    const Sample readLast = Take();
    const double readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - readStart).count();
    Report("Camera table read", readFirst, readLast, static_cast<int>(reads), ok);
    std::printf("  %ld reads in %.1f s; %d failed\n", reads, readSeconds, failedReads);

    shell.RegisterMainWindow(nullptr, nullptr);
    window.reset();
    platform::SetDialogService(nullptr);
    korvo::FileOperation::SetProgramFolderOverride("");
    ok = ok && shortRounds == 0 && failedReads == 0 && dialogs.boxes == 0;
    std::printf("%s\n", ok ? "no growth beyond 5 %" : "FAILED");
    return ok ? 0 : 1;
}
