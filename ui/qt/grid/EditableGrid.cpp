#include "ui/qt/grid/EditableGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <array>

#include "ui/qt/grid/InPlaceComboBox.h"
#include "ui/qt/grid/InPlaceLineEdit.h"

namespace korvo {

namespace {

// The column whose text is the row's MAC address (preselection of choices).
constexpr int kMacColumn = 3;

QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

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

// Header that draws the sort arrows right of the text (check boxes are item
// icons, left of the text).
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(EditableGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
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

private:
    EditableGrid* m_grid;
};

}  // namespace

// A grid row: sorts by the grid's sort kind of the sorted column and refuses
// a tick while its owner reports the row locked.
class GridRow : public QTreeWidgetItem {
public:
    GridRow() : QTreeWidgetItem(QTreeWidgetItem::UserType + 1) {}

    void setData(int column, int role, const QVariant& value) override
    {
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
        return CompareCellTexts(kind, std::u16string_view(QStringView(a).utf16(), static_cast<std::size_t>(a.size())),
                                std::u16string_view(QStringView(b).utf16(), static_cast<std::size_t>(b.size()))) < 0;
    }
};

// Draws each cell over the row's status colour.
class GridItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetRowColours(const std::optional<EditableGrid::RowColours>& colours) { m_colours = colours; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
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
    }

private:
    std::optional<EditableGrid::RowColours> m_colours;
};

EditableGrid::EditableGrid(QWidget* parent) : QTreeWidget(parent)
{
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid sorts only on request (header click or SortByColumn). The
    // view's own sorting stays off; switching it off also makes the headers
    // unclickable, so they are made clickable after it.
    setSortingEnabled(false);
    head->setSectionsClickable(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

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
}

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

// ---- columns ----

void EditableGrid::AddTo(std::vector<int>& set, int column)
{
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
    const int at = std::clamp(column, 0, m_columnCount);
    ++m_columnCount;
    if (columnCount() < m_columnCount) {
        setColumnCount(m_columnCount);
    }
    QTreeWidgetItem* head = headerItem();
    // Columns to the right of the new one move one place on.
    for (int c = m_columnCount - 1; c > at; --c) {
        head->setText(c, head->text(c - 1));
        head->setIcon(c, head->icon(c - 1));
        setColumnWidth(c, columnWidth(c - 1));
        for (int row = 0; row < RowCount(); ++row) {
            QTreeWidgetItem* item = topLevelItem(row);
            item->setText(c, item->text(c - 1));
        }
    }
    for (int row = 0; row < RowCount() && at < m_columnCount - 1; ++row) {
        topLevelItem(row)->setText(at, QString());
    }
    head->setText(at, title);
    head->setIcon(at, QIcon());
    head->setTextAlignment(at, Qt::AlignLeft | Qt::AlignVCenter);
    setColumnWidth(at, width);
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
    TakeFocus();
    const bool ascending = SortDirection(column) != 0;
    ResetSortDirections();
    if (column < static_cast<int>(m_sortDirections.size())) {
        m_sortDirections[static_cast<std::size_t>(column)] = ascending ? 0 : 1;
    }
    // A stable sort; descending compares the other way round, so rows with
    // equal keys keep their order either way.
    m_sortingColumn = column;
    sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_sortingColumn = -1;
}

void EditableGrid::OnSectionClicked(int section)
{
    if (section != 0) {
        SortByColumn(section);
    }
    Q_EMIT HeaderClicked(section);
}

// ---- rows ----

int EditableGrid::AppendRow(int itemData, const std::vector<std::string>& texts)
{
    return InsertRow(RowCount(), itemData, texts);
}

int EditableGrid::InsertRow(int row, int itemData, const std::vector<std::string>& texts)
{
    auto* item = new GridRow();
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(0, kItemDataRole, itemData);
    item->setCheckState(0, Qt::Unchecked);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        item->setText(static_cast<int>(i) + 1, Latin1(texts[i]));
    }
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
    topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> EditableGrid::SelectedRows() const
{
    std::vector<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows(0)) {
        if (!index.parent().isValid()) {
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
    return row >= 0 && m_owner != nullptr && AskRowLocked(*m_owner, row) != 0;
}

QRect EditableGrid::CellRect(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= header()->count()) {
        return {};
    }
    const QRect rowRect = visualRect(model()->index(row, 0));
    int left = header()->sectionViewportPosition(0);
    for (int c = 0; c < column; ++c) {
        left += header()->sectionSize(c);
    }
    return QRect(left, rowRect.top(), header()->sectionSize(column), rowRect.height());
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

// ---- mouse and keys ----

InPlaceLineEdit* EditableGrid::OpenEdit() const
{
    return m_edit.data();
}

InPlaceComboBox* EditableGrid::OpenCombox() const
{
    return m_combox.data();
}

bool EditableGrid::IsEditing() const
{
    return !m_edit.isNull() || !m_combox.isNull();
}

void EditableGrid::TakeFocus()
{
    EndEdit();
    // A hidden grid (one that only sorts) leaves the focus where it is.
    if (isVisible() && !hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void EditableGrid::EndEdit()
{
    if (!IsEditing()) {
        return;
    }
    // The editor ends its edit when it loses the focus; it is ended here as
    // well for the case that no focus change reaches it (inactive window).
    QPointer<InPlaceLineEdit> edit = m_edit;
    QPointer<InPlaceComboBox> combox = m_combox;
    setFocus(Qt::OtherFocusReason);
    if (edit) {
        edit->Finish();
    }
    if (combox) {
        combox->Finish();
    }
}

void EditableGrid::CloseEditorsSilently()
{
    if (InPlaceLineEdit* edit = m_edit.data()) {
        m_edit = nullptr;
        edit->Abandon();
        delete edit;
    }
    if (InPlaceComboBox* combox = m_combox.data()) {
        m_combox = nullptr;
        combox->Abandon();
        delete combox;
    }
}

void EditableGrid::mousePressEvent(QMouseEvent* event)
{
    EndEdit();
    QTreeWidget::mousePressEvent(event);
}

void EditableGrid::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus() || IsEditing()) {
        TakeFocus();
        viewport()->update();
    }
    QTreeWidget::wheelEvent(event);
}

void EditableGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Space ticks every selected row, or unticks them all when all are
    // ticked already.
    event->accept();
    const std::vector<int> rows = SelectedRows();
    const bool allChecked = std::all_of(rows.begin(), rows.end(), [this](int row) { return IsRowChecked(row); });
    for (const int row : rows) {
        SetRowChecked(row, !allChecked);
    }
}

bool EditableGrid::HitTestCell(const QPoint& point, int& row, int& column) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.parent().isValid()) {
        return false;
    }
    const QRect rowRect = visualRect(model()->index(index.row(), 0));
    if (point.y() < rowRect.top() || point.y() > rowRect.bottom()) {
        return false;
    }
    int left = header()->sectionViewportPosition(0);
    for (int c = 0; c < header()->count(); ++c) {
        const int width = header()->sectionSize(c);
        if (point.x() >= left && point.x() <= left + width) {
            row = index.row();
            column = c;
            return true;
        }
        left += width;
    }
    return false;
}

void EditableGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click ends an open edit before anything else.
    EndEdit();
    int row = -1;
    int column = -1;
    if (!HitTestCell(event->position().toPoint(), row, column)) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);  // selection and focus
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        return;
    }
    BeginEdit(row, column);
}

void EditableGrid::BeginEdit(int row, int column)
{
    if (row < 0 || row >= RowCount() || currentIndex().row() != row || currentIndex().parent().isValid() ||
        !m_editable || m_owner == nullptr) {
        return;
    }
    const std::string text = CellText(row, column);
    if (AskCanEditCell(*m_owner, column, row) == 0) {
        return;
    }
    if (AskRowLocked(*m_owner, row) != 0) {
        return;
    }
    if (row >= RowCount()) {
        return;
    }
    const bool edit = IsEditColumn(column);
    if (!edit && !IsComboColumn(column)) {
        return;
    }
    QRect cell;
    if (!PrepareCell(row, column, cell)) {
        return;
    }
    if (edit) {
        OpenEditBox(row, column, text, cell);
    } else {
        OpenDropDown(row, column, text, cell);
    }
}

bool EditableGrid::PrepareCell(int row, int column, QRect& cell)
{
    const QModelIndex index = model()->index(row, 0);
    const auto visible = [this](const QRect& r) {
        return r.isValid() && r.bottom() >= 0 && r.top() < viewport()->height();
    };
    if (!visible(visualRect(index))) {
        scrollTo(index, QAbstractItemView::EnsureVisible);
        if (!visible(visualRect(index))) {
            return false;
        }
    }
    if (column < 0 || column >= header()->count() || header()->sectionSize(column) < kMinEditWidth) {
        return false;
    }
    cell = CellRect(row, column);
    const int visibleWidth = viewport()->width();
    int scroll = 0;
    if (cell.left() >= 0 && cell.left() < visibleWidth) {
        if (cell.left() + cell.width() > visibleWidth) {
            scroll = cell.left() + cell.width() - visibleWidth;
        }
    } else {
        scroll = cell.left();
    }
    if (scroll != 0) {
        QScrollBar* bar = horizontalScrollBar();
        const int before = bar->value();
        bar->setValue(before + scroll);
        cell.translate(-(bar->value() - before), 0);
    }
    return true;
}

QRect EditableGrid::EditBoxRect(const QRect& cell)
{
    return cell.adjusted(0, 0, 0, 1);
}

QRect EditableGrid::DropDownRect(const QRect& cell, int choiceCount)
{
    const int rows = choiceCount >= 10 ? 11 : choiceCount + 10;
    return cell.adjusted(0, 0, 0, cell.height() * rows);
}

InPlaceEditSetup EditableGrid::MakeSetup(int row, int column, const std::string& text)
{
    InPlaceEditSetup setup;
    setup.row = row;
    setup.column = column;
    setup.initialText = text;
    setup.grid = this;
    setup.onEnd = [this](const EndEditRecord& record) { OnEditEnded(record); };
    return setup;
}

void EditableGrid::OpenEditBox(int row, int column, const std::string& text, const QRect& cell)
{
    auto* edit = new InPlaceLineEdit(viewport(), MakeSetup(row, column, text),
                                         column == kLimitedColumn ? kLimitedColumnBytes : 0,
                                         IsAddressColumn(column) ? CellContent::Address : CellContent::Text);
    edit->setFont(font());
    edit->setGeometry(EditBoxRect(cell));
    m_edit = edit;
    m_editCell = QPersistentModelIndex(model()->index(row, 0));
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
}

void EditableGrid::OpenDropDown(int row, int column, const std::string& text, const QRect& cell)
{
    const std::vector<CameraChoiceItem> choices = AskChoices(*m_owner, column);
    if (row >= RowCount()) {
        return;
    }
    auto* combox = new InPlaceComboBox(viewport(), MakeSetup(row, column, text), choices,
                                             CellText(row, kMacColumn),
                                             [this](const PickRecord& record) { OnChoicePicked(record); });
    combox->setFont(font());
    const int offered = std::min<int>(static_cast<int>(choices.size()), InPlaceComboBox::kMaxChoices);
    const QRect drop = DropDownRect(cell, offered);
    combox->setGeometry(cell);
    combox->setMaxVisibleItems(std::max(1, drop.height() / std::max(1, cell.height()) - 1));
    m_combox = combox;
    m_editCell = QPersistentModelIndex(model()->index(row, 0));
    combox->show();
    combox->setFocus(Qt::OtherFocusReason);
}

void EditableGrid::OnEditEnded(const EndEditRecord& record)
{
    m_edit = nullptr;
    m_combox = nullptr;
    EndEditRecord done = record;
    const QPersistentModelIndex cell = m_editCell;
    m_editCell = QPersistentModelIndex();
    // The row may have moved or gone while the editor was open.
    if (cell.isValid()) {
        done.row = cell.row();
        SetCellText(done.row, done.column, done.text);
    } else {
        done.row = -1;
    }
    if (m_owner != nullptr) {
        ReportEditDone(*m_owner, m_controlId, done);
    }
}

void EditableGrid::OnChoicePicked(const PickRecord& record)
{
    if (m_owner != nullptr) {
        ReportChoiceMade(*m_owner, FirstSelectedRow(), record);
    }
}

}  // namespace korvo
