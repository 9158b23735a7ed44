// Edit > Rename ticked rows...: a pattern (text and a counter such as
// LOBBY-{01}) and the counter's step give the ticked rows that are shown
// new names in the order shown; the preview lists each row's name and new
// name, or says why the pattern cannot be used (core/lists/RenamePattern.h:
// its form, and each name against the name rule). OK only for names that
// may all be used; the page then takes them as edits of the name cells.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "lists/RenamePattern.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace korvo {

class RenameDialog : public QDialog {
    Q_OBJECT

public:
    // names: the rows' present names (bytes), in the order shown;
    // hiddenTicked: ticked rows the filter hides, which keep their names.
    RenameDialog(const std::vector<std::string>& names, int hiddenTicked, QWidget* parent);

    QLineEdit* PatternEdit() const { return m_pattern; }
    QSpinBox* StepBox() const { return m_step; }
    QTreeWidget* Preview() const { return m_preview; }
    QLabel* Problem() const { return m_problem; }
    QPushButton* OkButton() const { return m_ok; }
    // The names the rows get, one per row, once OK may be pressed.
    const RenameOutcome& Outcome() const { return m_outcome; }

    // The sentence for a refused pattern, in the UI language (UTF-8);
    // refusedName: the refused name as shown (UTF-8).
    static std::string ProblemText(const RenameOutcome& outcome, const std::string& refusedName);

private:
    void Update();

    std::vector<std::string> m_names;
    RenameOutcome m_outcome;
    QLineEdit* m_pattern = nullptr;
    QSpinBox* m_step = nullptr;
    QTreeWidget* m_preview = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace korvo
