// Writes the application icon as PNG files for the desktop's icon theme:
//   iconpng OUTPUT_FOLDER NAME SIZE...
// gives OUTPUT_FOLDER/<SIZE>x<SIZE>/apps/NAME.png for each size;
//   iconpng --ico FILE.ico SIZE...
// writes one Windows icon file holding the sizes (each image stored as PNG,
// which Windows takes in icon files for every size).
#include "ui/qt/widgets/AppIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool ReadSize(const char* text, long& size)
{
    char* end = nullptr;
    size = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || size < 8 || size > 1024) {
        std::fprintf(stderr, "iconpng: bad size '%s'\n", text);
        return false;
    }
    return true;
}

void PutLittleEndian(QByteArray& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// ICONDIR, one ICONDIRENTRY per image, then the PNG images.
int WriteIco(const QString& path, const std::vector<long>& sizes)
{
    std::vector<QByteArray> images;
    for (const long size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (size > 256 || !korvo::DrawAppIcon(static_cast<int>(size)).save(&buffer, "PNG")) {
            std::fprintf(stderr, "iconpng: cannot draw the %ld pixel image (at most 256 in an icon file)\n", size);
            return 1;
        }
        images.push_back(png);
    }
    constexpr unsigned kHeader = 6;
    constexpr unsigned kEntry = 16;
    QByteArray out;
    PutLittleEndian(out, 0, 2);  // reserved
    PutLittleEndian(out, 1, 2);  // type: icon
    PutLittleEndian(out, static_cast<unsigned>(images.size()), 2);
    unsigned offset = kHeader + kEntry * static_cast<unsigned>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const unsigned side = sizes[i] == 256 ? 0 : static_cast<unsigned>(sizes[i]);  // 0 stands for 256
        PutLittleEndian(out, side, 1);
        PutLittleEndian(out, side, 1);
        PutLittleEndian(out, 0, 1);   // no palette
        PutLittleEndian(out, 0, 1);   // reserved
        PutLittleEndian(out, 1, 2);   // colour planes
        PutLittleEndian(out, 32, 2);  // bits per pixel
        PutLittleEndian(out, static_cast<unsigned>(images[i].size()), 4);
        PutLittleEndian(out, offset, 4);
        offset += static_cast<unsigned>(images[i].size());
    }
    for (const QByteArray& image : images) {
        out.append(image);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "iconpng: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--ico") {
        std::vector<long> sizes;
        for (int i = 3; i < argc; ++i) {
            long size = 0;
            if (!ReadSize(argv[i], size)) {
                return 2;
            }
            sizes.push_back(size);
        }
        return WriteIco(QString::fromLocal8Bit(argv[2]), sizes);
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconpng OUTPUT_FOLDER NAME SIZE...\n       iconpng --ico FILE.ico SIZE...\n");
        return 2;
    }
    // Painting into an image needs no application object and no display.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        long size = 0;
        if (!ReadSize(argv[i], size)) {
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
