// Pictures of the Camera and Controller pages with rows in several states:
// an address conflict, a read-only device, a name check failure, a setting
// that succeeded, one that failed (no answer), and an open editor. Used by
// scripts/screenshots.sh (not a test).
//
//   list_page_shots --language en|cn --out FOLDER
//
// The main window sends only to a loopback socket of this program; the
// devices' replies are handed to the window's reply analysis directly.
// Writes FOLDER/camera-page-<language>.png and controller-page-<language>.png.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ui/qt/app/Application.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"
#include "protocol/Frames.h"
#include "protocol/ReplyAnalysis.h"
#include "protocol/UdpClient.h"
#include "tests/support/GridDriver.h"

using namespace korvo;

namespace {

// Keeps the event loop turning for at least this long, so that timers, posted messages and
// repaints are carried out; a plain sleep would hold them all back.
void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The kind and the number each fill one hexadecimal byte: n = 3, kind = 1 gives 02-4B-56-01-00-03.
// No two staged devices share an address, which lets RowOfMac use it as the key.
std::string Mac(int n, int kind)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-4B-56-%02X-00-%02X", kind, n);
    return text;
}

std::string Reply(const std::string& mac, const std::string& model, const std::string& name, const std::string& ip,
                  const std::string& write = "on")
{
    NetworkInfoFields fields;
    fields.mac = mac;
    fields.model = model;
    fields.version = "2.10";
    fields.ip = ip;
    fields.mask = "255.255.255.0";
    fields.name = name;
    fields.write = write;
    fields.gateway = "192.168.1.1";
    return BuildNetworkInfoReply(fields);
}

// Rows are looked up by MAC, so the staging does not depend on the order in which the page lists
// its devices. The result is -1 when no row has the address.
int RowOfMac(const DeviceListPage& page, const std::string& mac)
{
    for (int row = 0; row < page.RowCount(); ++row) {
        if (page.CellText(row, DeviceListPage::kColMac) == mac) {
            return row;
        }
    }
    return -1;
}

// Edits, Apply (the first device answers, the second does not), then an
// editor left open on another row. Cameras 1 to 8, controllers 1 to 5.
void Stage(MainWindow& window, DeviceListPage& page, int kind, const std::string& net)
{
    EditableGrid& grid = *page.Grid();
    korvotest::TypeIntoCell(grid, RowOfMac(page, Mac(1, kind)), DeviceListPage::kColName, QStringLiteral("NEW01"));
    korvotest::TypeIntoCell(grid, RowOfMac(page, Mac(2, kind)), DeviceListPage::kColIp,
                           QString::fromStdString(net + "52"));
    // Only cameras get this edit: there are five controllers, so number 6 has no row on their
    // page.
    if (kind == 0) {
        korvotest::TypeIntoCell(grid, RowOfMac(page, Mac(6, kind)), DeviceListPage::kColName, QStringLiteral("a,b"));
    }
    const std::string ack = BuildAcknowledgement(Mac(1, kind), std::string("Network settings changed"));
    // The timer is armed before the click because mouseClick runs the button's handler before it
    // returns; armed afterwards, the acknowledgement could not arrive while that handler is still
    // at work. The text is captured by copy, since the lambda runs later. It names device 1 only,
    // which leaves device 2 unanswered.
    QTimer::singleShot(100, &window, [&window, ack] { window.UdpClient()->Analysis().AnalyzeReply(ack); });
    QTest::mouseClick(page.ApplyButton(), Qt::LeftButton);
    Settle(100);
    // Camera 8 is untouched by the edits above. Controllers stop at 5, so there the editor opens
    // on device 1 again.
    const int editRow = RowOfMac(page, Mac(kind == 0 ? 8 : 1, kind));
    // No Enter follows the typing, so the editor is still open when the caller takes the picture.
    if (InPlaceLineEdit* edit = korvotest::OpenEditor(grid, editRow, DeviceListPage::kColIp)) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("9"));
    }
    Settle(100);
}

}  // namespace

// Sets up private settings and a loopback destination, feeds made-up replies to a real main
// window, then stages and photographs one page after the other. Exit status 2 means wrong
// arguments, 1 a failed setup or an unsaved picture, 0 that both pictures were saved.
int main(int argc, char** argv)
{
    std::string language = "en";
    QString out = QStringLiteral(".");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc) {
            language = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "-platform") == 0 && i + 1 < argc) {
            // Skipped here but left in argv, where QApplication reads the option and its value
            // itself.
            ++i;
        } else {
            std::fprintf(stderr, "usage: list_page_shots --language en|cn --out FOLDER\n");
            return 2;
        }
    }
    // Created after the arguments are checked, so a usage error needs no display.
    QApplication app(argc, argv);
    korvotest::ScopedScriptedDialogs dialogs;  // the conflict warning is answered at once
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KorvoIPSetup.ini"));
    {
        // The inner block closes the file, which puts its contents on disk before the settings are
        // read.
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        file.write(QByteArray::fromStdString("[Language]\r\nLanguage=" + language +
                                             "\r\n[NetworkInq]\r\nResponsTime=300\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n"));
    }
    Application& korvoApp = Application::Instance();
    // The path has to be set before LoadLanguageSetting, which reads through it; the other way
    // round, the language would come from the program's ordinary settings file.
    korvoApp.SetSettingsPathForTesting(ini.toStdString());
    korvoApp.LoadLanguageSetting();

    // What the window sends goes to this loopback socket and nowhere else.
    const int sink = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then writes it back
    // into the same structure.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (sink < 0 || ::bind(sink, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(sink, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return 1;
    }
    MainWindow window;
    // Redirected before Initialize, so that anything sent during start-up already goes to the
    // loopback socket.
    window.UdpClient()->SetDestinationForTesting("127.0.0.1", ntohs(local.sin_port));
    if (!window.Initialize()) {
        return 1;
    }
    window.show();
    Settle(200);

    // Kept beyond the first delivery because the controllers' frames are handed in a second time
    // further down.
    std::vector<std::string> frames;
    for (int kind : {0, 1}) {
        const std::string model = kind == 0 ? "IPCARD" : "CONTROLLER";
        const std::string prefix = kind == 0 ? "CAM0" : "CTL0";
        const std::string net = kind == 0 ? "192.168.1." : "192.168.2.";
        for (int n = 1; n <= (kind == 0 ? 8 : 5); ++n) {
            // Device 3 gets 10 + 3 = 13, and device 4 is given 13 as well instead of 14. Each kind
            // has its own net, so the conflict appears once on each page. Device 5 answers with
            // write "off" and becomes the read-only row.
            const std::string ip = n == 4 ? net + "13" : net + std::to_string(10 + n);  // 3 and 4 conflict
            frames.push_back(Reply(Mac(n, kind), model, prefix + std::to_string(n), ip, n == 5 ? "off" : "on"));
        }
    }
    for (const std::string& frame : frames) {
        window.UdpClient()->Analysis().AnalyzeReply(frame);
    }
    Settle(200);

    // Creates missing parent folders too; saving a picture does not create any.
    QDir().mkpath(out);
    Stage(window, *window.CameraPage(), 0, "192.168.1.");
    const QString cameraShot = QDir(out).filePath(QStringLiteral("camera-page-%1.png").arg(QString::fromStdString(language)));
    const bool cameraSaved = window.grab().save(cameraShot);

    // The Controller tab refreshes its list: the controllers answer again.
    window.TabBar()->setCurrentIndex(1);
    for (const std::string& frame : frames) {
        // The model text tells the frames apart: camera frames carry IPCARD and CAM0 names, so
        // they do not match.
        if (frame.find("CONTROLLER") != std::string::npos) {
            window.UdpClient()->Analysis().AnalyzeReply(frame);
        }
    }
    Settle(200);
    Stage(window, *window.ControllerPage(), 1, "192.168.2.");
    const QString controllerShot =
        QDir(out).filePath(QStringLiteral("controller-page-%1.png").arg(QString::fromStdString(language)));
    const bool controllerSaved = window.grab().save(controllerShot);
    // Both paths are printed even when a save failed; only the exit status tells.
    std::printf("%s\n%s\n", qPrintable(cameraShot), qPrintable(controllerShot));
    ::close(sink);
    return cameraSaved && controllerSaved ? 0 : 1;
}
