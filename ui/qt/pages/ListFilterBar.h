// The filter box above the Camera and Controller lists: the rows whose
// name, MAC address, IP address or message hold every word typed stay
// shown, the others are hidden (core/lists/ListFilter.h decides). It never
// unticks a row: a note beside the box says how many rows are shown and how
// many ticked rows it hides (Apply still sends them). Rows that come, go or
// change are filtered as they do.
#pragma once

#include <QWidget>

#include "lists/ListFilter.h"

class QLabel;
class QLineEdit;

namespace korvo {

class EditableGrid;

class ListFilterBar : public QWidget {
    Q_OBJECT

public:
    // The grid's columns the filter looks at.
    struct Columns {
        int name = 1;
        int mac = 2;
        int address = 3;
        int message = 7;
    };

    ListFilterBar(EditableGrid* grid, Columns columns, QWidget* parent);

    QLineEdit* Edit() const { return m_edit; }
    QLabel* Note() const { return m_note; }
    // The last filtering's counts.
    const ListFilterResult& Result() const { return m_result; }
    // Filters the rows anew (the grid's changes call it already).
    void Refilter();
    // Ctrl+F: the box takes the focus with its text selected.
    void FocusFilter();

private:
    ListFilterRow RowOf(int row) const;

    EditableGrid* m_grid;
    Columns m_columns;
    QLineEdit* m_edit = nullptr;
    QLabel* m_note = nullptr;
    ListFilterResult m_result;
    bool m_filtering = false;
    bool m_anyHidden = false;
};

}  // namespace korvo
