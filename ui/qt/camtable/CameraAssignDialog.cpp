#include "ui/qt/camtable/CameraAssignDialog.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ui/qt/controls/ControlNames.h"
#include "texts/StringTable.h"
#include "camtable/CameraTableRules.h"
#include "ui/qt/widgets/IpAddressEdit.h"
#include "model/DottedAddress.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

// The control's address, or empty while a field is empty.
std::string AddressOf(IpAddressEdit& edit)
{
    // Tested first, so a partly filled control gives an empty string and not a fragment of an
    // address.
    if (!edit.IsComplete()) {
        return std::string();
    }
    // Changes the control itself, and has to come before Text so that the corrected fields are the
    // ones returned.
    edit.CorrectFields();
    return edit.Text();
}


}  // namespace

CameraAssignDialog::CameraAssignDialog(const std::vector<std::string>& addresses, QWidget* parent)
    : QDialog(parent)
{
    SetControlName(this, ControlId::AssignDialog);
    setWindowTitle(Text(TextId::AppTitle));
    setFixedSize(300, 230);
    auto* heading = SetControlName(new QLabel(Text(TextId::AutoCameraAssignHeading), this), ControlId::AssignHeading);
    heading->setGeometry(15, 10, 270, 20);
    m_byName = SetControlName(new QRadioButton(Text(TextId::CameraNameOrder), this), ControlId::AssignByNameRadio);
    m_byName->setGeometry(25, 38, 250, 20);
    m_byRange = SetControlName(new QRadioButton(Text(TextId::IpAddressRange), this), ControlId::AssignByRangeRadio);
    m_byRange->setGeometry(25, 62, 250, 20);
    m_rangeLabel = SetControlName(new QLabel(Text(TextId::RangeLabel), this), ControlId::AssignRangeLabel);
    m_rangeLabel->setGeometry(45, 88, 200, 20);
    m_fromLabel = SetControlName(new QLabel(Text(TextId::FromColonLabel), this), ControlId::AssignFromLabel);
    m_fromLabel->setGeometry(55, 112, 60, 22);
    m_from = SetControlName(new IpAddressEdit(this), ControlId::AssignFromEdit);
    m_from->setGeometry(120, 112, 140, 22);
    m_toLabel = SetControlName(new QLabel(Text(TextId::ToColonLabel), this), ControlId::AssignToLabel);
    m_toLabel->setGeometry(55, 140, 60, 22);
    m_to = SetControlName(new IpAddressEdit(this), ControlId::AssignToEdit);
    m_to->setGeometry(120, 140, 140, 22);
    m_from->NameForScreenReaders(AccessibleText(TextId::AccessibleIpRangeFrom));
    m_to->NameForScreenReaders(AccessibleText(TextId::AccessibleIpRangeTo));
    auto* ok = SetControlName(new QPushButton(Text(TextId::OkButton), this), ControlId::AssignOkButton);
    ok->setGeometry(60, 190, 80, 24);
    ok->setDefault(true);
    auto* cancel = SetControlName(new QPushButton(Text(TextId::CancelButton), this), ControlId::AssignCancelButton);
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
    // The two buttons share a parent and exclude each other, so testing one is enough.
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
    // Copied before QDialog::accept, which ends the dialog and lets the caller read the results.
    // The texts are stored in name order mode too, so the mode must be checked before the range is
    // used.
    m_mode = m_byRange->isChecked() ? Mode::AddressRange : Mode::NameOrder;
    m_startText = AddressOf(*m_from);
    m_endText = AddressOf(*m_to);
    QDialog::accept();
}

}  // namespace korvo
