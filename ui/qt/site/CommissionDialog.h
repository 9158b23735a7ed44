// Site > Commission from plan...: the plan held against the site, one row
// per device (state, line, name, MAC address, IP address, what differs or a
// missing camera's spare), the counts per state beside a filter by state and
// words; Commission closes it to send what differs, Replace... closes it
// with the missing camera and its spare to be replaced as the site check
// does. The rules (rows, filter) are core/plan/CommissionView.h.
#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "plan/CommissionView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace korvo {

class CommissionDialog : public QDialog {
    Q_OBJECT

public:
    // The result when Replace... closed the dialog (ReplaceOld/ReplaceNew).
    static constexpr int kReplaceResult = 2;

    // rows: CommissionRows of the comparison; comparison: for the spares.
    CommissionDialog(std::vector<CommissionRow> rows, const PlanComparison& comparison, QWidget* parent);

    CommissionFilter Filter() const;
    void SetFilter(const CommissionFilter& filter);
    // The rows shown (positions in the rows given), in order.
    std::vector<std::size_t> ShownRows() const;
    QTreeWidget* List() const { return m_list; }
    QLabel* Summary() const { return m_summary; }
    QPushButton* CommissionButton() const { return m_ok; }
    QPushButton* ReplaceButton() const { return m_replace; }
    // Selects the shown row of that position; false when it is not shown.
    bool SelectRow(std::size_t row);
    // Replace..., for the selected row: closes with kReplaceResult when it
    // is a missing camera with a spare.
    void ReplaceSelected();
    const std::string& ReplaceOld() const { return m_replaceOld; }
    const std::string& ReplaceNew() const { return m_replaceNew; }

private:
    void Fill();
    int SelectedRow() const;

    std::vector<CommissionRow> m_rows;
    std::vector<std::string> m_macs;        // the comparison's MAC address of each row
    std::vector<std::string> m_spares;      // a missing camera's spare; empty: none
    std::string m_replaceOld;
    std::string m_replaceNew;
    QLabel* m_summary = nullptr;
    std::array<QCheckBox*, 4> m_states{};
    QLineEdit* m_text = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace korvo
