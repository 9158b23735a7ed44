// The findings of a site check (Site > Check site...), grouped by cause
// (core/site/FindingGroups.h): severity, sentence, devices and rows of
// each, a filter by severity and text, Go to (or a double-click) shows the
// group's first finding's row on its page behind the dialog, Fix... closes
// the dialog with the finding whose fix is to be done, and Fix all stale
// rows closes it to rewrite every stale table row. The rules (filter, fix)
// are core/site/SiteFindingsView.h; here the widgets.
#pragma once

#include <QDialog>

#include <cstddef>
#include <functional>
#include <vector>

#include "site/SiteFindingsView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace korvo {

class SiteFindingsDialog : public QDialog {
    Q_OBJECT

public:
    // The result when Fix... closed the dialog (FixFinding() names the finding).
    static constexpr int kFixResult = 2;
    // The result when Fix all stale rows closed the dialog.
    static constexpr int kFixStaleResult = 3;

    SiteFindingsDialog(const std::vector<SiteFinding>& findings, std::vector<FindingGroup> groups, QWidget* parent);

    // Called with a finding's position when it is to be shown on its page.
    void SetGoTo(std::function<void(std::size_t)> goTo) { m_goTo = std::move(goTo); }

    // The filter as the controls stand, and setting them.
    FindingFilter Filter() const;
    void SetFilter(const FindingFilter& filter);
    // The first finding (its position in the findings) of each group shown, in order.
    std::vector<std::size_t> ShownFindings() const;
    // The positions (in the groups) of the rows shown, in order.
    std::vector<std::size_t> ShownGroups() const;
    QTreeWidget* List() const { return m_list; }
    // Selects the shown row of the group holding the finding; false when it is not shown.
    bool SelectFinding(std::size_t finding);
    // Go to, as the button and a double-click do, for the selected row.
    void GoToSelected();
    // Fix..., for the selected row: closes the dialog with kFixResult when
    // its finding has a fix.
    void FixSelected();
    std::size_t FixFinding() const { return m_fixFinding; }
    QPushButton* FixButton() const { return m_fix; }
    QPushButton* FixStaleButton() const { return m_fixStale; }
    // The selected finding's whole sentence.
    QString DetailText() const;

private:
    void Fill();
    void SelectionChanged();
    int SelectedGroup() const;
    int SelectedFinding() const;

    const std::vector<SiteFinding>& m_findings;
    std::vector<FindingGroup> m_groups;
    std::function<void(std::size_t)> m_goTo;
    std::size_t m_fixFinding = 0;
    QLabel* m_summary = nullptr;
    QLabel* m_detail = nullptr;
    QCheckBox* m_errors = nullptr;
    QCheckBox* m_warnings = nullptr;
    QCheckBox* m_notes = nullptr;
    QLineEdit* m_text = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_goToButton = nullptr;
    QPushButton* m_fix = nullptr;
    QPushButton* m_fixStale = nullptr;
};

// The severity's word in the UI language.
QString SeverityText(FindingSeverity severity);

}  // namespace korvo
