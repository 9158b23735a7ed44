// Site > Compare with handover...: the site as it answers now against the
// open site's last handover (its newest as-left snapshot), one row per
// difference: devices added, gone, moved, replaced (another MAC at the
// address and table positions), settings and table rows changed since, and
// tables not read now. The rules are core/sitefile/SiteCompare.h.
#pragma once

#include <QDialog>

#include <vector>

#include "sitefile/SiteCompare.h"

class QLabel;
class QTreeWidget;

namespace korvo {

class SiteCompareDialog : public QDialog {
    Q_OBJECT

public:
    SiteCompareDialog(const SiteSnapshot& handover, const SiteSnapshot& now,
                      const std::vector<SiteDifference>& differences, QWidget* parent);

    QTreeWidget* List() const { return m_list; }
    QString SummaryText() const;

private:
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
};

// The kind's word in the UI language ("Added", "Moved", ...).
QString DifferenceKindText(SiteDifferenceKind kind);

}  // namespace korvo
