#include "ui/qt/site/SiteReplaceDialog.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "site/SiteFindingsView.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

// Device bytes as the window shows them (texts/ShownText.h).
QString Bytes(const std::string& bytes)
{
    return QString::fromUtf8(ShownDeviceBytes(bytes, TextOutput::Screen));
}

// A MAC address as the choice's data: its bytes, one Latin-1 character each.
QString MacData(const std::string& mac)
{
    return QString::fromLatin1(mac.data(), static_cast<qsizetype>(mac.size()));
}

// The text with its "%s" replaced by the device's bytes (as Latin-1), UTF-8.
std::string WithValue(TextId id, const std::string& value)
{
    std::string text = LoadText(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, DeviceBytesAsUtf8(value));
    }
    return text;
}

// "MAC  name  address" of a camera that answered.
QString CameraChoiceText(const DeviceRecord& camera)
{
    return Bytes(camera.mac) + QStringLiteral("  ") + Bytes(camera.name) + QStringLiteral("  ") +
           QString::fromLatin1(AddressText(camera.ip));
}

// "MAC  name  address" of a table's row that names the camera.
QString TableChoiceText(const SiteInput& site, const std::string& mac)
{
    // The first matching row in table order supplies the name and address, even if later tables
    // name the same camera differently. Rows are matched with SameMacAddress, but the text shows
    // the address as it was passed in.
    for (const SiteTable& table : site.tables) {
        for (const CameraTableEntry& row : table.rows) {
            if (SameMacAddress(row.mac, mac)) {
                return Bytes(mac) + QStringLiteral("  ") + Bytes(row.name) + QStringLiteral("  ") +
                       QString::fromLatin1(AddressText(row.ip));
            }
        }
    }
    // No table names the camera, so the address alone has to do.
    return Bytes(mac);
}

// "NAME MAC" of a controller, or its MAC address alone.
std::string ControllerText(const DeviceRecord& controller)
{
    return controller.name.empty() ? controller.mac : DeviceBytesAsUtf8(controller.name) + " " + controller.mac;
}

}  // namespace

std::string ReplacementRefusalText(const ReplacementPlan& plan, const std::string& newMac)
{
    switch (plan.refusal) {
    case ReplacementRefusal::None: return {};
    case ReplacementRefusal::SameCamera:
    case ReplacementRefusal::OldAnswered: return WithValue(TextId::SiteReplaceOldAnswered, plan.oldMac);
    case ReplacementRefusal::NewDidNotAnswer: return WithValue(TextId::SiteReplaceNewMissing, newMac);
    case ReplacementRefusal::NewWriteProtected: return WithValue(TextId::SiteReplaceNewProtected, newMac);
    case ReplacementRefusal::NothingKnownOfOld: return WithValue(TextId::SiteReplaceOldUnknown, plan.oldMac);
    case ReplacementRefusal::TableNotRead:
        return WithValue(TextId::SiteReplaceTableMissing, ControllerText(plan.refusedController));
    case ReplacementRefusal::ControllerWriteProtected: return WriteProtectedTablesText(plan);
    }
    return {};
}

std::string WriteProtectedTablesText(const ReplacementPlan& plan)
{
    std::string names;
    for (const DeviceRecord& controller : WriteProtectedControllers(plan)) {
        names += (names.empty() ? "" : ", ") + DeviceBytesAsUtf8(controller.name) + " (" + controller.mac + ")";
    }
    return names.empty() ? std::string() : WithValue(TextId::SiteReplaceProtectedTables, names);
}

SiteReplaceDialog::SiteReplaceDialog(const SiteInput& site, const std::string& oldMac, const std::string& newMac,
                                     QWidget* parent)
    : QDialog(parent), m_site(site)
{
    SetControlName(this, ControlId::SiteReplaceDialog);
    setWindowTitle(Text(TextId::SiteReplaceHeading));
    if (parent != nullptr) {
        setFont(parent->window()->font());
    }
    m_old = SetControlName(new QComboBox(this), ControlId::SiteOldCameraChoice);
    NameForScreenReaders(m_old, TextId::SiteOldCamera);
    for (const std::string& mac : ReplaceableCameras(site)) {
        m_old->addItem(TableChoiceText(site, mac), MacData(mac));
    }
    m_new = SetControlName(new QComboBox(this), ControlId::SiteNewCameraChoice);
    NameForScreenReaders(m_new, TextId::SiteNewCamera);
    for (const std::string& mac : ReplacementCandidates(site)) {
        for (const DeviceRecord& camera : site.cameras) {
            if (camera.mac == mac) {
                m_new->addItem(CameraChoiceText(camera), MacData(mac));
            }
        }
    }
    for (const auto& [choice, mac] : {std::pair{m_old, oldMac}, std::pair{m_new, newMac}}) {
        for (int i = 0; i < choice->count(); ++i) {
            if (SameMacAddress(choice->itemData(i).toString().toLatin1().toStdString(), mac)) {
                choice->setCurrentIndex(i);
            }
        }
    }
    m_problem = SetControlName(new QLabel(this), ControlId::SiteReplaceProblem);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_beforeAfter = SetControlName(new QTreeWidget(this), ControlId::SiteBeforeAfter);
    NameForScreenReaders(m_beforeAfter, TextId::AccessibleBeforeAfter);
    m_beforeAfter->setRootIsDecorated(false);
    m_beforeAfter->setHeaderLabels({QString(), Text(TextId::ReportBefore), Text(TextId::ReportAfter)});
    m_beforeAfter->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_rows = SetControlName(new QListWidget(this), ControlId::SiteReplaceRows);
    NameForScreenReaders(m_rows, TextId::SiteReplaceRows);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = SetControlName(buttons->addButton(Text(TextId::OkButton), QDialogButtonBox::AcceptRole),
                          ControlId::SiteReplaceOkButton);
    m_cancel = SetControlName(buttons->addButton(Text(TextId::CancelButton), QDialogButtonBox::RejectRole),
                              ControlId::SiteReplaceCancelButton);
    // A replacement rewrites a camera and tables: Enter cancels, OK must be chosen.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(true);
    m_cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_old, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    connect(m_new, &QComboBox::currentIndexChanged, this, [this] { Update(); });

    auto* form = new QFormLayout;
    form->addRow(Text(TextId::SiteOldCamera), m_old);
    form->addRow(Text(TextId::SiteNewCamera), m_new);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_beforeAfter, 1);
    layout->addWidget(new QLabel(Text(TextId::SiteReplaceRows), this));
    layout->addWidget(m_rows, 1);
    layout->addWidget(buttons);
    resize(640, 420);
    Update();
}

void SiteReplaceDialog::Update()
{
    const std::string oldMac = m_old->currentData().toString().toLatin1().toStdString();
    const std::string newMac = m_new->currentData().toString().toLatin1().toStdString();
    m_plan = PlanReplacement(oldMac, newMac, m_site);
    m_beforeAfter->clear();
    m_rows->clear();
    if (oldMac.empty()) {
        m_problem->setText(Text(TextId::SiteReplaceNoCandidates));
    } else if (newMac.empty()) {
        m_problem->setText(Text(TextId::SiteReplaceNoSpare));
    } else {
        m_problem->setText(QString::fromUtf8(ShownUtf8(ReplacementRefusalText(m_plan, newMac), TextOutput::Screen)));
    }
    m_problem->setVisible(!m_plan.Ok());
    m_ok->setEnabled(m_plan.Ok());
    if (!m_plan.Ok()) {
        return;
    }
    const DeviceRecord& fresh = m_plan.fresh;
    const struct {
        TextId label;
        QString before;
        std::string after;
    } lines[] = {
        {TextId::Name, Bytes(fresh.name), m_plan.name},
        {TextId::IpAddress, QString::fromLatin1(AddressText(fresh.ip)), m_plan.ip},
        {TextId::SubnetMask, QString::fromLatin1(AddressText(fresh.mask)), m_plan.mask},
        {TextId::GatewayAddress, QString::fromLatin1(AddressText(fresh.gateway)), m_plan.gateway},
    };
    for (const auto& line : lines) {
        m_beforeAfter->addTopLevelItem(new QTreeWidgetItem({Text(line.label), line.before, Bytes(line.after)}));
    }
    for (const ReplacementRows& rows : m_plan.rows) {
        for (int k : rows.tableIndexes) {
            m_rows->addItem(Bytes(rows.controller.name) + QLatin1Char(' ') +
                            QString::fromLatin1(GroupText(k, LayoutForModel(rows.controller.model))) +
                            QStringLiteral(": ") + Bytes(oldMac) + QStringLiteral(" \u2192 ") + Bytes(fresh.mac));
        }
    }
}

}  // namespace korvo
