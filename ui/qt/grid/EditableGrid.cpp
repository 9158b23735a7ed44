#include "ui/qt/grid/EditableGrid.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

#include "ui/qt/grid/GridPainters.h"
#include "ui/qt/grid/InPlaceComboBox.h"
#include "ui/qt/grid/InPlaceLineEdit.h"

namespace korvo {

namespace {

QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Exact inverse of Latin1 for characters up to 0xFF. A higher character has no Latin-1 byte and
// would be lost here.
std::string Bytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

}  // namespace

// A grid row: sorts by the grid's sort kind of the sorted column and refuses
// a tick while its owner reports the row locked.
class GridRow : public QTreeWidgetItem {
public:
    // Qt reserves item types below UserType for itself; a value above it marks these rows as
    // custom items.
    GridRow() : QTreeWidgetItem(QTreeWidgetItem::UserType + 1) {}

    void setData(int column, int role, const QVariant& value) override
    {
        // Clicks and setCheckState both arrive here, so one test covers operator and program.
        // Unticking passes even on a locked row, and an item not yet in a tree passes because
        // treeWidget() is null.
        if (role == Qt::CheckStateRole && column == 0 && value.toInt() == Qt::Checked) {
            const auto* grid = qobject_cast<const EditableGrid*>(treeWidget());
            if (grid != nullptr && grid->RefusesTick(this)) {
                return;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const QTreeWidget* view = treeWidget();
        const auto* grid = qobject_cast<const EditableGrid*>(view);
        // SortByColumn names its column; a plain sortItems call sorts by the
        // column it was given.
        const int column = grid != nullptr && grid->m_sortingColumn >= 0 ? grid->m_sortingColumn
                                                                         : (view != nullptr ? view->sortColumn() : 0);
        const SortKind kind = grid != nullptr ? grid->SortKindOf(column) : SortKind::Text;
        // Cell texts hold one byte per character; compared as they stand.
        const QString a = text(column);
        const QString b = other.text(column);
        // Less than zero gives a strict order: equal cells answer false both ways, which the sort
        // needs. The views point into a and b, so both must stay alive through the call.
        return CompareCellTexts(kind, std::u16string_view(QStringView(a).utf16(), static_cast<std::size_t>(a.size())),
                                std::u16string_view(QStringView(b).utf16(), static_cast<std::size_t>(b.size()))) < 0;
    }
};

EditableGrid::EditableGrid(QWidget* parent) : QTreeWidget(parent)
{
    // The header is replaced before it is configured, since the settings below belong to the
    // header object itself.
    auto* head = new GridHeader(this);
    setHeader(head);
    head->setSectionsMovable(false);
    head->setMinimumSectionSize(0);  // the pages' widths hold, however narrow
    head->setStretchLastSection(false);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setSortIndicatorShown(false);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Keeps Qt's own item editors from opening; editing goes through the grid's in-place editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid sorts only on request (header click or SortByColumn). The
    // view's own sorting stays off; switching it off also makes the headers
    // unclickable, so they are made clickable after it.
    setSortingEnabled(false);
    head->setSectionsClickable(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // setItemDelegate does not take ownership; the parent given here does.
    m_delegate = new GridItemDelegate(this);
    setItemDelegate(m_delegate);

    connect(head, &QHeaderView::sectionClicked, this, &EditableGrid::OnSectionClicked);
    // Scrolling by the scroll bars takes the focus first, which ends an edit.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { TakeFocus(); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { TakeFocus(); });
}

EditableGrid::~EditableGrid()
{
    CloseEditorsSilently();
    // The rows QTreeWidget's own destructor removes after this one has run
    // are no change for those who watch the grid's model (the list filter):
    // they would call into a grid that is no EditableGrid any more.
    model()->blockSignals(true);
}

// The type is written korvo::ControlId because the member function ControlId() hides the enum's
// name inside the class. What is stored is the control number, 1701 for ListGrid, not the enum
// value.
void EditableGrid::SetControlId(korvo::ControlId id)
{
    m_controlId = ControlNumber(id);
    SetControlName(this, id);
}

void EditableGrid::SetRowColourSource(RowColourSource source)
{
    m_rowColours = std::move(source);
    viewport()->update();
}

// ---- rows ----

int EditableGrid::AppendRow(int itemData, const std::vector<std::string>& texts)
{
    return InsertRow(RowCount(), itemData, texts);
}

int EditableGrid::InsertRow(int row, int itemData, const std::vector<std::string>& texts)
{
    // The item is filled before it joins the tree, so GridRow::setData finds no grid and the owner
    // is not asked about a row that has no position yet.
    auto* item = new GridRow();
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(0, kItemDataRole, itemData);
    item->setCheckState(0, Qt::Unchecked);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Column 0 belongs to the check box, so texts[0] lands in column 1.
        item->setText(static_cast<int>(i) + 1, Latin1(texts[i]));
    }
    // A position outside the grid is moved to the nearest end: with 5 rows, 9 becomes 5 and -3
    // becomes 0. The clamped value is returned.
    const int at = std::clamp(row, 0, RowCount());
    insertTopLevelItem(at, item);
    return at;
}

int EditableGrid::ItemDataOfRow(int row) const
{
    if (row < 0 || row >= RowCount()) {
        return -1;
    }
    return topLevelItem(row)->data(0, kItemDataRole).toInt();
}

int EditableGrid::RowOfItemData(int itemData) const
{
    // If two rows carry the same item data, the upper one wins. The position found holds until
    // rows are sorted or inserted.
    for (int row = 0; row < RowCount(); ++row) {
        if (ItemDataOfRow(row) == itemData) {
            return row;
        }
    }
    return -1;
}

std::string EditableGrid::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    return Bytes(topLevelItem(row)->text(column));
}

void EditableGrid::SetCellText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount()) {
        return;
    }
    topLevelItem(row)->setText(column, Latin1(text));
}

bool EditableGrid::IsRowChecked(int row) const
{
    if (row < 0 || row >= RowCount()) {
        return false;
    }
    return topLevelItem(row)->checkState(0) == Qt::Checked;
}

void EditableGrid::SetRowChecked(int row, bool checked)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    // Ticking a locked row is dropped without notice; a caller that must know the outcome asks
    // IsRowChecked afterwards.
    topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> EditableGrid::SelectedRows() const
{
    std::vector<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows(0)) {
        // A row a filter hides is no row the keys act on.
        if (!index.parent().isValid() && !isRowHidden(index.row(), QModelIndex())) {
            rows.push_back(index.row());
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int EditableGrid::FirstSelectedRow() const
{
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

bool EditableGrid::RefusesTick(const QTreeWidgetItem* item) const
{
    const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    // An item outside the top level has row -1 and is not refused, nor is any row while there is
    // no owner. A nonzero answer means locked.
    return row >= 0 && m_owner != nullptr && AskRowLocked(*m_owner, row) != 0;
}

QRect EditableGrid::CellRect(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= header()->count()) {
        return {};
    }
    const QRect rowRect = visualRect(model()->index(row, 0));
    // The start of section 0 already contains the horizontal scroll. Scrolled by 30 with widths
    // 20, 100 and 80, column 2 starts at -30 + 20 + 100 = 90. Adding widths in index order works
    // because the sections cannot be moved.
    int left = header()->sectionViewportPosition(0);
    for (int c = 0; c < column; ++c) {
        left += header()->sectionSize(c);
    }
    return QRect(left, rowRect.top(), header()->sectionSize(column), rowRect.height());
}

}  // namespace korvo
