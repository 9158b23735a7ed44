// Drives a page's grid as the operator does: clicks, double clicks and keys
// on the grid's viewport, header and in-place editor.
#pragma once

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>

#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/grid/InPlaceLineEdit.h"

namespace korvotest {

inline QPoint CellCentre(const korvo::EditableGrid& grid, int row, int column)
{
    return grid.CellRect(row, column).center();
}

inline void Click(korvo::EditableGrid& grid, int row, int column)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
}

// A double click as the mouse makes it: click, then the second press.
inline void DoubleClick(korvo::EditableGrid& grid, int row, int column)
{
    const QPoint point = CellCentre(grid, row, column);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, point);
}

inline void ClickHeader(korvo::EditableGrid& grid, int column)
{
    QHeaderView* header = grid.header();
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
}

// The point of a row's check box, as the item delegate finds it.
inline QPoint CheckBoxCentre(const korvo::EditableGrid& grid, int row)
{
    struct Probe : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } probe;
    const QModelIndex index = grid.model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = grid.visualRect(index);
    probe.initStyleOption(&option, index);
    return grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid).center();
}

inline void ClickCheckBox(korvo::EditableGrid& grid, int row)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CheckBoxCentre(grid, row));
}

// Opens the cell's text box by a double click; nullptr when none opened.
inline korvo::InPlaceLineEdit* OpenEditor(korvo::EditableGrid& grid, int row, int column)
{
    DoubleClick(grid, row, column);
    return grid.OpenEdit();
}

// Opens the cell's text box, replaces its text by typing and ends the edit
// with the key (Enter or Escape). False when no editor opened.
inline bool TypeIntoCell(korvo::EditableGrid& grid, int row, int column, const QString& text,
                         Qt::Key endKey = Qt::Key_Return)
{
    korvo::InPlaceLineEdit* edit = OpenEditor(grid, row, column);
    if (edit == nullptr) {
        return false;
    }
    QTest::keyClick(edit, Qt::Key_End);
    for (qsizetype i = edit->text().size(); i > 0; --i) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, endKey);
    return true;
}

}  // namespace korvotest
