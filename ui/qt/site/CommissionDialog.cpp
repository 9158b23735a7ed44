#include "ui/qt/site/CommissionDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/AccessibleName.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

enum Column { kColState = 0, kColLine, kColName, kColMac, kColIp, kColWhat, kColumnCount };

constexpr std::array<PlanDeviceState, 4> kStates = {PlanDeviceState::Done, PlanDeviceState::ToDo,
                                                    PlanDeviceState::Missing, PlanDeviceState::Unplanned};
constexpr std::array<ControlId, 4> kStateControls = {ControlId::CommissionFilterDone, ControlId::CommissionFilterToDo,
                                                     ControlId::CommissionFilterMissing,
                                                     ControlId::CommissionFilterUnplanned};

}  // namespace

CommissionDialog::CommissionDialog(std::vector<CommissionRow> rows, const PlanComparison& comparison, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows))
{
    SetControlName(this, ControlId::CommissionDialog);
    setWindowTitle(Text(TextId::CommissionHeading));
    if (parent != nullptr) {
        setFont(parent->window()->font());
    }
    for (const PlanDeviceComparison& device : comparison.devices) {
        m_macs.push_back(device.mac);
        m_spares.push_back(device.state == PlanDeviceState::Missing ? device.replacement : std::string());
    }
    m_macs.resize(m_rows.size());
    m_spares.resize(m_rows.size());

    m_summary = SetControlName(new QLabel(this), ControlId::CommissionSummary);
    m_summary->setTextFormat(Qt::PlainText);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(Text(TextId::CommissionFilterLabel), this));
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        int count = 0;
        for (const CommissionRow& row : m_rows) {
            count += row.state == kStates[i] ? 1 : 0;
        }
        QString label = Text(TextId::CommissionStateCount);
        label.replace(label.indexOf(QStringLiteral("%s")), 2,
                      QString::fromUtf8(PlanStateText(kStates[i], CurrentUiLanguage())));
        label.replace(label.indexOf(QStringLiteral("%s")), 2, QString::number(count));
        m_states[i] = SetControlName(new QCheckBox(label, this), kStateControls[i]);
        m_states[i]->setChecked(true);
        connect(m_states[i], &QCheckBox::toggled, this, [this] { Fill(); });
        filterRow->addWidget(m_states[i]);
    }
    m_text = SetControlName(new QLineEdit(this), ControlId::CommissionFilterText);
    NameForScreenReaders(m_text, TextId::CommissionFilterLabel);
    m_text->setClearButtonEnabled(true);
    connect(m_text, &QLineEdit::textChanged, this, [this] { Fill(); });
    filterRow->addWidget(m_text, 1);

    m_list = SetControlName(new QTreeWidget(this), ControlId::CommissionList);
    NameForScreenReaders(m_list, TextId::CommissionHeading);
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setColumnCount(kColumnCount);
    m_list->setHeaderLabels({Text(TextId::CommissionColumnState), Text(TextId::CommissionColumnLine),
                             Text(TextId::Name), Text(TextId::MacAddress), Text(TextId::IpAddress),
                             Text(TextId::CommissionColumnWhat)});
    for (int column = 0; column < kColWhat; ++column) {
        m_list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    m_list->header()->setSectionResizeMode(kColWhat, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    m_list->setTextElideMode(Qt::ElideNone);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        const int row = SelectedRow();
        m_replace->setEnabled(row >= 0 && !m_spares[static_cast<std::size_t>(row)].empty());
    });

    m_replace = SetControlName(new QPushButton(Text(TextId::CommissionReplaceButton), this),
                               ControlId::CommissionReplaceButton);
    m_replace->setEnabled(false);
    m_ok = SetControlName(new QPushButton(Text(TextId::CommissionButton), this), ControlId::CommissionOkButton);
    m_ok->setDefault(true);
    auto* cancel = SetControlName(new QPushButton(Text(TextId::CancelButton), this), ControlId::CommissionCancelButton);
    connect(m_replace, &QPushButton::clicked, this, [this] { ReplaceSelected(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_replace);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(filterRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(900, 480);
    Fill();
}

CommissionFilter CommissionDialog::Filter() const
{
    CommissionFilter filter;
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        filter.states[static_cast<std::size_t>(kStates[i])] = m_states[i]->isChecked();
    }
    filter.words = m_text->text().toStdString();
    return filter;
}

void CommissionDialog::SetFilter(const CommissionFilter& filter)
{
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        m_states[i]->setChecked(filter.states[static_cast<std::size_t>(kStates[i])]);
    }
    m_text->setText(QString::fromStdString(filter.words));
    Fill();
}

std::vector<std::size_t> CommissionDialog::ShownRows() const
{
    std::vector<std::size_t> shown;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        shown.push_back(m_list->topLevelItem(i)->data(0, Qt::UserRole).toULongLong());
    }
    return shown;
}

void CommissionDialog::Fill()
{
    const CommissionFilter filter = Filter();
    m_list->clear();
    std::size_t shown = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CommissionRow& row = m_rows[i];
        if (!CommissionRowShown(row, filter)) {
            continue;
        }
        ++shown;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(kColState, QString::fromUtf8(PlanStateText(row.state, CurrentUiLanguage())));
        item->setText(kColLine, row.line > 0 ? QString::number(row.line) : QString());
        item->setText(kColName, QString::fromUtf8(row.name));
        item->setText(kColMac, QString::fromUtf8(row.mac));
        item->setText(kColIp, QString::fromUtf8(row.ip));
        item->setText(kColWhat, QString::fromUtf8(row.what));
        item->setToolTip(kColWhat, QString::fromUtf8(row.what));
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    }
    QString summary = Text(TextId::CommissionShown);
    summary.replace(summary.indexOf(QStringLiteral("%s")), 2, QString::number(shown));
    summary.replace(summary.indexOf(QStringLiteral("%s")), 2, QString::number(m_rows.size()));
    m_summary->setText(summary);
    m_replace->setEnabled(false);
}

int CommissionDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    return static_cast<int>(selected.front()->data(0, Qt::UserRole).toULongLong());
}

bool CommissionDialog::SelectRow(std::size_t row)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toULongLong() == row) {
            m_list->clearSelection();
            m_list->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

void CommissionDialog::ReplaceSelected()
{
    const int row = SelectedRow();
    if (row < 0 || m_spares[static_cast<std::size_t>(row)].empty()) {
        return;
    }
    m_replaceOld = m_macs[static_cast<std::size_t>(row)];
    m_replaceNew = m_spares[static_cast<std::size_t>(row)];
    done(kReplaceResult);
}

}  // namespace korvo
