// Pictures of simulation as the window says it, for scripts/screenshots.sh:
// the main window with its title and status bar (a window manager draws the
// title), and the open Network menu with its Simulated devices switch. Run on
// an X server as
//   simulation_screens <en|cn> <folder>
// with simulated devices; not a test.
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstdio>

namespace {

bool Save(const QPixmap& picture, const QString& path)
{
    const bool ok = !picture.isNull() && picture.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// What the screen shows of the area (window frames and their titles included).
QPixmap ScreenArea(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QPixmap() : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: simulation_screens <en|cn> <folder>\n");
        return 2;
    }
    const std::string language = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    korvotest::ScriptedDialogService dialogs;
    platform::SetDialogService(&dialogs);
    bool ok = true;
    {
        korvotest::WindowRun run(korvotest::Simulated(language));
        korvo::MainWindow& window = *run;
        window.move(20, 20);
        if (!korvotest::WaitUntil([&] { return korvotest::Cameras(window).size() == 6; })) {
            std::fprintf(stderr, "simulation_screens: no simulated cameras\n");
            return 1;
        }
        korvotest::Settle(800);
        const QString suffix = QStringLiteral("-%1.png").arg(QString::fromStdString(language));
        // The title bar lies above the window's frame geometry under some window managers.
        const QRect withTitle = window.frameGeometry().adjusted(-4, -40, 4, 4).intersected(QGuiApplication::primaryScreen()->geometry());
        ok &= Save(ScreenArea(withTitle), folder + QStringLiteral("/simulation") + suffix);

        QMenu* menu = window.NetworkMenu();
        const QRect item = window.MenuBar()->actionGeometry(menu->menuAction());
        menu->popup(window.MenuBar()->mapToGlobal(item.bottomLeft()));
        korvotest::WaitUntil([&] { return menu->isVisible(); });
        korvotest::Settle(500);
        ok &= Save(ScreenArea(withTitle.united(menu->geometry())),
                   folder + QStringLiteral("/simulation-menu") + suffix);
        menu->hide();
    }
    platform::SetDialogService(nullptr);
    return ok ? 0 : 1;
}
