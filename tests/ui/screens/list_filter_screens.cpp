// Pictures of the Camera page's filter box and of Rename ticked rows for
// scripts/screenshots.sh: the filter in use with ticked rows hidden, the
// rename dialog with its preview, and the dialog refusing a name. Run on an
// X server (xvfb-run) or offscreen as
//   list_filter_screens <en|cn> <folder>
// with simulated devices; every dialog is answered by the scripted service.
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QLineEdit>

#include <cstdio>

#include "texts/MenuTexts.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ListFilterBar.h"
#include "ui/qt/pages/RenameDialog.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("list_filter_screens", argc, argv);
    if (!pictures.given)
        return 2;
    bool ok = true;
    {
        korvotest::WindowRun run(korvotest::Simulated(pictures.language));
        korvo::MainWindow& window = *run;
        window.move(0, 0);
        korvo::CameraListPage* page = window.CameraPage();
        if (!korvotest::WaitUntil([&] { return page->RowCount() > 3; })) {
            std::fprintf(stderr, "list_filter_screens: no simulated cameras\n");
            return 1;
        }
        for (int row = 0; row < page->RowCount(); ++row) {
            page->SetRowChecked(row, row != 2);
        }
        // A word of some rows: the first row's name's first three characters.
        const std::string first = page->CellText(0, korvo::DeviceListPage::kColName);
        page->FilterBar()->Edit()->setText(QString::fromLatin1(first.substr(0, 3).c_str()));
        korvotest::Settle(200);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("list-filter"));
        page->FilterBar()->Edit()->clear();

        for (const char* pattern : {"LOBBY-{01}", "LOBBY-{99}"}) {
            pictures.dialogs.QueueDialogAnswer([&, pattern](QDialog& dialog) -> int {
                auto& rename = dynamic_cast<korvo::RenameDialog&>(dialog);
                rename.PatternEdit()->setText(QString::fromLatin1(pattern));
                dialog.show();
                korvotest::Settle(300);
                const bool refused = std::string(pattern) == "LOBBY-{99}";
                ok &= korvotest::SavePicture(dialog.grab(),
                           pictures.Path(refused ? "rename-refused" : "rename"));
                return korvotest::ScriptedDialogService::PressCancel(dialog);
            });
            window.OnCommand(korvo::ID_EDIT_RENAME);
        }
    }
    return ok ? 0 : 1;
}
