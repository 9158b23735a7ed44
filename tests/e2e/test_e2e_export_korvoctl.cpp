// End to end, in the tool namespace of scripts/netns.sh, against devsim's
// generated fleet (112 cameras, 5 controllers) in the device namespace: the
// window tool's Export of the Camera page and of the Controller page holds
// the same lines as `korvoctl discover --format csv`, which writes the camera
// list file followed by the controller list file. Each side lists the
// devices in the order their replies arrived, so the data lines are compared
// as sets; the headers and every line's bytes (CR LF included) must match.
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include "tests/e2e/E2eTestMain.h"

#ifndef KORVO_DEVSIM_FROM_TEST
#error "KORVO_DEVSIM_FROM_TEST names the device emulator"
#endif
#ifndef KORVO_CTL_FROM_TEST
#error "KORVO_CTL_FROM_TEST names the command-line companion"
#endif

using namespace korvo;

namespace {

constexpr int kCameras = 112;
constexpr int kControllers = 5;

// The lines of a list file, each with its CR LF; the header first, the data
// lines sorted.
QList<QByteArray> ListLines(const QByteArray& file)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < file.size()) {
        qsizetype end = file.indexOf('\n', start);
        end = end < 0 ? file.size() : end + 1;
        lines.append(file.mid(start, end - start));
        start = end;
    }
    if (lines.size() > 1) {
        std::sort(lines.begin() + 1, lines.end());
    }
    return lines;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestE2eExportKorvoctl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        std::string why;
        QVERIFY2(m_devsim.Start({"--count-cameras", std::to_string(kCameras), "--count-controllers",
                                 std::to_string(kControllers)},
                                why),
                 why.c_str());
    }

    void discoverCsvEqualsTheWindowExports()
    {
        QTemporaryDir dir;
        const QString cameras = dir.filePath(QStringLiteral("cameras.CSV"));
        const QString controllers = dir.filePath(QStringLiteral("controllers.CSV"));
        {
            korvotest::E2eWindow window("[Language]\r\nLanguage=en\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n");
            QVERIFY(window.Ready());
            QTRY_COMPARE_WITH_TIMEOUT(window->CameraPage()->RowCount(), kCameras, 15000);
            window.Dialogs().QueueFileAnswer(cameras);
            window->OnCommand(ID_FILE_EXPORT);
            QCOMPARE(window->StatusText(2), QString::fromUtf8(LoadText(TextId::ExportSucceeded)));

            window->TabBar()->setCurrentIndex(1);
            QTRY_COMPARE_WITH_TIMEOUT(window->ControllerPage()->RowCount(), kControllers, 15000);
            window.Dialogs().QueueFileAnswer(controllers);
            window->OnCommand(ID_FILE_EXPORT);
            QCOMPARE(window->StatusText(2), QString::fromUtf8(LoadText(TextId::ExportSucceeded)));
            QVERIFY(window.Dialogs().Messages().empty());
        }

        // Not QProcess: it would leave ThreadSanitizer blind to this process
        // (korvotest::RunProgram).
        std::string output;
        QCOMPARE(korvotest::RunProgram(korvotest::BuiltProgram(KORVO_CTL_FROM_TEST),
                                       {"discover", "--timeout", "2000", "--format", "csv"}, &output,
                                       std::chrono::seconds(30)),
                 0);
        const QByteArray discovered = QByteArray::fromStdString(output);

        // korvoctl: the camera list file, then the controller list file.
        const qsizetype split = discovered.indexOf("\r\nController Name,");
        QVERIFY(split > 0);
        const QByteArray discoveredCameras = discovered.left(split + 2);
        const QByteArray discoveredControllers = discovered.mid(split + 2);

        const QByteArray exportedCameras = ReadAll(cameras);
        const QByteArray exportedControllers = ReadAll(controllers);
        QCOMPARE(exportedCameras.count('\n'), kCameras + 1);
        QCOMPARE(exportedControllers.count('\n'), kControllers + 1);
        QCOMPARE(ListLines(discoveredCameras), ListLines(exportedCameras));
        QCOMPARE(ListLines(discoveredControllers), ListLines(exportedControllers));
        QCOMPARE(discoveredCameras.size() + discoveredControllers.size(), discovered.size());
    }

private:
    korvotest::DevsimProcess m_devsim;
};

KORVO_E2E_WINDOW_TEST_MAIN(TestE2eExportKorvoctl)
#include "test_e2e_export_korvoctl.moc"
