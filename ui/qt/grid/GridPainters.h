// The painters of the editable grid: its header (sort arrows right of the
// text) and the delegate that draws each cell over the row's status colour.
#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <optional>

#include "ui/qt/grid/EditableGrid.h"

namespace korvo {

// Header that draws the sort arrows right of the text (check boxes are item
// icons, left of the text).
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(EditableGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    EditableGrid* m_grid;
};

// Draws each cell over the row's status colour.
class GridItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetRowColours(const std::optional<EditableGrid::RowColours>& colours) { m_colours = colours; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::optional<EditableGrid::RowColours> m_colours;
};

}  // namespace korvo
