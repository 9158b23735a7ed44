// Writes the application icon as PNG files for the desktop's icon theme:
//   iconpng OUTPUT_FOLDER NAME SIZE...
// gives OUTPUT_FOLDER/<SIZE>x<SIZE>/apps/NAME.png for each size.
#include "app/AppIcon.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconpng OUTPUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    // Painting into an image needs no application object and no display.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 8 || size > 1024) {
            std::fprintf(stderr, "iconpng: bad size '%s'\n", argv[i]);
            return 2;
        }
        const QString sub = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = folder + QLatin1Char('/') + sub + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir(folder).mkpath(sub) || !korvo::DrawAppIcon(static_cast<int>(size)).save(path, "PNG")) {
            std::fprintf(stderr, "iconpng: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
