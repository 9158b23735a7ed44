#include "ui/qt/pages/ListFilterBar.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/TableText.h"
#include "ui/qt/grid/EditableGrid.h"

namespace korvo {

ListFilterBar::ListFilterBar(EditableGrid* grid, Columns columns, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_columns(columns)
{
    SetControlName(this, ControlId::ListFilterBar);
    m_note = SetControlName(new QLabel(this), ControlId::ListFilterNote);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* label = new QLabel(TableText(TextId::FilterLabel), this);
    m_edit = SetControlName(new QLineEdit(this), ControlId::ListFilterEdit);
    m_edit->setClearButtonEnabled(true);
    m_edit->setPlaceholderText(QStringLiteral("LOBBY 10.1.0"));
    m_edit->setAccessibleName(TableText(TextId::FilterBoxName));
    m_edit->setToolTip(TableText(TextId::FilterBoxName));
    m_edit->setFixedWidth(220);
    label->setBuddy(m_edit);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_note, 1);
    layout->addWidget(label);
    layout->addWidget(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { Refilter(); });
    QAbstractItemModel* model = m_grid->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Refilter(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { Refilter(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Refilter(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { Refilter(); });
    Refilter();
}

ListFilterRow ListFilterBar::RowOf(int row) const
{
    ListFilterRow texts;
    texts.name = m_grid->CellText(row, m_columns.name);
    texts.mac = m_grid->CellText(row, m_columns.mac);
    texts.address = m_grid->CellText(row, m_columns.address);
    // The message cell shows a UI text: matched as UTF-8, as the box's text.
    const QTreeWidgetItem* item = m_grid->topLevelItem(row);
    texts.message = item != nullptr ? item->text(m_columns.message).toUtf8().toStdString() : std::string();
    texts.ticked = m_grid->IsRowChecked(row);
    return texts;
}

void ListFilterBar::Refilter()
{
    if (m_filtering) {
        return;
    }
    // Without a filter and with every row shown there is nothing to do: the
    // grid's every change comes here while a discovery fills it.
    const QString typed = m_edit->text();
    if (typed.trimmed().isEmpty() && !m_anyHidden) {
        m_result = ListFilterResult{std::vector<bool>(static_cast<std::size_t>(m_grid->RowCount()), true),
                                    m_grid->RowCount(), 0};
        m_note->clear();
        return;
    }
    m_filtering = true;
    std::vector<ListFilterRow> rows;
    rows.reserve(static_cast<std::size_t>(m_grid->RowCount()));
    for (int row = 0; row < m_grid->RowCount(); ++row) {
        rows.push_back(RowOf(row));
    }
    // Device texts are bytes in the cells (Latin-1 in the grid); the box's
    // ASCII is the same either way, anything else is matched as UTF-8
    // against the message and as Latin-1 against the device texts.
    ListFilterResult bytes = ApplyListFilter(typed.toLatin1().toStdString(), rows);
    const ListFilterResult ui = ApplyListFilter(typed.toUtf8().toStdString(), rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool shown = bytes.shown[i] || ui.shown[i];
        if (shown != bytes.shown[i]) {
            bytes.shown[i] = true;
            ++bytes.shownCount;
            bytes.hiddenTicked -= rows[i].ticked ? 1 : 0;
        }
        QTreeWidgetItem* item = m_grid->topLevelItem(static_cast<int>(i));
        if (item->isHidden() == shown) {
            item->setHidden(!shown);
            if (!shown) {
                item->setSelected(false);  // no key acts on a row that cannot be seen
            }
        }
    }
    m_result = bytes;
    m_anyHidden = m_result.shownCount < static_cast<int>(rows.size());
    if (typed.trimmed().isEmpty()) {
        m_note->clear();
    } else if (m_result.hiddenTicked > 0) {
        m_note->setText(TableTextWithValues(TextId::FilterHiddenTicked,
                                   {QString::number(m_result.shownCount), QString::number(rows.size()),
                                    QString::number(m_result.hiddenTicked)}));
    } else {
        m_note->setText(TableTextWithValues(TextId::FilterShown,
                                   {QString::number(m_result.shownCount), QString::number(rows.size())}));
    }
    m_filtering = false;
}

void ListFilterBar::FocusFilter()
{
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

}  // namespace korvo
