// The editable grid's mouse and keys and its in-place editing: which cell
// was hit, opening the text box or the drop-down list over it, and the end
// of an edit.
#include "ui/qt/grid/EditableGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "ui/qt/grid/InPlaceComboBox.h"
#include "ui/qt/grid/InPlaceLineEdit.h"

namespace korvo {

namespace {

// The column whose text is the row's MAC address (preselection of choices).
constexpr int kMacColumn = 3;

}  // namespace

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

// Ending the edit can already move the focus to the grid, so the focus is only asked for when the
// grid still lacks it.
void EditableGrid::TakeFocus()
{
    EndEdit();
    // A hidden grid (one that only sorts) leaves the focus where it is.
    if (isVisible() && !hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

// Works on guarded copies because setFocus may already end the edit through the editor's loss of
// focus, and OnEditEnded then clears m_edit and m_combox. A drop-down that has ended this way
// ignores the second Finish, so the owner gets one report.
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

// Each member is cleared before its editor goes, so nothing called on the way finds an editor that
// is about to be deleted.
void EditableGrid::CloseEditorsSilently()
{
    if (InPlaceLineEdit* edit = m_edit.data()) {
        m_edit = nullptr;
        edit->Abandon();
        delete edit;
    }
    if (InPlaceComboBox* combox = m_combox.data()) {
        m_combox = nullptr;
        // Abandon marks the edit as ended, so a loss of focus while the box is hidden or deleted
        // cannot report it. The delete that follows also discards the deleteLater that Abandon
        // queued.
        combox->Abandon();
        delete combox;
    }
}

// The edit ends before the base class sees the press, so the cell is written and the owner told
// before the selection can change.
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
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The keyboard's double click: the current cell's editor.
        event->accept();
        const int row = currentIndex().isValid() && !currentIndex().parent().isValid() ? currentIndex().row() : -1;
        if (row >= 0 && !IsEditing()) {
            BeginEdit(row, KeyboardEditColumn(currentIndex().column()));
        }
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        event->accept();
        MoveCurrentColumn(key == Qt::Key_Left ? -1 : 1);
        return;
    }
    if (key != Qt::Key_Space) {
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

int EditableGrid::KeyboardEditColumn(int column) const
{
    const auto hasEditor = [this](int c) { return IsEditColumn(c) || IsComboColumn(c); };
    if (hasEditor(column)) {
        return column;
    }
    for (int c = 0; c < header()->count(); ++c) {
        if (hasEditor(c) && !isColumnHidden(c) && header()->sectionSize(c) >= kMinEditWidth) {
            return c;
        }
    }
    return column;
}

void EditableGrid::MoveCurrentColumn(int step)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.parent().isValid()) {
        return;
    }
    // The cell cursor moves over the shown columns after the check box.
    int column = current.column() + step;
    while (column >= 1 && column < header()->count() &&
           (isColumnHidden(column) || header()->sectionSize(column) < kMinEditWidth)) {
        column += step;
    }
    if (column < 1 || column >= header()->count()) {
        return;
    }
    const QModelIndex next = current.sibling(current.row(), column);
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    QRect cell;
    PrepareCell(next.row(), column, cell);
    viewport()->update();
}

// Finds the row through indexAt and the column by walking the header sections. Row and column are
// written only on success; child items and points outside the row or right of the last section
// give false.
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
    // The start is negative when the grid is scrolled sideways: scrolled by 30, a first column 100
    // wide spans -30 to 70, and the next one starts at 70.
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
    // The cell is looked up only after EndEdit, because the report of the old edit lets the owner
    // change the rows.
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

// Opens an editor only for the current top-level row of an editable grid with an owner. The two
// questions have opposite senses: zero from AskCanEditCell refuses, non-zero from AskRowLocked
// refuses. A column that is both an edit and a choice column gets the text box.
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
    // The owner answers inside the calls above and may have removed rows meanwhile, so the row is
    // checked again before the model is used.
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

// Scrolls the cell into view and returns its viewport rectangle in cell. False means that the row
// cannot be shown, or that the column does not exist or is narrower than kMinEditWidth; cell is
// then left untouched.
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
    // A cell that starts in view but runs over the right edge is scrolled by the overhang: in a
    // viewport 400 wide, left 350 and width 100 give 50. A cell that starts outside is scrolled to
    // the left edge: left -40 gives -40.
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
        // The scroll bar clamps its value to its range, so the rectangle moves by the distance
        // really scrolled, not by the one asked for.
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

// The callback holds a plain pointer to the grid, so an editor must not report after the grid is
// gone; CloseEditorsSilently is the way to drop one without a report.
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
    // A screen reader says which cell is edited: the column's heading.
    edit->setAccessibleName(headerItem()->text(column));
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
    combox->setAccessibleName(headerItem()->text(column));
    const int offered = std::min<int>(static_cast<int>(choices.size()), InPlaceComboBox::kMaxChoices);
    const QRect drop = DropDownRect(cell, offered);
    combox->setGeometry(cell);
    combox->setMaxVisibleItems(std::max(1, drop.height() / std::max(1, cell.height()) - 1));
    m_combox = combox;
    m_editCell = QPersistentModelIndex(model()->index(row, 0));
    combox->show();
    combox->setFocus(Qt::OtherFocusReason);
}

// Both editors report here. The members are cleared first, so IsEditing is already false when the
// owner handles the report and calls back into the grid.
void EditableGrid::OnEditEnded(const EndEditRecord& record)
{
    m_edit = nullptr;
    m_combox = nullptr;
    EndEditRecord done = record;
    const QPersistentModelIndex cell = m_editCell;
    m_editCell = QPersistentModelIndex();
    // The row may have moved or gone while the editor was open.
    if (cell.isValid()) {
        // A row edited as 2 and sorted to 5 meanwhile is written and reported as 5. A cancelled
        // edit writes its initial text back.
        done.row = cell.row();
        SetCellText(done.row, done.column, done.text);
    } else {
        // The edited row is gone: nothing is written, but the owner still hears of the end, with
        // row -1.
        done.row = -1;
    }
    if (m_owner != nullptr) {
        ReportEditDone(*m_owner, m_controlId, done);
    }
}

// Passes a pick on while the edit is still open; the cell itself is written later, by OnEditEnded.
void EditableGrid::OnChoicePicked(const PickRecord& record)
{
    if (m_owner != nullptr) {
        ReportChoiceMade(*m_owner, FirstSelectedRow(), record);
    }
}

}  // namespace korvo
