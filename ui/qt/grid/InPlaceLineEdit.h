// The text box the grid lays over a cell while the operator edits it. It
// lives for one edit: Enter or Escape (which cancels) give the focus back to
// the grid, and losing the focus in any way ends the edit with exactly one
// report to the grid; the box then closes itself.
#pragma once

#include <QLineEdit>

#include "ui/qt/grid/InPlaceEditCore.h"
#include "ui/qt/grid/InPlaceEditValidator.h"

namespace korvo {

class InPlaceLineEdit : public QLineEdit {
    Q_OBJECT

public:

    // maxBytes > 0 limits what can be typed and what the edit reports, in
    // the bytes the cell keeps (grid/CellTextBytes). An address box takes
    // digits and dots only. A refused key or paste shows why, as the box's
    // tool tip.
    InPlaceLineEdit(QWidget* parent, InPlaceEditSetup setup, int maxBytes,
                        CellContent content = CellContent::Text);

    int Row() const { return m_core.Row(); }
    int Column() const { return m_core.Column(); }
    const std::string& InitialText() const { return m_core.InitialText(); }
    bool Cancelled() const { return m_core.Cancelled(); }
    int MaxBytes() const { return m_maxBytes; }
    CellContent Content() const { return m_content; }

    // Ends the edit as a loss of focus does (reports once, then closes).
    void Finish();
    // Closes without reporting.
    void Abandon();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ReturnFocus();
    void ShowRefusal(TextId textId);

    InPlaceEditCore m_core;
    int m_maxBytes;
    CellContent m_content;
};

}  // namespace korvo
