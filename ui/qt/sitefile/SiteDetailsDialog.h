// The site's details (File > New site... and File > Site details...): site
// name (required: OK stays disabled while it is empty), customer, address,
// installer's company and technician, one line each.
#pragma once

#include <QDialog>

#include <array>

#include "sitefile/SiteFile.h"

class QLineEdit;
class QPushButton;

namespace korvo {

class SiteDetailsDialog : public QDialog {
    Q_OBJECT

public:
    enum Field { Name = 0, Customer, Address, Company, Technician, FieldCount };

    // forNewSite: captioned "New site", else "Site details"; the lines
    // start with details.
    SiteDetailsDialog(const SiteDetails& details, bool forNewSite, QWidget* parent);

    // The details as entered, each trimmed of spaces at its ends (UTF-8).
    SiteDetails Details() const;
    QLineEdit* Line(Field field) const { return m_lines[static_cast<std::size_t>(field)]; }
    QPushButton* OkButton() const { return m_ok; }

private:
    std::array<QLineEdit*, FieldCount> m_lines{};
    QPushButton* m_ok = nullptr;
};

}  // namespace korvo
