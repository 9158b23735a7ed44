// Pictures of simulation as the window says it, for scripts/screenshots.sh:
// the main window with its title and status bar (a window manager draws the
// title), and the open Network menu with its Simulated devices switch. Run on
// an X server as
//   simulation_screens <en|cn> <folder>
// with simulated devices; not a test.
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("simulation_screens", argc, argv);
    if (!pictures.given)
        return 2;
    bool ok = true;
    {
        korvotest::WindowRun run(korvotest::Simulated(pictures.language));
        korvo::MainWindow& window = *run;
        window.move(20, 20);
        if (!korvotest::WaitUntil([&] { return korvotest::Cameras(window).size() == 6; })) {
            std::fprintf(stderr, "simulation_screens: no simulated cameras\n");
            return 1;
        }
        korvotest::Settle(800);
        // The title bar lies above the window's frame geometry under some window managers.
        const QRect withTitle = window.frameGeometry().adjusted(-4, -40, 4, 4).intersected(QGuiApplication::primaryScreen()->geometry());
        ok &= korvotest::SavePicture(korvotest::ScreenArea(withTitle), pictures.Path("simulation"));

        QMenu* menu = window.NetworkMenu();
        const QRect item = window.MenuBar()->actionGeometry(menu->menuAction());
        menu->popup(window.MenuBar()->mapToGlobal(item.bottomLeft()));
        korvotest::WaitUntil([&] { return menu->isVisible(); });
        korvotest::Settle(500);
        ok &= korvotest::SavePicture(korvotest::ScreenArea(withTitle.united(menu->geometry())),
                   pictures.Path("simulation-menu"));
        menu->hide();
    }
    return ok ? 0 : 1;
}
