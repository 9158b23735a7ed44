// Site > Replace a camera... (and a replaced camera's Fix): the failed
// camera (a MAC address a table names that did not answer) and its
// replacement (a spare: a camera that answered and that no table names;
// none offered and the dialog says so when there is no spare; Cancel is the
// default button), the write-protected controllers named, the new camera's name and
// addresses before and after, and the table rows that will name it. The
// plan is core/site/SiteReplace.h's; OK only for a plan that may be done.
#pragma once

#include <QDialog>

#include <string>

#include "site/SiteReplace.h"

class QComboBox;
class QLabel;
class QListWidget;
class QTreeWidget;
class QPushButton;

namespace korvo {

class SiteReplaceDialog : public QDialog {
    Q_OBJECT

public:
    // site: the reading the plan is made from (kept by reference). The
    // choices start at oldMac and newMac where they are offered.
    SiteReplaceDialog(const SiteInput& site, const std::string& oldMac, const std::string& newMac, QWidget* parent);

    const ReplacementPlan& Plan() const { return m_plan; }
    QComboBox* OldChoice() const { return m_old; }
    QComboBox* NewChoice() const { return m_new; }
    QTreeWidget* BeforeAfter() const { return m_beforeAfter; }
    QListWidget* Rows() const { return m_rows; }
    QPushButton* OkButton() const { return m_ok; }
    // The default button: Enter cancels.
    QPushButton* CancelButton() const { return m_cancel; }
    // What the dialog says above the plan: why it may not be done, or which
    // controllers' tables are write protected; empty when nothing.
    QLabel* Problem() const { return m_problem; }

private:
    void Update();

    const SiteInput& m_site;
    ReplacementPlan m_plan;
    QComboBox* m_old = nullptr;
    QComboBox* m_new = nullptr;
    QLabel* m_problem = nullptr;
    QTreeWidget* m_beforeAfter = nullptr;
    QListWidget* m_rows = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The sentence for a plan that may not be done, in the UI language (UTF-8).
std::string ReplacementRefusalText(const ReplacementPlan& plan, const std::string& newMac);

// The sentence naming the plan's write-protected controllers (name and MAC),
// empty when there are none: the refusal of such a plan (UTF-8).
std::string WriteProtectedTablesText(const ReplacementPlan& plan);

}  // namespace korvo
