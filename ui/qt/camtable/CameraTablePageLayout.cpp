// The Camera Table page's controls: their creation, the grid's columns and
// the page's layout.
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <utility>

#include "texts/StringTable.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/widgets/IpAddressEdit.h"

namespace korvo {

void CameraTablePage::BuildControls()
{
    const auto text = [](TextId id) { return QString::fromUtf8(LoadText(id)); };
    m_controllerLabel = new QLabel(text(TextId::ControllerTab), this);
    SetControlName(m_controllerLabel, ControlId::TableControllerLabel);
    m_controller = new QComboBox(this);
    SetControlName(m_controller, ControlId::TableControllerChoice);
    NameForScreenReaders(m_controller, TextId::ControllerTab);
    m_macLabel = new QLabel(text(TextId::MacAddress), this);
    SetControlName(m_macLabel, ControlId::TableMacLabel);
    m_mac = new QLineEdit(this);
    m_mac->setReadOnly(true);
    SetControlName(m_mac, ControlId::TableMacText);
    NameForScreenReaders(m_mac, TextId::MacAddress);

    m_filter = new QGroupBox(text(TextId::FilterGroup), this);
    SetControlName(m_filter, ControlId::TableFilterGroup);
    m_unused = new QRadioButton(text(TextId::FilterUnused), m_filter);
    SetControlName(m_unused, ControlId::TableUnusedRadio);
    m_byName = new QRadioButton(text(TextId::Name), m_filter);
    SetControlName(m_byName, ControlId::TableNameRadio);
    m_nameFilter = new QLineEdit(m_filter);
    SetControlName(m_nameFilter, ControlId::TableNameFilterEdit);
    NameForScreenReaders(m_nameFilter, TextId::AccessibleNameFilter);
    m_byIp = new QRadioButton(text(TextId::IpAddress), m_filter);
    SetControlName(m_byIp, ControlId::TableIpRadio);
    m_ipStart = new IpAddressEdit(m_filter);
    SetControlName(m_ipStart, ControlId::TableIpStartEdit);
    m_ipStart->SetHostAddressRanges();
    m_ipStart->NameForScreenReaders(AccessibleText(TextId::AccessibleIpFilterStart));
    m_filterStart = CameraFilter().rangeStart;
    m_ipStart->SetText(QString::fromLatin1(m_filterStart.data(), static_cast<qsizetype>(m_filterStart.size())));
    m_dash = new QLabel(QStringLiteral("-"), m_filter);
    SetControlName(m_dash, ControlId::TableIpDash);
    m_ipEnd = new QLineEdit(QStringLiteral("213"), m_filter);
    SetControlName(m_ipEnd, ControlId::TableIpEndEdit);
    NameForScreenReaders(m_ipEnd, TextId::AccessibleIpFilterEnd);
    m_unused->setChecked(true);

    m_refresh = MakeButton(ControlId::TableRefreshButton, TextId::RefreshButton);
    m_autoAssign = MakeButton(ControlId::TableAutoAssignButton, TextId::AutoAssignButton);
    m_copy = MakeButton(ControlId::TableCopyButton, TextId::CopyButton);
    m_clear = MakeButton(ControlId::TableClearButton, TextId::ClearButton);
    m_apply = MakeButton(ControlId::TableApplyButton, TextId::ApplyButton);
}

void CameraTablePage::InitGridColumns()
{
    const auto text = [](TextId id) { return QString::fromUtf8(LoadText(id)); };
    m_table->InsertGridColumn(kColCheck, QString(), 25);
    m_table->InsertGridColumn(kColGroup, text(TextId::GroupNoColumn), 95);
    m_table->InsertGridColumn(kColName, text(TextId::CameraNameColumn), 110);
    m_table->InsertGridColumn(kColMac, text(TextId::MacAddress), 130);
    m_table->InsertGridColumn(kColIp, text(TextId::IpAddress), 110);
    // The five columns before this one take 25 + 95 + 110 + 130 + 110 = 470 pixels, and 488 leaves
    // 18 to spare. A viewport of 900 gives the Message column 412; below 538 it stays at 50. If a
    // column width changes, 488 must change here and in LayoutControls.
    m_table->InsertGridColumn(kColMessage, text(TextId::MessageColumn), std::max(50, m_table->viewport()->width() - 488));
    for (int column : {kColCheck, kColGroup, kColMessage}) {
        m_table->AddReadOnlyColumn(column);
    }
    // These are the columns for which the page answers that a cell can be edited, provided its row
    // is not locked.
    for (int column : {kColName, kColMac, kColIp}) {
        m_table->AddComboColumn(column);
    }
    // Group numbers and IP addresses need their own sort kinds, since plain text would put
    // Group10-1 before Group2-1. The check and Message columns are left out and do not sort.
    const std::pair<int, SortKind> sorts[] = {{kColGroup, SortKind::GroupNumber},
                                              {kColName, SortKind::Text},
                                              {kColMac, SortKind::Text},
                                              {kColIp, SortKind::IpAddress}};
    for (const auto& [column, kind] : sorts) {
        m_table->AddSortColumn(column);
        m_table->SetSortKind(column, kind);
    }
}

void CameraTablePage::LayoutControls()
{
    const int w = width();
    const int h = height();
    m_controllerLabel->setGeometry(20, 10, 80, 20);
    m_controller->setGeometry(20, 32, 200, 22);
    m_macLabel->setGeometry(240, 10, 100, 20);
    m_mac->setGeometry(240, 32, 140, 22);
    // The controls inside the group box are its children, so their positions below count from its
    // corner and not from the page's.
    m_filter->setGeometry(400, 0, 485, 120);
    m_unused->setGeometry(10, 20, 120, 20);
    m_byName->setGeometry(140, 20, 120, 20);
    m_byIp->setGeometry(280, 20, 150, 20);
    m_nameFilter->setGeometry(140, 50, 120, 22);
    // Four fields of three digits and their dots.
    m_ipStart->setGeometry(280, 50, 135, 22);
    m_dash->setGeometry(420, 50, 10, 22);
    m_ipEnd->setGeometry(435, 50, 40, 22);
    // A page smaller than the margins would give a negative size; a height of 150, for example,
    // gives -40, which becomes 0.
    Grid()->setGeometry(20, 140, std::max(0, w - 40), std::max(0, h - 190));
    // The Message column takes the width the other columns leave.
    if (m_table->GridColumnCount() == kColumnCount) {
        // The scroll bar's width is always taken off, so the column does not change when the bar
        // appears. A grid 960 wide with a frame of 1 and a bar of 16 leaves 942, and Message gets
        // 942 - 488 = 454.
        const int client = m_table->width() - 2 * m_table->frameWidth() -
                           m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
        m_table->setColumnWidth(kColMessage, std::max(50, client - 488));
    }
    QPushButton* buttons[] = {m_refresh, m_autoAssign, m_copy, m_clear, m_apply};
    for (int i = 0; i < 5; ++i) {
        // The array order is the order from left to right. On a page 1000 wide the buttons start
        // at 500, 600, 700, 800 and 900, and the last ends at 980, level with the grid's right
        // edge.
        buttons[i]->setGeometry(w - 500 + 100 * i, h - 30, 80, 20);
    }
}

}  // namespace korvo
