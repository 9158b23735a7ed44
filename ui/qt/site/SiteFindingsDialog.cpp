#include "ui/qt/site/SiteFindingsDialog.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/TableText.h"

namespace korvo {

QString SeverityText(FindingSeverity severity)
{
    switch (severity) {
    case FindingSeverity::Error: return TableText(TextId::SiteSeverityError);
    case FindingSeverity::Warning: return TableText(TextId::SiteSeverityWarning);
    case FindingSeverity::Note: return TableText(TextId::SiteSeverityNote);
    }
    return {};
}

SiteFindingsDialog::SiteFindingsDialog(const std::vector<SiteFinding>& findings, std::vector<FindingGroup> groups,
                                       QWidget* parent)
    : QDialog(parent), m_findings(findings), m_groups(std::move(groups))
{
    SetControlName(this, ControlId::SiteFindingsDialog);
    setWindowTitle(TableText(TextId::ReportCheckResult));
    if (parent != nullptr) {
        setFont(parent->window()->font());
    }
    std::map<FindingSeverity, int> counts;
    for (const FindingGroup& g : m_groups) {
        ++counts[g.severity];
    }
    m_summary = SetControlName(new QLabel(this), ControlId::SiteFindingsSummary);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setText(findings.empty() ? TableText(TextId::ReportNoFindings)
                                        : TableTextWithValues(TextId::SiteFindingsCount,
                                                     {QString::number(counts[FindingSeverity::Error]),
                                                      QString::number(counts[FindingSeverity::Warning]),
                                                      QString::number(counts[FindingSeverity::Note])}));

    m_errors = SetControlName(new QCheckBox(TableText(TextId::SiteSeverityError), this), ControlId::SiteFilterErrors);
    m_warnings =
        SetControlName(new QCheckBox(TableText(TextId::SiteSeverityWarning), this), ControlId::SiteFilterWarnings);
    m_notes = SetControlName(new QCheckBox(TableText(TextId::SiteSeverityNote), this), ControlId::SiteFilterNotes);
    for (QCheckBox* box : {m_errors, m_warnings, m_notes}) {
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { Fill(); });
    }
    m_text = SetControlName(new QLineEdit(this), ControlId::SiteFilterText);
    NameForScreenReaders(m_text, TextId::AccessibleFindingsFilter);
    m_text->setClearButtonEnabled(true);
    connect(m_text, &QLineEdit::textChanged, this, [this] { Fill(); });

    m_list = SetControlName(new QTreeWidget(this), ControlId::SiteFindingsList);
    NameForScreenReaders(m_list, TextId::AccessibleFindingsList);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(false);
    m_list->setWordWrap(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({TableText(TextId::ReportSeverity), TableText(TextId::SiteFindingColumn),
                             TableText(TextId::SiteDevicesColumn), TableText(TextId::GroupRowsColumn)});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    m_list->setTextElideMode(Qt::ElideNone);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { GoToSelected(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });

    // The selected finding's whole sentence: the list shows as much of it
    // as its column holds.
    m_detail = SetControlName(new QLabel(this), ControlId::SiteFindingDetail);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_detail->setMinimumHeight(m_detail->fontMetrics().lineSpacing() * 3);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_goToButton = SetControlName(new QPushButton(TableText(TextId::SiteGoToButton), this), ControlId::SiteGoToButton);
    m_fix = SetControlName(new QPushButton(TableText(TextId::SiteFixButton), this), ControlId::SiteFixButton);
    m_fixStale =
        SetControlName(new QPushButton(TableText(TextId::SiteFixStaleButton), this), ControlId::SiteFixStaleButton);
    m_fixStale->setEnabled(HasStaleRows(m_groups));
    auto* close = SetControlName(new QPushButton(TableText(TextId::SiteCloseButton), this), ControlId::SiteCloseButton);
    connect(m_goToButton, &QPushButton::clicked, this, [this] { GoToSelected(); });
    connect(m_fix, &QPushButton::clicked, this, [this] { FixSelected(); });
    connect(m_fixStale, &QPushButton::clicked, this, [this] { done(kFixStaleResult); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(TableText(TextId::SiteFilterLabel), this));
    filterRow->addWidget(m_errors);
    filterRow->addWidget(m_warnings);
    filterRow->addWidget(m_notes);
    filterRow->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_goToButton);
    buttons->addWidget(m_fix);
    buttons->addWidget(m_fixStale);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(filterRow);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_detail);
    layout->addLayout(buttons);
    resize(900, 460);
    Fill();
    // The keyboard starts in the findings: arrows choose, Enter goes to one.
    m_goToButton->setDefault(true);
    m_list->setFocus(Qt::OtherFocusReason);
}

FindingFilter SiteFindingsDialog::Filter() const
{
    FindingFilter filter;
    filter.errors = m_errors->isChecked();
    filter.warnings = m_warnings->isChecked();
    filter.notes = m_notes->isChecked();
    filter.text = m_text->text().toUtf8().toStdString();
    return filter;
}

// Each control that really changes already triggers Fill through its signal, with a filter that is
// still part old and part new. The closing call ends on the complete filter and also refills when
// nothing changed and no signal came.
void SiteFindingsDialog::SetFilter(const FindingFilter& filter)
{
    m_errors->setChecked(filter.errors);
    m_warnings->setChecked(filter.warnings);
    m_notes->setChecked(filter.notes);
    m_text->setText(QString::fromUtf8(filter.text));
    Fill();
}

void SiteFindingsDialog::Fill()
{
    m_list->clear();
    for (std::size_t g : FilteredGroups(m_groups, m_findings, Filter())) {
        const FindingGroup& group = m_groups[g];
        const QString text = QString::fromUtf8(ShownFindingText(group.text));
        auto* item = new QTreeWidgetItem({SeverityText(group.severity), text,
                                          QString::fromUtf8(GroupDevicesText(group, 3)),
                                          group.rows.empty() ? QString() : QString::number(group.rows.size())});
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(g));
        item->setToolTip(1, text);
        m_list->addTopLevelItem(item);
    }
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    SelectionChanged();
}

std::vector<std::size_t> SiteFindingsDialog::ShownGroups() const
{
    std::vector<std::size_t> shown;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        shown.push_back(m_list->topLevelItem(row)->data(0, Qt::UserRole).toULongLong());
    }
    return shown;
}

std::vector<std::size_t> SiteFindingsDialog::ShownFindings() const
{
    std::vector<std::size_t> shown;
    for (std::size_t g : ShownGroups()) {
        shown.push_back(m_groups[g].members.front());
    }
    return shown;
}

bool SiteFindingsDialog::SelectFinding(std::size_t finding)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const FindingGroup& group = m_groups[m_list->topLevelItem(row)->data(0, Qt::UserRole).toULongLong()];
        if (std::find(group.members.begin(), group.members.end(), finding) != group.members.end()) {
            m_list->setCurrentItem(m_list->topLevelItem(row));
            return true;
        }
    }
    return false;
}

QString SiteFindingsDialog::DetailText() const { return m_detail->text(); }

int SiteFindingsDialog::SelectedGroup() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    return item != nullptr ? static_cast<int>(item->data(0, Qt::UserRole).toULongLong()) : -1;
}

int SiteFindingsDialog::SelectedFinding() const
{
    const int group = SelectedGroup();
    return group >= 0 ? static_cast<int>(m_groups[static_cast<std::size_t>(group)].members.front()) : -1;
}

void SiteFindingsDialog::SelectionChanged()
{
    const int selected = SelectedGroup();
    FindingReplacement replacement;
    m_goToButton->setEnabled(selected >= 0);
    if (selected < 0) {
        m_detail->setText(QString());
        m_fix->setEnabled(false);
        return;
    }
    // The whole sentence, the fix in words and every device.
    const FindingGroup& group = m_groups[static_cast<std::size_t>(selected)];
    std::string detail = group.text;
    if (!group.fixWords.empty()) {
        detail += "\n" + group.fixWords;
    }
    if (group.members.size() > 1) {
        std::string devices;
        for (const std::string& mac : group.macs) {
            devices += (devices.empty() ? "" : ", ") + DeviceBytesAsUtf8(mac);
        }
        detail += "\n" + devices;
    }
    m_detail->setText(QString::fromUtf8(ShownFindingText(detail)));
    m_fix->setEnabled(ReplacementOfGroup(group, m_findings, replacement));
}

void SiteFindingsDialog::GoToSelected()
{
    const int finding = SelectedFinding();
    // The callback is optional, and calling an empty std::function would throw. The dialog stays
    // open after the call.
    if (finding >= 0 && m_goTo) {
        m_goTo(static_cast<std::size_t>(finding));
    }
}

void SiteFindingsDialog::FixSelected()
{
    const int group = SelectedGroup();
    FindingReplacement replacement;
    if (group >= 0 && ReplacementOfGroup(m_groups[static_cast<std::size_t>(group)], m_findings, replacement)) {
        m_fixFinding = m_groups[static_cast<std::size_t>(group)].members.front();
        done(kFixResult);
    }
}

}  // namespace korvo
