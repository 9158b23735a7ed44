// Pictures of the edited rows for scripts/screenshots.sh: on the Camera
// Table page two rows take other cameras, one is unticked again, and Apply
// is refused by the controller ("Write protected"): the unticked row keeps
// the edited mark, the refused row shows its tool tip; on the Camera page a
// row that got no answer shows "no answer within N s". Run on an X server
// (xvfb-run) as
//   edited_rows_screens <en|cn> <folder>
// with simulated devices; the answers are fed to the window as a device's.
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/GridDriver.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QHeaderView>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

#include "protocol/Frames.h"
#include "protocol/Simulation.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/pages/CameraListPage.h"

namespace {

// Shows the cell's tool tip where the pointer would rest and takes the
// window with it.
bool ShotWithToolTip(korvo::MainWindow& window, QTreeWidget* grid, int row, int column, const QString& path)
{
    QTreeWidgetItem* item = grid->topLevelItem(row);
    grid->scrollToItem(item);
    const QRect cell = grid->visualItemRect(item);
    const QPoint at = grid->viewport()->mapToGlobal(QPoint(grid->header()->sectionPosition(column) + 20, cell.center().y()));
    QToolTip::showText(at, item->toolTip(column), grid->viewport());
    korvotest::Settle(400);
    const bool ok = korvotest::SavePicture(korvotest::ScreenArea(window.frameGeometry()), path);
    QToolTip::hideText();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("edited_rows_screens", argc, argv);
    if (!pictures.given)
        return 2;
    bool ok = true;
    {
        korvotest::Settings settings = korvotest::Simulated(pictures.language);
        settings.tableSettingWait = 0;
        settings.networkSettingResponse = 1000;
        korvotest::WindowRun run(settings);
        korvo::MainWindow& window = *run;
        window.move(0, 0);
        if (!korvotest::WaitUntil([&] { return korvotest::Controllers(window).size() == 6; })) {
            std::fprintf(stderr, "edited_rows_screens: no simulated controllers\n");
            return 1;
        }
        window.TabBar()->setCurrentIndex(2);
        korvo::CameraTablePage* page = window.TablePage();
        std::vector<korvo::CameraChoiceItem> names;
        korvo::Send<korvo::msg::GetCameraChoices>(window.Target(), korvo::CameraTablePage::kColName, &names);
        if (names.size() < 2) {
            std::fprintf(stderr, "edited_rows_screens: too few cameras\n");
            return 1;
        }
        page->ApplyChosenCamera(1, names[0].number);
        page->ApplyChosenCamera(2, names[1].number);
        page->SetRowChecked(2, false);

        // The controller refuses the frame once it has gone out.
        const std::string mac = korvo::SimulatedControllerMac(0);
        std::size_t seen = run.receiver.Drain().size();
        QTimer refuse;
        refuse.setInterval(20);
        QObject::connect(&refuse, &QTimer::timeout, [&] {
            const std::vector<std::string> all = run.receiver.Drain();
            for (; seen < all.size(); ++seen) {
                korvotest::Feed(window, korvo::BuildRefusal(mac, std::string("Write protected")));
            }
        });
        refuse.start();
        page->Apply();
        refuse.stop();
        korvotest::Settle(200);
        ok &= ShotWithToolTip(window, page->Grid(), 1, korvo::CameraTablePage::kColName,
                              pictures.Path("edited-table-refused"));
        ok &= ShotWithToolTip(window, page->Grid(), 2, korvo::CameraTablePage::kColMessage,
                              pictures.Path("edited-table-unticked"));

        // The Camera page: a name and mask typed into a row, sent, unanswered.
        window.TabBar()->setCurrentIndex(0);
        korvo::CameraListPage* cameras = window.CameraPage();
        korvotest::Settle(200);
        constexpr int kRow = 3;
        if (cameras->RowCount() <= kRow ||
            !korvotest::TypeIntoCell(*cameras->Grid(), kRow, korvo::DeviceListPage::kColName, QStringLiteral("LOBBY-01")) ||
            !korvotest::TypeIntoCell(*cameras->Grid(), kRow, korvo::DeviceListPage::kColMask, QStringLiteral("255.255.255.0"))) {
            std::fprintf(stderr, "edited_rows_screens: no camera row to edit\n");
            return 1;
        }
        cameras->Apply();
        korvotest::Settle(200);
        ok &= ShotWithToolTip(window, cameras->Grid(), kRow, korvo::DeviceListPage::kColName,
                              pictures.Path("edited-camera-no-answer"));
    }
    return ok ? 0 : 1;
}
