#include "ui/qt/sitefile/SiteDetailsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/StringTable.h"

namespace korvo {

namespace {

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

// Long enough for any site's name or address; the file keeps what it is given.
constexpr int kDetailMaxLength = 200;

}  // namespace

SiteDetailsDialog::SiteDetailsDialog(const SiteDetails& details, bool forNewSite, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("siteDetailsDialog"));
    setWindowTitle(Text(forNewSite ? TextId::SiteNewCaption : TextId::SiteDetailsCaption));
    auto* form = new QFormLayout;
    const std::array<TextId, FieldCount> labels = {TextId::SiteDetailsName, TextId::SiteDetailsCustomer,
                                                   TextId::SiteDetailsAddress, TextId::SiteDetailsCompany,
                                                   TextId::SiteDetailsTechnician};
    const std::array<const std::string*, FieldCount> values = {&details.siteName, &details.customer, &details.address,
                                                               &details.company, &details.technician};
    for (std::size_t i = 0; i < FieldCount; ++i) {
        auto* line = new QLineEdit(QString::fromUtf8(*values[i]), this);
        line->setMaxLength(kDetailMaxLength);
        line->setMinimumWidth(320);
        auto* label = new QLabel(Text(labels[i]), this);
        label->setBuddy(line);
        QString name = label->text();
        name.remove(QLatin1Char(':')).remove(QChar(0xFF1A));
        line->setAccessibleName(name);
        form->addRow(label, line);
        m_lines[i] = line;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_ok->isEnabled()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto update = [this] { m_ok->setEnabled(!Line(Name)->text().trimmed().isEmpty()); };
    connect(Line(Name), &QLineEdit::textChanged, this, update);
    update();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

SiteDetails SiteDetailsDialog::Details() const
{
    const auto text = [this](Field field) { return Line(field)->text().trimmed().toUtf8().toStdString(); };
    return {text(Name), text(Customer), text(Address), text(Company), text(Technician)};
}

}  // namespace korvo
