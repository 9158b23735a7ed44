// Pictures of the Camera Table page for scripts/screenshots.sh: the page with
// a loaded table, the Name filter in use, an open choice list, the IP address
// filter, the copy dialog and the Auto assign dialog. Run on an X server (xvfb-run) as
//   camtable_screens <en|cn> <folder>
// with simulated devices; every dialog is answered by the scripted service.
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>

#include <cstdio>

#include "ui/qt/camtable/CameraAssignDialog.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/grid/InPlaceComboBox.h"
#include "ui/qt/widgets/IpAddressEdit.h"

namespace {

void Pump(int ms)
{
    korvotest::Settle(ms);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("camtable_screens", argc, argv);
    if (!pictures.given)
        return 2;
    bool ok = true;
    {
        korvotest::WindowRun run(korvotest::Simulated(pictures.language));
        korvo::MainWindow& window = *run;
        window.move(0, 0);
        if (!korvotest::WaitUntil([&] { return korvotest::Controllers(window).size() == 6; })) {
            std::fprintf(stderr, "camtable_screens: no simulated controllers\n");
            return 1;
        }
        window.TabBar()->setCurrentIndex(2);
        korvo::CameraTablePage* page = window.TablePage();
        page->SetRowChecked(2, true);
        page->SetRowChecked(5, true);
        Pump(300);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("camtable-loaded"));

        auto* byName = static_cast<QRadioButton*>(page->Control(korvo::ControlId::TableNameRadio));
        byName->click();
        static_cast<QLineEdit*>(page->Control(korvo::ControlId::TableNameFilterEdit))->setText(QStringLiteral("abc"));
        korvo::EditableGrid* grid = page->TableGrid();
        const QPoint cell = grid->CellRect(1, korvo::CameraTablePage::kColName).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
        Pump(200);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("camtable-filter"));
        if (korvo::InPlaceComboBox* box = grid->OpenCombox()) {
            box->showPopup();
            Pump(400);
            ok &= korvotest::SavePicture(korvotest::ScreenArea(window.frameGeometry()),
                       pictures.Path("camtable-choices"));
            QTest::keyClick(box, Qt::Key_Escape);
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            std::fprintf(stderr, "camtable_screens: no choice list opened\n");
            ok = false;
        }
        Pump(100);

        // The IP address filter: an address control for the range start.
        static_cast<QRadioButton*>(page->Control(korvo::ControlId::TableIpRadio))->click();
        if (auto* start = qobject_cast<korvo::IpAddressEdit*>(page->Control(korvo::ControlId::TableIpStartEdit))) {
            start->SetText(QStringLiteral("192.168.0.1"));
        }
        static_cast<QLineEdit*>(page->Control(korvo::ControlId::TableIpEndEdit))->setText(QStringLiteral("224"));
        Pump(200);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("camtable-ipfilter"));

        pictures.dialogs.QueueDialogAnswer([&](QDialog& dialog) -> int {
            dialog.show();
            Pump(300);
            ok &= korvotest::SavePicture(dialog.grab(), pictures.Path("camtable-copy"));
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        page->Copy();

        // The Auto assign dialog with the address range chosen.
        pictures.dialogs.QueueDialogAnswer([&](QDialog& dialog) -> int {
            if (auto* byRange = dialog.findChild<QRadioButton*>(korvo::ControlName(korvo::ControlId::AssignByRangeRadio))) {
                byRange->setChecked(true);
            }
            dialog.show();
            Pump(300);
            ok &= korvotest::SavePicture(dialog.grab(), pictures.Path("camtable-assign"));
            return korvotest::ScriptedDialogService::PressCancel(dialog);
        });
        page->AutoAssign();
    }
    return ok ? 0 : 1;
}
