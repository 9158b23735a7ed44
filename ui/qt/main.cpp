// Entry point of KorvoIPSetup: the application object runs the main window.
#include "ui/qt/app/Application.h"
#include "ui/qt/mainwindow/MainWindow.h"

int main(int argc, char** argv)
{
    korvo::Application app;
    return app.Run(argc, argv, []() {
        auto window = std::make_unique<korvo::MainWindow>();
        korvo::MainWindow* dialog = window.get();
        return korvo::MainWindowParts{std::move(window), dialog->Target(), [dialog]() { return dialog->Initialize(); }};
    });
}
