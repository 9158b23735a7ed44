/*
 * Paints the grid's header images in code, each into a fresh pixmap of kHeaderImageSize.
 * HeaderImagePixmap is the entry and keeps nothing, so every call paints anew.
 */
#include "ui/qt/grid/GridHeaderImages.h"

#include <QPainter>
#include <QPolygon>

namespace korvo {

namespace {

const QColor kFrame(64, 64, 64);
const QColor kTick(0, 0, 0);
const QColor kArrow(72, 72, 72);

void DrawBox(QPainter& painter)
{
    painter.setPen(QPen(kFrame, 1));
    painter.setBrush(Qt::white);
    // With the one-pixel pen the frame covers pixels 2 to 13, which leaves two free on each side
    // of the 16.
    painter.drawRect(2, 2, 11, 11);
}

QPixmap Draw(HeaderImage image)
{
    QPixmap pixmap(kHeaderImageSize, kHeaderImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    switch (image) {
    case HeaderImage::EmptyBox:
        DrawBox(painter);
        break;
    case HeaderImage::TickedBox: {
        DrawBox(painter);
        // Smoothing starts only after the box is drawn, so the tick gets soft edges and the frame
        // stays sharp.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(kTick, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPoint tick[] = {QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)};
        painter.drawPolyline(tick, 3);
        break;
    }
    case HeaderImage::UpArrow: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kArrow);
        const QPoint up[] = {QPoint(8, 4), QPoint(13, 11), QPoint(3, 11)};
        painter.drawPolygon(up, 3);
        break;
    }
    case HeaderImage::DownArrow: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kArrow);
        const QPoint down[] = {QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)};
        painter.drawPolygon(down, 3);
        break;
    }
    case HeaderImage::None:
        break;
    }
    return pixmap;
}

}  // namespace

QPixmap HeaderImagePixmap(HeaderImage image)
{
    // Without this check None would give a transparent pixmap of full size, which does not count
    // as null.
    if (image == HeaderImage::None) {
        return {};
    }
    return Draw(image);
}

}  // namespace korvo
