// The range dialog of automatic IP assignment (template 1600): two address
// entries, From and To, handed back after OK as text, 32-bit value and four
// octets each. The dialog checks nothing; the caller applies the range rule.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "model/DeviceRecord.h"

class QPushButton;

namespace korvo {

class IpAddressEdit;

// One address as the dialog hands it back; empty until OK.
struct AutoIpAddressResult {
    std::string text;         // dotted decimal
    std::uint32_t value = 0;  // first field in the most significant byte
    Address4 octets{};        // first field first
};

class AutoIpSetDialog : public QDialog {
    Q_OBJECT

public:
    explicit AutoIpSetDialog(QWidget* parent = nullptr);

    // Valid after the dialog ended with OK.
    const AutoIpAddressResult& From() const { return m_from; }
    const AutoIpAddressResult& To() const { return m_to; }

    IpAddressEdit* FromEdit() const { return m_fromEdit; }  // control 1601
    IpAddressEdit* ToEdit() const { return m_toEdit; }      // control 1602
    QPushButton* OkButton() const { return m_ok; }           // control 1
    QPushButton* CancelButton() const { return m_cancel; }   // control 2

public Q_SLOTS:
    // OK: reads both entries into the results, then closes with OK.
    void accept() override;

private:
    IpAddressEdit* m_fromEdit = nullptr;
    IpAddressEdit* m_toEdit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    AutoIpAddressResult m_from;
    AutoIpAddressResult m_to;
};

}  // namespace korvo
