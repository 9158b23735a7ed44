// The editable grid of the tab pages: a list in report view with a check box
// in column 0, grid lines and whole-row selection, one row per record. Each
// row carries the index of its record as item data; rows are found by it,
// never by position, since the operator may sort.
//
// Per column the owner page registers roles: read-only, edited with the text
// box, edited with the drop-down list, sortable with a sort kind. A click on
// a sortable header (other than the first) sorts the rows, alternately
// ascending and descending. A double click on a cell of an edit or choice
// column opens the matching in-place editor over the cell once the owner
// allows it; so do F2 and Enter on the current cell (Left and Right move
// the current cell, which is framed; on a cell without an editor they open
// the row's first one). The space bar ticks or unticks the selected rows.
//
// The grid knows nothing of devices. It asks its owner (see GridOwner.h):
// whether a cell may be edited, whether a row is locked (a locked row is
// neither edited nor ticked), which choices a choice column offers; and it
// reports ended edits and picked choices. Without an owner nothing is
// editable. Row colours come from a callback the owner sets, asked anew at
// every repaint.
//
// Cell texts are bytes (device texts), shown as Latin-1.
#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/grid/GridHeaderImages.h"
#include "ui/qt/grid/GridOwner.h"
#include "grid/GridSort.h"
#include "ui/qt/grid/InPlaceEditCore.h"

namespace platform {
class MessageTarget;
}

namespace korvo {

class InPlaceLineEdit;
class InPlaceComboBox;
class GridItemDelegate;

class EditableGrid : public QTreeWidget {
    Q_OBJECT

public:
    // Colours of one row; an invalid colour keeps the grid's own.
    struct RowColours {
        QColor background;
        QColor text;
    };
    // Colours of the row at a display position; nothing for the grid's own.
    using RowColourSource = std::function<std::optional<RowColours>(int row)>;

    // Item data role of column 0 (the record index).
    static constexpr int kItemDataRole = Qt::UserRole;
    // The text box accepts at most this many bytes in this column.
    static constexpr int kLimitedColumn = 1;
    static constexpr int kLimitedColumnBytes = 8;
    // Columns narrower than this are not edited.
    static constexpr int kMinEditWidth = 10;

    explicit EditableGrid(QWidget* parent = nullptr);
    ~EditableGrid() override;

    // ---- set-up ----
    void SetOwner(platform::MessageTarget* owner) { m_owner = owner; }
    platform::MessageTarget* Owner() const { return m_owner; }
    // The control id reported with UWM_GRID_EDIT_DONE; also the object name.
    void SetControlId(korvo::ControlId id);
    int ControlId() const { return m_controlId; }
    // The editable switch: without it no double click opens an editor.
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    void SetRowColourSource(RowColourSource source);

    // ---- columns ----
    // Inserts a left-aligned column at index column (appended when beyond
    // the last) with direction bit 1 (ascending next) and sort kind Text.
    // Returns the index it got.
    int InsertGridColumn(int column, const QString& title, int width);
    int GridColumnCount() const { return m_columnCount; }
    void AddSortColumn(int column) { AddTo(m_sortColumns, column); }
    void AddEditColumn(int column) { AddTo(m_editColumns, column); }
    // An edit column that holds dotted addresses: its text box takes digits
    // and dots only.
    void AddAddressColumn(int column) { AddTo(m_addressColumns, column); }
    void AddComboColumn(int column) { AddTo(m_comboColumns, column); }
    void AddReadOnlyColumn(int column) { AddTo(m_readOnlyColumns, column); }
    bool IsSortColumn(int column) const { return Contains(m_sortColumns, column); }
    bool IsEditColumn(int column) const { return Contains(m_editColumns, column); }
    bool IsAddressColumn(int column) const { return Contains(m_addressColumns, column); }
    bool IsComboColumn(int column) const { return Contains(m_comboColumns, column); }
    bool IsReadOnlyColumn(int column) const { return Contains(m_readOnlyColumns, column); }
    // False, changing nothing, for a column that was never inserted.
    bool SetSortKind(int column, SortKind kind);
    SortKind SortKindOf(int column) const;
    // 1: the next sort of the column is ascending; 0: descending. A column
    // that was never inserted answers 1.
    int SortDirection(int column) const;
    // Every column sorts ascending next.
    void ResetSortDirections();
    // Sorts the rows by a sortable column, as a header click does; other
    // columns are left alone. Rows keep their item data, check marks and
    // selection; rows that compare equal keep their order.
    void SortByColumn(int column);

    // ---- rows ----
    int RowCount() const { return topLevelItemCount(); }
    // Appends (or inserts at row) an unticked row with item data and the
    // texts of columns 1, 2, ...; returns its display position.
    int AppendRow(int itemData, const std::vector<std::string>& texts);
    int InsertRow(int row, int itemData, const std::vector<std::string>& texts);
    // -1 for a row that does not exist.
    int ItemDataOfRow(int row) const;
    // The display position of the row with this item data, or -1.
    int RowOfItemData(int itemData) const;
    // Empty outside the grid.
    std::string CellText(int row, int column) const;
    void SetCellText(int row, int column, const std::string& text);
    bool IsRowChecked(int row) const;
    // A locked row (the owner says so) is never ticked.
    void SetRowChecked(int row, bool checked);
    // Display positions of the selected rows that are shown, top first.
    std::vector<int> SelectedRows() const;
    int FirstSelectedRow() const;
    // The cell's rectangle in viewport coordinates as the editors use it:
    // the row's top and height, left of the row plus the widths of the
    // columns before. Empty for a cell outside the grid.
    QRect CellRect(int row, int column) const;

    // ---- header images ----
    // Check boxes are drawn left of the header text, arrows right of it.
    void SetHeaderImage(int column, HeaderImage image);
    HeaderImage HeaderImageOf(int column) const;

    // ---- editing ----
    // The open editor, or nullptr.
    InPlaceLineEdit* OpenEdit() const;
    InPlaceComboBox* OpenCombox() const;
    bool IsEditing() const;
    // Takes the focus back, which ends an open edit (reported as usual).
    void EndEdit();

    // Rectangles of the editors over a cell rectangle: the text box one
    // pixel taller; the drop-down list taller by the cell height times 11
    // (10 or more choices) or times the number of choices + 10.
    static QRect EditBoxRect(const QRect& cell);
    static QRect DropDownRect(const QRect& cell, int choiceCount);

Q_SIGNALS:
    // A header was clicked; a sortable column has been sorted already.
    void HeaderClicked(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    friend class GridRow;

    static void AddTo(std::vector<int>& set, int column);
    static bool Contains(const std::vector<int>& set, int column);

    void OnSectionClicked(int section);
    void TakeFocus();
    bool HitTestCell(const QPoint& point, int& row, int& column) const;
    void BeginEdit(int row, int column);
    // The column F2 or Enter edits from the current column: itself when it
    // has an editor, else the first column that has one.
    int KeyboardEditColumn(int column) const;
    void MoveCurrentColumn(int step);
    // Scrolls the cell into view as the editors need it; false when it
    // cannot be shown.
    bool PrepareCell(int row, int column, QRect& cell);
    void OpenEditBox(int row, int column, const std::string& text, const QRect& cell);
    void OpenDropDown(int row, int column, const std::string& text, const QRect& cell);
    InPlaceEditSetup MakeSetup(int row, int column, const std::string& text);
    void OnEditEnded(const EndEditRecord& record);
    void OnChoicePicked(const PickRecord& record);
    bool RefusesTick(const QTreeWidgetItem* item) const;
    void CloseEditorsSilently();

    platform::MessageTarget* m_owner = nullptr;
    int m_controlId = 0;
    bool m_editable = true;
    int m_columnCount = 0;
    std::vector<int> m_sortColumns;
    std::vector<int> m_comboColumns;
    std::vector<int> m_editColumns;
    std::vector<int> m_addressColumns;
    std::vector<int> m_readOnlyColumns;
    std::vector<int> m_sortDirections;  // one bit per inserted column
    std::vector<SortKind> m_sortKinds;
    std::vector<HeaderImage> m_headerImages;
    RowColourSource m_rowColours;
    GridItemDelegate* m_delegate = nullptr;
    QPointer<InPlaceLineEdit> m_edit;
    QPointer<InPlaceComboBox> m_combox;
    QPersistentModelIndex m_editCell;
    int m_sortingColumn = -1;  // the column SortByColumn is sorting by, -1 outside it
};

}  // namespace korvo
