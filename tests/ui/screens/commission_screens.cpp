// Pictures of File > Import on the Camera and Controller pages and of the
// Commission from plan dialog for scripts/screenshots.sh: each page after a
// plan loaded its names and addresses as ticked edits, and the dialog of a
// plan held against the simulated site (every state, then filtered to the
// devices to do). Run on an X server (xvfb-run) or offscreen as
//   commission_screens <en|cn> <folder>
// with simulated devices; every dialog is answered by the scripted service.
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include <cstdio>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "plan/CommissionView.h"
#include "plan/PlanAgainstSite.h"
#include "texts/MenuTexts.h"
#include "texts/StringTable.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/site/CommissionDialog.h"

namespace {

bool WriteFile(const QString& path, const std::string& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), static_cast<qint64>(text.size())) ==
                                                  static_cast<qint64>(text.size());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("commission_screens", argc, argv);
    if (!pictures.given)
        return 2;
    QTemporaryDir temp;
    bool ok = true;
    {
        korvotest::WindowRun run(korvotest::Simulated(pictures.language));
        korvo::MainWindow& window = *run;
        window.move(0, 0);
        korvo::CameraListPage* cameras = window.CameraPage();
        if (!korvotest::WaitUntil([&] { return cameras->RowCount() > 4; })) {
            std::fprintf(stderr, "commission_screens: no simulated cameras\n");
            return 1;
        }
        // The Camera page: three cameras renamed and readdressed, one that
        // did not answer.
        std::string list = "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n";
        for (int row = 0; row < 3; ++row) {
            list += "LOBBY-0" + std::to_string(row + 1) + "," + cameras->CellText(row, korvo::DeviceListPage::kColMac) +
                    ",192.168.0." + std::to_string(21 + row) + ",255.255.255.0,192.168.0.1,\r\n";
        }
        list += "DOOR,02-4B-56-00-0F-01,192.168.0.29,255.255.255.0,192.168.0.1,\r\n";
        const QString listPath = temp.filePath(QStringLiteral("cameras.csv"));
        ok &= WriteFile(listPath, list);
        pictures.dialogs.QueueFileAnswer(listPath);
        window.OnCommand(korvo::ID_FILE_IMPORT);
        korvotest::Settle(200);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("import-camera"));

        // The Controller page: the first controller renamed.
        window.TabBar()->setCurrentIndex(1);
        korvo::ControllerListPage* controllers = window.ControllerPage();
        korvotest::WaitUntil([&] { return controllers->RowCount() > 0; });
        const std::string ctl = "Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\nHUB-A," +
                                controllers->CellText(0, korvo::DeviceListPage::kColMac) + ",,,,\r\n";
        const QString ctlPath = temp.filePath(QStringLiteral("controllers.csv"));
        ok &= WriteFile(ctlPath, ctl);
        pictures.dialogs.QueueFileAnswer(ctlPath);
        window.OnCommand(korvo::ID_FILE_IMPORT);
        korvotest::Settle(200);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("import-controller"));

        // The dialog on the simulated site: its devices and empty tables.
        korvo::SiteInput site;
        site.cameras = korvotest::Cameras(window);
        site.controllers = korvotest::Controllers(window);
        for (const korvo::DeviceRecord& controller : site.controllers) {
            korvo::SiteTable table;
            table.controllerMac = controller.mac;
            table.rows.resize(korvo::kCameraTableRows);
            site.tables.push_back(table);
        }
        std::string plan = "Label;MAC Address;Camera Name;IP Address;Controller;Position\r\n";
        const std::string hub = site.controllers.front().mac;
        plan += "hub;" + hub + ";" + site.controllers.front().name + ";;;\r\n";
        for (std::size_t i = 0; i < 4 && i < site.cameras.size(); ++i) {
            const korvo::DeviceRecord& camera = site.cameras[i];
            const bool same = i == 0;
            plan += "door " + std::to_string(i) + ";" + camera.mac + ";" + (same ? camera.name : "GATE-" + std::to_string(i)) +
                    ";" + (same ? korvo::AddressText(camera.ip) : "192.168.0." + std::to_string(31 + i)) + ";" + hub +
                    ";Group1-" + std::to_string(i + 1) + "\r\n";
        }
        plan += "dock;02-4B-56-00-0F-02;DOCK;192.168.0.39;" + hub + ";Group2-1\r\n";
        const korvo::SitePlan read = korvo::ReadSitePlan(plan);
        const korvo::PlanComparison comparison = korvo::ComparePlanWithSite(read, site);
        korvo::CommissionDialog dialog(korvo::CommissionRows(read, comparison, korvo::CurrentUiLanguage()), comparison,
                                       &window);
        dialog.show();
        korvotest::Settle(300);
        ok &= korvotest::SavePicture(dialog.grab(), pictures.Path("commission"));
        korvo::CommissionFilter filter;
        filter.states = {false, true, true, false};
        dialog.SetFilter(filter);
        korvotest::Settle(200);
        ok &= korvotest::SavePicture(dialog.grab(), pictures.Path("commission-filter"));
        dialog.hide();
    }
    return ok ? 0 : 1;
}
