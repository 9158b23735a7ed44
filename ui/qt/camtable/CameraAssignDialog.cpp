#include "ui/qt/camtable/CameraAssignDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "texts/StringTable.h"
#include "camtable/CameraTableRules.h"
#include "ui/qt/widgets/IpAddressEdit.h"
#include "model/DottedAddress.h"

namespace korvo {

namespace {

QString Text(int id)
{
    return QString::fromUtf8(LoadText(id));
}

// The control's address, or empty while a field is empty.
std::string AddressOf(IpAddressEdit& edit)
{
    if (!edit.IsComplete()) {
        return std::string();
    }
    edit.CorrectFields();
    return edit.Text();
}

template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CameraAssignDialog::CameraAssignDialog(const std::vector<std::string>& addresses, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD_CAMERA_ASSIGN));
    setWindowTitle(Text(10001));
    setFixedSize(300, 230);
    auto* heading = Named(new QLabel(Text(10004), this), IDC_ASSIGN_HEADING);
    heading->setGeometry(15, 10, 270, 20);
    m_byName = Named(new QRadioButton(Text(10060), this), IDC_ASSIGN_BY_NAME);
    m_byName->setGeometry(25, 38, 250, 20);
    m_byRange = Named(new QRadioButton(Text(10052), this), IDC_ASSIGN_BY_RANGE);
    m_byRange->setGeometry(25, 62, 250, 20);
    m_rangeLabel = Named(new QLabel(Text(10061), this), IDC_ASSIGN_RANGE_LABEL);
    m_rangeLabel->setGeometry(45, 88, 200, 20);
    m_fromLabel = Named(new QLabel(Text(10056), this), IDC_ASSIGN_FROM_LABEL);
    m_fromLabel->setGeometry(55, 112, 60, 22);
    m_from = Named(new IpAddressEdit(this), IDC_ASSIGN_FROM);
    m_from->setGeometry(120, 112, 140, 22);
    m_toLabel = Named(new QLabel(Text(10057), this), IDC_ASSIGN_TO_LABEL);
    m_toLabel->setGeometry(55, 140, 60, 22);
    m_to = Named(new IpAddressEdit(this), IDC_ASSIGN_TO);
    m_to->setGeometry(120, 140, 140, 22);
    auto* ok = Named(new QPushButton(Text(10054), this), 1);
    ok->setGeometry(60, 190, 80, 24);
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(Text(10055), this), 2);
    cancel->setGeometry(160, 190, 80, 24);
    connect(ok, &QPushButton::clicked, this, &CameraAssignDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CameraAssignDialog::reject);
    connect(m_byName, &QRadioButton::toggled, this, &CameraAssignDialog::OnModeChanged);
    connect(m_byRange, &QRadioButton::toggled, this, &CameraAssignDialog::OnModeChanged);

    const ProposedRange range = ProposeAssignRange(addresses);
    for (IpAddressEdit* edit : {m_from, m_to}) {
        edit->SetHostAddressRanges();
    }
    m_from->SetText(QString::fromLatin1(range.start.c_str()));
    m_to->SetText(QString::fromLatin1(range.end.c_str()));
    m_byName->setChecked(true);
    OnModeChanged();
}

void CameraAssignDialog::OnModeChanged()
{
    const bool range = m_byRange->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_rangeLabel), static_cast<QWidget*>(m_fromLabel),
                       static_cast<QWidget*>(m_toLabel), static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to)}) {
        w->setEnabled(range);
    }
}

Address4 CameraAssignDialog::Start() const
{
    return AddressFromText(m_startText);
}

Address4 CameraAssignDialog::End() const
{
    return AddressFromText(m_endText);
}

void CameraAssignDialog::accept()
{
    m_mode = m_byRange->isChecked() ? Mode::AddressRange : Mode::NameOrder;
    m_startText = AddressOf(*m_from);
    m_endText = AddressOf(*m_to);
    QDialog::accept();
}

}  // namespace korvo
