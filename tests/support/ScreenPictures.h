// What the picture programs of scripts/screenshots.sh (tests/ui/*_screens.cpp)
// share: their arguments, the scripted dialogs, saving a picture and taking
// one of the screen. Not a test.
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>

#include <cstdio>
#include <string>

#include "tests/support/ScriptedDialogs.h"
#include "ui/qt/platform/DialogService.h"

namespace korvotest {

// Saves the picture and says so ("saved <path>" or "FAILED <path>").
inline bool SavePicture(const QPixmap& picture, const QString& path)
{
    const bool ok = !picture.isNull() && picture.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// What the screen shows of the area (window frames and their titles included).
inline QPixmap ScreenArea(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QPixmap() : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// A picture program's run: `<program> <en|cn> <folder>`; every dialog is
// answered by the scripted service while the run lives.
struct PictureRun {
    PictureRun(const char* program, int argc, char** argv)
    {
        given = argc >= 3;
        if (!given) {
            std::fprintf(stderr, "usage: %s <en|cn> <folder>\n", program);
            return;
        }
        language = argv[1];
        folder = QString::fromLocal8Bit(argv[2]);
        suffix = QStringLiteral("-%1.png").arg(QString::fromStdString(language));
        platform::SetDialogService(&dialogs);
    }
    ~PictureRun() { platform::SetDialogService(nullptr); }
    // <folder>/<name>-<language>.png
    QString Path(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name) + suffix; }
    PictureRun(const PictureRun&) = delete;
    PictureRun& operator=(const PictureRun&) = delete;

    bool given = false;
    std::string language;
    QString folder;
    QString suffix;  // "-<language>.png"
    ScriptedDialogService dialogs;
};

}  // namespace korvotest
