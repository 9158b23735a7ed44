#include "ui/qt/sitefile/SiteCompareDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>

#include "model/CameraTableLayout.h"
#include "sitefile/SameMac.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

QString Device(const std::string& bytes)
{
    return QString::fromUtf8(ShownDeviceBytes(bytes, TextOutput::Screen));
}

const DeviceRecord* Find(const SiteSnapshot& s, const std::string& mac)
{
    for (const auto* devices : {&s.cameras, &s.controllers}) {
        for (const DeviceRecord& d : *devices) {
            if (sitefile_detail::SameMac(d.mac, mac)) {
                return &d;
            }
        }
    }
    return nullptr;
}

// "CAM001 02-4B-56-00-00-01": the name now, else at the handover.
QString Label(const SiteSnapshot& handover, const SiteSnapshot& now, const std::string& mac)
{
    const DeviceRecord* device = Find(now, mac);
    if (device == nullptr) {
        device = Find(handover, mac);
    }
    return device == nullptr || device->name.empty() ? Device(mac) : Device(device->name + " " + mac);
}

// The field's word as the lists name their columns.
QString FieldText(const std::string& field)
{
    if (field == "Name") return Text(TextId::Name);
    if (field == "IP Address") return Text(TextId::IpAddress);
    if (field == "Subnet Mask") return Text(TextId::SubnetMask);
    if (field == "Gateway address") return Text(TextId::GatewayAddress);
    if (field == "MAC Address") return Text(TextId::MacAddress);
    return QString::fromUtf8(field);
}

}  // namespace

QString DifferenceKindText(SiteDifferenceKind kind)
{
    switch (kind) {
    case SiteDifferenceKind::Added: return Text(TextId::SiteCompareAdded);
    case SiteDifferenceKind::Gone: return Text(TextId::SiteCompareGone);
    case SiteDifferenceKind::Moved: return Text(TextId::SiteCompareMoved);
    case SiteDifferenceKind::Replaced: return Text(TextId::SiteCompareReplaced);
    case SiteDifferenceKind::SettingChanged: return Text(TextId::SiteCompareSettingChanged);
    case SiteDifferenceKind::RowChanged: return Text(TextId::SiteCompareRowChanged);
    case SiteDifferenceKind::TableNotRead: return Text(TextId::SiteCompareTableNotRead);
    }
    return {};
}

SiteCompareDialog::SiteCompareDialog(const SiteSnapshot& handover, const SiteSnapshot& now,
                                     const std::vector<SiteDifference>& differences, QWidget* parent)
    : QDialog(parent)
{
    SetControlName(this, ControlId::SiteCompareDialog);
    setWindowTitle(Text(TextId::SiteCompareCaption));
    if (parent != nullptr) {
        setFont(parent->window()->font());
    }
    const QString taken = QString::fromUtf8(ShownUtf8(handover.taken, TextOutput::Screen));
    m_summary = SetControlName(new QLabel(this), ControlId::SiteCompareSummary);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    QString summary = Text(differences.empty() ? TextId::SiteCompareSame : TextId::SiteCompareAgainst);
    for (const QString& value : {taken, QString::number(differences.size())}) {
        const qsizetype at = summary.indexOf(QStringLiteral("%s"));
        if (at >= 0) {
            summary.replace(at, 2, value);
        }
    }
    m_summary->setText(summary);

    m_list = SetControlName(new QTreeWidget(this), ControlId::SiteCompareList);
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({Text(TextId::SiteCompareKindColumn), Text(TextId::SiteCompareDeviceColumn),
                             Text(TextId::SiteCompareFieldColumn), Text(TextId::SiteCompareBeforeColumn),
                             Text(TextId::SiteCompareAfterColumn)});
    for (int column = 0; column < 5; ++column) {
        m_list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    for (const SiteDifference& d : differences) {
        QString device = Label(handover, now, d.mac);
        if (d.kind == SiteDifferenceKind::RowChanged) {
            const DeviceRecord* controller = Find(handover, d.controller);
            device = Label(handover, now, d.controller) + QStringLiteral(" ") +
                     QString::fromStdString(
                         GroupText(d.tableIndex, LayoutForModel(controller != nullptr ? controller->model : "")));
        }
        const bool addresses = d.field != "Name";
        const auto value = [addresses](const std::string& v) {
            return addresses ? QString::fromStdString(v) : Device(v);
        };
        auto* item = new QTreeWidgetItem(
            {DifferenceKindText(d.kind), device, d.field.empty() ? QString() : FieldText(d.field),
             value(d.before), d.kind == SiteDifferenceKind::Replaced ? Label(handover, now, d.otherMac) : value(d.after)});
        m_list->addTopLevelItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Text(TextId::SiteCloseButton));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(860, 420);
}

QString SiteCompareDialog::SummaryText() const
{
    return m_summary->text();
}

}  // namespace korvo
