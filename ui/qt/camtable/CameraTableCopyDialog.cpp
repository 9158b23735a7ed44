#include "ui/qt/camtable/CameraTableCopyDialog.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "ui/qt/controls/ControlNames.h"
#include "texts/StringTable.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

constexpr int kWidth = 246;
constexpr int kHeight = 298;

}  // namespace

CameraTableCopyDialog::CameraTableCopyDialog(const std::vector<std::pair<int, std::string>>& sources,
                                               const std::string& destination, QWidget* parent)
    : QDialog(parent)
{
    SetControlName(this, ControlId::CopyDialog);
    setWindowTitle(Text(TextId::AppTitle));
    setFixedSize(kWidth, kHeight);

    m_heading = new QLabel(Text(TextId::TableCopyHeading), this);
    SetControlName(m_heading, ControlId::CopyHeading);
    m_heading->adjustSize();
    m_heading->move(10, 20);

    m_source = new QComboBox(this);
    SetControlName(m_source, ControlId::CopySourceChoice);
    NameForScreenReaders(m_source, TextId::AccessibleCopySource);
    for (const auto& [index, text] : sources) {
        m_source->addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), index);
    }
    m_source->setGeometry(25, m_heading->geometry().bottom() + 1 + 20, kWidth - 50, 22);
    m_source->setMaxVisibleItems(4);

    m_destination = new QLineEdit(this);
    SetControlName(m_destination, ControlId::CopyDestinationChoice);
    NameForScreenReaders(m_destination, TextId::AccessibleCopyDestination);
    m_destination->setReadOnly(true);
    m_destination->setText(QString::fromLatin1(destination.data(), static_cast<qsizetype>(destination.size())));
    m_destination->setGeometry(25, kHeight - 91, kWidth - 50, 21);

    auto* ok = new QPushButton(Text(TextId::OkButton), this);
    SetControlName(ok, ControlId::CopyOkButton);
    ok->setGeometry(35, kHeight - 50, 75, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text(TextId::CancelButton), this);
    SetControlName(cancel, ControlId::CopyCancelButton);
    cancel->setGeometry(kWidth - 110, kHeight - 50, 75, 25);
    connect(ok, &QPushButton::clicked, this, &CameraTableCopyDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CameraTableCopyDialog::reject);

    if (m_source->count() > 0) {
        m_source->setCurrentIndex(0);
    }
}

void CameraTableCopyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget() != nullptr) {
        // Centres on the top-level window that holds the parent, since the parent itself may be a
        // widget inside it.
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    m_source->setFocus();
}

QPixmap CameraTableCopyDialog::ArrowPicture()
{
    QPixmap picture(47, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(15, 2);
    arrow.lineTo(32, 2);
    arrow.lineTo(32, 24);
    arrow.lineTo(44, 24);
    // The tip lies midway between the corners of the head: (3 + 44) / 2 = 23.5.
    arrow.lineTo(23.5, 46);
    arrow.lineTo(3, 24);
    arrow.lineTo(15, 24);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(96, 96, 96), 1));
    painter.setBrush(QColor(160, 160, 160));
    painter.drawPath(arrow);
    return picture;
}

void CameraTableCopyDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QRect list = m_source->geometry();
    // 23 is half of the picture's 47 pixels, rounded down. The list starts at 25 and is 196 wide,
    // so the arrow starts at 25 + 98 - 23 = 100, with a gap of 25 pixels below the list.
    painter.drawPixmap(list.left() + list.width() / 2 - 23, list.bottom() + 1 + 25, ArrowPicture());
}

void CameraTableCopyDialog::accept()
{
    m_sourceText = m_source->currentText().toLatin1().toStdString();
    // With an empty list there is no item data, and toInt() would give 0, which could pass for a
    // real controller index. The position test keeps that case at -1.
    m_sourceIndex = m_source->currentIndex() >= 0 ? m_source->currentData().toInt() : -1;
    QDialog::accept();
}

}  // namespace korvo
