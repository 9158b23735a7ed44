// Runs the window tool's main window against the devices of the network it
// is in (devsim's fleet in a private namespace, started by the caller) and
// keeps what it produced, so that the Linux and the Windows builds can be
// compared byte for byte (scripts/windows/e2e.sh):
//   site_capture <en|cn> <folder> <cameras> <controllers>
// waits until the Camera and Controller pages hold that many devices, then
// writes into the folder
//   cameras.CSV, controllers.CSV    File > Export of the two list pages
//   table.CSV                       File > Export of the Camera Table page
//                                   (the first controller's table, read)
//   window-<language>.png, camtable-<language>.png   pictures of the window
//   log/                            the connection log of the run
// and prints one line per step. Exits 0 when every step worked. The
// broadcast really goes out: run it only in a private network namespace.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "tests/e2e/E2eWindow.h"

namespace {

constexpr int kWaitMs = 20000;

bool Step(bool ok, const char* what)
{
    std::printf("%s %s\n", ok ? "ok" : "FAILED", what);
    std::fflush(stdout);
    return ok;
}

bool Export(korvotest::E2eWindow& window, const QString& path)
{
    window.Dialogs().QueueFileAnswer(path);
    window->OnCommand(korvo::ID_FILE_EXPORT);
    return window->StatusText(2) == QString::fromUtf8(korvo::LoadText(korvo::TextId::ExportSucceeded)) && QFile::exists(path);
}

bool CopyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to)) {
        return false;
    }
    bool ok = true;
    for (const QString& name : source.entryList(QDir::Files)) {
        ok &= QFile::copy(source.filePath(name), QDir(to).filePath(name));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: site_capture <en|cn> <folder> <cameras> <controllers>\n");
        return 2;
    }
    const std::string language = argv[1];
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const int cameras = std::atoi(argv[3]);
    const int controllers = std::atoi(argv[4]);
    if (!out.exists() || cameras <= 0 || controllers <= 0) {
        std::fprintf(stderr, "site_capture: the folder must exist and the counts be positive\n");
        return 2;
    }
    const QString suffix = QStringLiteral("-%1.png").arg(QString::fromStdString(language));
    const QByteArray settings = QByteArray::fromStdString("[Language]\r\nLanguage=" + language +
                                                          "\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n");
    bool ok = true;
    korvotest::E2eWindow window(settings, korvotest::E2eLog::ConnectionLog);
    ok &= Step(window.Ready(), "window ready");
    window->move(0, 0);
    window->resize(1100, 640);

    // Each page fills its list when it is shown.
    const bool camerasListed = QTest::qWaitFor([&] { return window->CameraPage()->RowCount() == cameras; }, kWaitMs);
    ok &= Step(camerasListed, "every camera listed");
    QTest::qWait(300);
    ok &= Step(window->grab().save(out.filePath(QStringLiteral("window") + suffix)), "picture of the Camera page");
    ok &= Step(Export(window, out.filePath(QStringLiteral("cameras.CSV"))), "Camera page exported");
    window->TabBar()->setCurrentIndex(1);
    const bool controllersListed =
        QTest::qWaitFor([&] { return window->ControllerPage()->RowCount() == controllers; }, kWaitMs);
    ok &= Step(controllersListed, "every controller listed");
    if (!camerasListed || !controllersListed) {
        std::printf("  listed: %d cameras, %d controllers\n", window->CameraPage()->RowCount(),
                    window->ControllerPage()->RowCount());
    }
    ok &= Step(Export(window, out.filePath(QStringLiteral("controllers.CSV"))), "Controller page exported");

    window->TabBar()->setCurrentIndex(2);
    const bool tableRead = QTest::qWaitFor([&] { return window->TablePage()->TableGrid()->RowCount() > 0; }, kWaitMs);
    ok &= Step(tableRead, "camera table read");
    QTest::qWait(300);
    ok &= Step(window->grab().save(out.filePath(QStringLiteral("camtable") + suffix)), "picture of the Camera Table page");
    ok &= Step(Export(window, out.filePath(QStringLiteral("table.CSV"))), "Camera Table page exported");
    ok &= Step(window.Dialogs().Messages().empty(), "no message box");

    ok &= Step(CopyFolder(window.FilePath(QStringLiteral("log")), out.filePath(QStringLiteral("log"))),
               "connection log kept");
    return ok ? 0 : 1;
}
