// The editable grid's looks: the header images (check boxes and sort
// arrows), the row colours and the grid lines.
#include "ui/qt/grid/EditableGrid.h"

#include <QPainter>

#include <array>

#include "ui/qt/grid/GridPainters.h"

namespace korvo {

namespace {

const QPixmap& CachedImage(HeaderImage image)
{
    static const std::array<QPixmap, 4> images = {
        HeaderImagePixmap(HeaderImage::EmptyBox), HeaderImagePixmap(HeaderImage::TickedBox),
        HeaderImagePixmap(HeaderImage::UpArrow), HeaderImagePixmap(HeaderImage::DownArrow)};
    return images.at(static_cast<std::size_t>(image));
}

bool IsBoxImage(HeaderImage image)
{
    return image == HeaderImage::EmptyBox || image == HeaderImage::TickedBox;
}

bool IsArrowImage(HeaderImage image)
{
    return image == HeaderImage::UpArrow || image == HeaderImage::DownArrow;
}

}  // namespace

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The style may leave a clip behind that hides whatever is drawn
    // after it: its painter state is undone first.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const HeaderImage image = m_grid->HeaderImageOf(logicalIndex);
    if (IsArrowImage(image) && rect.width() > kHeaderImageSize) {
        painter->drawPixmap(rect.right() - kHeaderImageSize - 3, rect.top() + (rect.height() - kHeaderImageSize) / 2,
                            CachedImage(image));
    }
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    if (m_colours) {
        if (m_colours->background.isValid()) {
            painter->fillRect(option.rect, m_colours->background);
        }
        if (m_colours->text.isValid()) {
            cell.palette.setColor(QPalette::Text, m_colours->text);
        }
    }
    QStyledItemDelegate::paint(painter, cell, index);
    // The current cell, where F2 and Enter open an editor, is framed while
    // the grid has the focus.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    if (view != nullptr && view->hasFocus() && index == view->currentIndex() && index.column() > 0) {
        painter->save();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
}

// ---- header images ----

void EditableGrid::SetHeaderImage(int column, HeaderImage image)
{
    if (column < 0 || column >= static_cast<int>(m_headerImages.size())) {
        return;
    }
    m_headerImages[static_cast<std::size_t>(column)] = image;
    headerItem()->setIcon(column, IsBoxImage(image) ? QIcon(CachedImage(image)) : QIcon());
    header()->viewport()->update();
}

HeaderImage EditableGrid::HeaderImageOf(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_headerImages.size())) {
        return HeaderImage::None;
    }
    return m_headerImages[static_cast<std::size_t>(column)];
}

// ---- painting ----

void EditableGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The owner's colours are asked for anew at every repaint.
    std::optional<RowColours> colours;
    if (m_rowColours && !index.parent().isValid()) {
        colours = m_rowColours(index.row());
    }
    m_delegate->SetRowColours(colours);
    QTreeWidget::drawRow(painter, option, index);
    m_delegate->SetRowColours(std::nullopt);

    // Grid lines: below the row and right of every column.
    const QRect row = option.rect;
    const QPen old = painter->pen();
    painter->setPen(palette().color(QPalette::Midlight).darker(110));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    int x = header()->sectionViewportPosition(0);
    for (int c = 0; c < header()->count(); ++c) {
        x += header()->sectionSize(c);
        painter->drawLine(x - 1, row.top(), x - 1, row.bottom());
    }
    painter->setPen(old);
}

}  // namespace korvo
