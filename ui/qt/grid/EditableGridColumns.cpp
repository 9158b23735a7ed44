// The editable grid's columns: inserting them, their sort kinds and
// directions, and sorting by a header click.
#include "ui/qt/grid/EditableGrid.h"

#include <algorithm>

namespace korvo {

// ---- columns ----

void EditableGrid::AddTo(std::vector<int>& set, int column)
{
    // Keeps each column once, so registering a role twice has no effect.
    if (!Contains(set, column)) {
        set.push_back(column);
    }
}

bool EditableGrid::Contains(const std::vector<int>& set, int column)
{
    return std::find(set.begin(), set.end(), column) != set.end();
}

int EditableGrid::InsertGridColumn(int column, const QString& title, int width)
{
    // With 3 columns, a request for 9 is clamped to 3 and appends. Role sets hold plain column
    // indexes, so register roles once the columns are in place.
    const int at = std::clamp(column, 0, m_columnCount);
    ++m_columnCount;
    // A QTreeWidget starts with one column, which the first insertion takes over; from the second
    // on, the tree has to grow.
    if (columnCount() < m_columnCount) {
        setColumnCount(m_columnCount);
    }
    QTreeWidgetItem* head = headerItem();
    // Columns to the right of the new one move one place on.
    for (int c = m_columnCount - 1; c > at; --c) {
        // The loop runs from the right, so each column is copied before its left neighbour
        // overwrites it.
        head->setText(c, head->text(c - 1));
        head->setIcon(c, head->icon(c - 1));
        setColumnWidth(c, columnWidth(c - 1));
        for (int row = 0; row < RowCount(); ++row) {
            QTreeWidgetItem* item = topLevelItem(row);
            item->setText(c, item->text(c - 1));
        }
    }
    // Needed when columns were shifted, as the old text would still stand at this place. An
    // appended column starts empty, so the loop is skipped.
    for (int row = 0; row < RowCount() && at < m_columnCount - 1; ++row) {
        topLevelItem(row)->setText(at, QString());
    }
    head->setText(at, title);
    head->setIcon(at, QIcon());
    head->setTextAlignment(at, Qt::AlignLeft | Qt::AlignVCenter);
    setColumnWidth(at, width);
    // These three lists are indexed by column and must grow together, at the same place.
    m_sortDirections.insert(m_sortDirections.begin() + at, 1);
    m_sortKinds.insert(m_sortKinds.begin() + at, SortKind::Text);
    m_headerImages.insert(m_headerImages.begin() + at, HeaderImage::None);
    return at;
}

bool EditableGrid::SetSortKind(int column, SortKind kind)
{
    if (column < 0 || column >= static_cast<int>(m_sortKinds.size())) {
        return false;
    }
    m_sortKinds[static_cast<std::size_t>(column)] = kind;
    return true;
}

SortKind EditableGrid::SortKindOf(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_sortKinds.size())) {
        return SortKind::Text;
    }
    return m_sortKinds[static_cast<std::size_t>(column)];
}

int EditableGrid::SortDirection(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_sortDirections.size())) {
        return 1;
    }
    return m_sortDirections[static_cast<std::size_t>(column)];
}

void EditableGrid::ResetSortDirections()
{
    std::fill(m_sortDirections.begin(), m_sortDirections.end(), 1);
}

void EditableGrid::SortByColumn(int column)
{
    if (!IsSortColumn(column) || column < 0 || column >= columnCount()) {
        return;
    }
    // Ends an open edit while its row is still where the editor was opened.
    TakeFocus();
    const bool ascending = SortDirection(column) != 0;
    ResetSortDirections();
    if (column < static_cast<int>(m_sortDirections.size())) {
        // The direction was read before the reset. The first sort finds 1, runs ascending and
        // stores 0; the second runs descending and stores 1. Every other column is back at 1, so
        // switching columns starts ascending.
        m_sortDirections[static_cast<std::size_t>(column)] = ascending ? 0 : 1;
    }
    // A stable sort; descending compares the other way round, so rows with
    // equal keys keep their order either way.
    m_sortingColumn = column;
    // The sort calls GridRow::operator<, which takes its column from m_sortingColumn; that is why
    // it is set just before and cleared right after.
    sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_sortingColumn = -1;
}

void EditableGrid::OnSectionClicked(int section)
{
    // The check box column is not sorted, but its click is still signalled below. For other
    // columns the signal follows the sort, so listeners see the new row order.
    if (section != 0) {
        SortByColumn(section);
    }
    Q_EMIT HeaderClicked(section);
}

}  // namespace korvo
