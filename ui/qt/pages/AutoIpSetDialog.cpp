#include "ui/qt/pages/AutoIpSetDialog.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QLabel>
#include <QPushButton>

#include "ui/qt/widgets/DialogUnits.h"
#include "ui/qt/controls/ControlNames.h"
#include "texts/StringTable.h"
#include "ui/qt/widgets/IpAddressEdit.h"

namespace korvo {

namespace {

// Counting both ends, the initial range from .101 to .228 covers 128 addresses.
constexpr const char* kInitialFrom = "192.168.0.101";
constexpr const char* kInitialTo = "192.168.0.228";

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

AutoIpAddressResult ReadEntry(IpAddressEdit& edit)
{
    // The fields are corrected first, so that text, value and octets all describe the same
    // corrected address.
    edit.CorrectFields();
    return AutoIpAddressResult{edit.Text(), edit.Value(), edit.Octets()};
}

}  // namespace

AutoIpSetDialog::AutoIpSetDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    SetControlName(this, ControlId::AutoIpDialog);
    QFont templateFont(QStringLiteral("Arial"));
    templateFont.setPointSize(8);
    setFont(templateFont);
    setWindowTitle(Text(TextId::AppTitle));

    // Positions in dialog units of the 164 x 155 template.
    const auto place = [this](QWidget* widget, int x, int y, int w, int h) {
        const QSize origin = DialogUnitsToPixels(font(), x, y);
        const QSize size = DialogUnitsToPixels(font(), w, h);
        widget->setGeometry(origin.width(), origin.height(), size.width(), size.height());
    };
    const auto label = [this, &place](const QString& text, int x, int y, int w) {
        auto* widget = new QLabel(text, this);
        place(widget, x, y, w, 10);
        return widget;
    };
    SetControlName(label(Text(TextId::AutoIpAssignHeading), 10, 10, 144), ControlId::AutoIpHeading);
    SetControlName(label(Text(TextId::IpAddressRange), 10, 30, 144), ControlId::AutoIpRangeLabel);
    SetControlName(label(Text(TextId::RangeFrom), 16, 52, 30), ControlId::AutoIpFromLabel);
    label(QStringLiteral(":"), 46, 52, 6);
    SetControlName(label(Text(TextId::RangeTo), 16, 80, 30), ControlId::AutoIpToLabel);
    label(QStringLiteral(":"), 46, 80, 6);

    m_fromEdit = new IpAddressEdit(this);
    SetControlName(m_fromEdit, ControlId::AutoIpFromEdit);
    place(m_fromEdit, 54, 50, 96, 14);
    m_toEdit = new IpAddressEdit(this);
    SetControlName(m_toEdit, ControlId::AutoIpToEdit);
    place(m_toEdit, 54, 78, 96, 14);
    for (IpAddressEdit* edit : {m_fromEdit, m_toEdit}) {
        edit->SetHostAddressRanges();
    }
    m_fromEdit->NameForScreenReaders(AccessibleText(TextId::AccessibleIpRangeFrom));
    m_toEdit->NameForScreenReaders(AccessibleText(TextId::AccessibleIpRangeTo));
    m_fromEdit->SetText(QString::fromLatin1(kInitialFrom));
    m_toEdit->SetText(QString::fromLatin1(kInitialTo));

    m_ok = new QPushButton(Text(TextId::OkButton), this);
    SetControlName(m_ok, ControlId::AutoIpOkButton);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    place(m_ok, 22, 125, 50, 14);
    m_cancel = new QPushButton(Text(TextId::CancelButton), this);
    SetControlName(m_cancel, ControlId::AutoIpCancelButton);
    m_cancel->setAutoDefault(false);
    place(m_cancel, 92, 125, 50, 14);
    connect(m_ok, &QPushButton::clicked, this, &AutoIpSetDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &AutoIpSetDialog::reject);

    setFixedSize(DialogUnitsToPixels(font(), 164, 155));
    m_fromEdit->setFocus(Qt::OtherFocusReason);
}

void AutoIpSetDialog::accept()
{
    // The results are stored before the base class closes the dialog and emits its signals, so
    // whoever reacts to those already finds them filled.
    m_from = ReadEntry(*m_fromEdit);
    m_to = ReadEntry(*m_toEdit);
    QDialog::accept();
}

}  // namespace korvo
