#include "ui/qt/pages/AutoIpSetDialog.h"

#include <QLabel>
#include <QPushButton>

#include "ui/qt/widgets/DialogUnits.h"
#include "texts/StringTable.h"
#include "ui/qt/widgets/IpAddressEdit.h"

namespace korvo {

namespace {

constexpr int kStrTitle = 10001;
constexpr int kStrHeading = 10002;   // "Auto IP assign"
constexpr int kStrRange = 10052;     // "IP Address range"
constexpr int kStrFrom = 10065;
constexpr int kStrTo = 10066;
constexpr int kStrOk = 10054;
constexpr int kStrCancel = 10055;

constexpr const char* kInitialFrom = "192.168.0.101";
constexpr const char* kInitialTo = "192.168.0.228";

QString Text(int id)
{
    return QString::fromUtf8(LoadText(id));
}

AutoIpAddressResult ReadEntry(IpAddressEdit& edit)
{
    edit.CorrectFields();
    return AutoIpAddressResult{edit.Text(), edit.Value(), edit.Octets()};
}

}  // namespace

AutoIpSetDialog::AutoIpSetDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QString::number(IDD_AUTOIP_SET));
    QFont templateFont(QStringLiteral("Arial"));
    templateFont.setPointSize(8);
    setFont(templateFont);
    setWindowTitle(Text(kStrTitle));

    // Positions in dialog units of the 164 x 155 template.
    const auto place = [this](QWidget* widget, int x, int y, int w, int h) {
        const QSize origin = DialogUnitsToPixels(font(), x, y);
        const QSize size = DialogUnitsToPixels(font(), w, h);
        widget->setGeometry(origin.width(), origin.height(), size.width(), size.height());
    };
    const auto label = [this, &place](int id, const QString& text, int x, int y, int w) {
        auto* widget = new QLabel(text, this);
        if (id != 0) {
            widget->setObjectName(QString::number(id));
        }
        place(widget, x, y, w, 10);
        return widget;
    };
    label(1004, Text(kStrHeading), 10, 10, 144);
    label(1005, Text(kStrRange), 10, 30, 144);
    label(1006, Text(kStrFrom), 16, 52, 30);
    label(0, QStringLiteral(":"), 46, 52, 6);
    label(1007, Text(kStrTo), 16, 80, 30);
    label(0, QStringLiteral(":"), 46, 80, 6);

    m_fromEdit = new IpAddressEdit(this);
    m_fromEdit->setObjectName(QString::number(IDC_AUTOIP_FROM));
    place(m_fromEdit, 54, 50, 96, 14);
    m_toEdit = new IpAddressEdit(this);
    m_toEdit->setObjectName(QString::number(IDC_AUTOIP_TO));
    place(m_toEdit, 54, 78, 96, 14);
    for (IpAddressEdit* edit : {m_fromEdit, m_toEdit}) {
        edit->SetHostAddressRanges();
    }
    m_fromEdit->SetText(QString::fromLatin1(kInitialFrom));
    m_toEdit->SetText(QString::fromLatin1(kInitialTo));

    m_ok = new QPushButton(Text(kStrOk), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    place(m_ok, 22, 125, 50, 14);
    m_cancel = new QPushButton(Text(kStrCancel), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setAutoDefault(false);
    place(m_cancel, 92, 125, 50, 14);
    connect(m_ok, &QPushButton::clicked, this, &AutoIpSetDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &AutoIpSetDialog::reject);

    setFixedSize(DialogUnitsToPixels(font(), 164, 155));
    m_fromEdit->setFocus(Qt::OtherFocusReason);
}

void AutoIpSetDialog::accept()
{
    m_from = ReadEntry(*m_fromEdit);
    m_to = ReadEntry(*m_toEdit);
    QDialog::accept();
}

}  // namespace korvo
