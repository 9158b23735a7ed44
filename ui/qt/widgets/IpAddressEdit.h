// An IPv4 address entry of four numeric fields, each with its own range.
// Digits only; "." or a space moves to the next field, three digits move on
// by themselves, Backspace and the arrow keys cross into the neighbouring
// field. A number above its field's range is corrected to the upper bound
// as it is typed; a number below it is corrected to the lower bound once the
// field holds three digits or is left. An empty field reads as 0.
#pragma once

#include <QFrame>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

#include "model/DeviceRecord.h"

class QLineEdit;

namespace korvo {

class IpAddressEdit : public QFrame {
    Q_OBJECT

public:
    static constexpr int kFields = 4;

    explicit IpAddressEdit(QWidget* parent = nullptr);

    // The range of one field (0 to 3); a field's text is corrected at once.
    void SetFieldRange(int field, int low, int high);
    // The ranges of a device address: the first field 1 to 223, the others
    // 0 to 255.
    void SetHostAddressRanges();
    // Shows a dotted address; parts beyond the fourth are ignored, missing
    // or non-numeric parts leave their field empty. Out-of-range numbers
    // are corrected.
    void SetText(const QString& dotted);

    // The four fields as numbers, first field first: an empty field is 0,
    // every other field lies in its range.
    Address4 Octets() const;
    // The address with the first field in the most significant byte.
    std::uint32_t Value() const;
    // "%d.%d.%d.%d" of Octets().
    std::string Text() const;
    // True while every field is empty.
    bool IsBlank() const;
    // True while every field holds a number: "192.168.0" with the last
    // field empty is no complete address.
    bool IsComplete() const;

    // Rewrites every non-empty field with its corrected number.
    void CorrectFields();

    QLineEdit* Field(int field) const { return m_fields.at(static_cast<std::size_t>(field)); }

    // The name a screen reader says for the control, and for each field the
    // name with the field's number ("IP address, number 1 of 4").
    void NameForScreenReaders(const QString& name);

Q_SIGNALS:
    // A field's text changed (typed or set).
    void Changed();
    // The focus went from the control to another control of the window.
    void Left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FieldOf(QObject* object) const;
    int Corrected(int field, int value) const;
    void CorrectField(int field, bool whole);
    void OnEdited(int field);
    void Enter(int field, bool atEnd);

    std::array<QLineEdit*, kFields> m_fields{};
    std::array<int, kFields> m_low{0, 0, 0, 0};
    std::array<int, kFields> m_high{255, 255, 255, 255};
};

}  // namespace korvo
