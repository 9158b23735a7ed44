// Pictures of the site file in the window for scripts/screenshots.sh: the
// New site dialog filled in, the window with no site open (the status bar
// says changes are not recorded) and with a site open (the title names it),
// and a refused file's message. Run on an X server (xvfb-run) or offscreen as
//   site_file_screens <en|cn> <folder>
// with simulated devices; every dialog is answered by the scripted service.
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>

#include "sitefile/SiteFile.h"
#include "texts/MenuTexts.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/sitefile/SiteDetailsDialog.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("site_file_screens", argc, argv);
    if (!pictures.given)
        return 2;
    QTemporaryDir files;
    bool ok = files.isValid();
    {
        korvotest::WindowRun run(korvotest::Simulated(pictures.language));
        korvo::MainWindow& window = *run;
        window.move(0, 0);
        korvotest::WaitUntil([&] { return window.CameraPage()->RowCount() > 3; });
        korvotest::Settle(200);
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("site-none"));

        const bool chinese = pictures.language == "cn";
        pictures.dialogs.QueueDialogAnswer([&](QDialog& dialog) -> int {
            auto& site = dynamic_cast<korvo::SiteDetailsDialog&>(dialog);
            const char* values[] = {chinese ? "港口仓库" : "Harbour depot", chinese ? "港务局" : "Port authority",
                                    chinese ? "宁波 4 号码头" : "Quay 4, Ningbo",
                                    chinese ? "芬威克安装公司" : "Fenwick Installations", chinese ? "陈立" : "L. Chen"};
            for (int i = 0; i < korvo::SiteDetailsDialog::FieldCount; ++i) {
                site.Line(static_cast<korvo::SiteDetailsDialog::Field>(i))->setText(QString::fromUtf8(values[i]));
            }
            dialog.show();
            korvotest::Settle(300);
            ok &= korvotest::SavePicture(dialog.grab(), pictures.Path("site-new"));
            return korvotest::ScriptedDialogService::PressOk(dialog);
        });
        pictures.dialogs.QueueFileAnswer(files.filePath(QStringLiteral("depot.korvosite")));
        window.OnCommand(korvo::ID_FILE_NEW_SITE);
        korvotest::Settle(200);
        ok &= window.OpenSite() != nullptr;
        ok &= korvotest::SavePicture(window.grab(), pictures.Path("site-open"));
        // Without a window manager the title bar is not drawn: the title's
        // text as a bar of its own.
        QLabel title(window.windowTitle());
        title.setStyleSheet(QStringLiteral("QLabel { background: #2b579a; color: white; padding: 6px; font-weight: bold; }"));
        title.setMinimumWidth(window.width());
        title.show();
        korvotest::Settle(200);
        ok &= korvotest::SavePicture(title.grab(), pictures.Path("site-title"));

        // A refused file's message, as the real message box shows it.
        QFile foreign(files.filePath(QStringLiteral("plan.korvosite")));
        ok &= foreign.open(QIODevice::WriteOnly) && foreign.write("Camera,IP\r\n") > 0;
        foreign.close();
        window.OpenSiteFile(foreign.fileName().toStdString());
        if (pictures.dialogs.Messages().empty()) {
            ok = false;
        } else {
            QMessageBox box(QMessageBox::Warning, pictures.dialogs.Messages().back().caption, pictures.dialogs.Messages().back().text,
                            QMessageBox::Ok);
            box.show();
            korvotest::Settle(300);
            ok &= korvotest::SavePicture(box.grab(), pictures.Path("site-refused"));
        }
    }
    return ok ? 0 : 1;
}
