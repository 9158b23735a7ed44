#include "ui/qt/widgets/IpAddressEdit.h"

#include "texts/StringTable.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "model/DottedAddress.h"

namespace korvo {

namespace {

// The number of a field's digits; -1 when the field is empty.
int NumberOf(const QLineEdit* field)
{
    const QString text = field->text();
    if (text.isEmpty()) {
        return -1;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    // Shared by the fields. It accepts empty text too, so a field without digits can still finish
    // editing.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < kFields; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setFrame(false);
        field->setMaxLength(3);
        field->setValidator(digits);
        field->setAlignment(Qt::AlignCenter);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnEdited(i); });
        connect(field, &QLineEdit::editingFinished, this, [this, i] { CorrectField(i, true); });
        connect(field, &QLineEdit::textChanged, this, &IpAddressEdit::Changed);
        m_fields[static_cast<std::size_t>(i)] = field;
        layout->addWidget(field, 1);
        if (i + 1 < kFields) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot, 0);
        }
    }
    setFocusProxy(m_fields[0]);
}

void IpAddressEdit::SetFieldRange(int field, int low, int high)
{
    // A reversed range is refused because std::clamp in Corrected() needs low <= high. Clamping
    // both ends keeps that order and makes each result fit a byte: 300 to 400 becomes 255 to 255.
    if (field < 0 || field >= kFields || low > high) {
        return;
    }
    m_low[static_cast<std::size_t>(field)] = std::clamp(low, 0, 255);
    m_high[static_cast<std::size_t>(field)] = std::clamp(high, 0, 255);
    CorrectField(field, true);
}

void IpAddressEdit::SetHostAddressRanges()
{
    SetFieldRange(0, 1, 223);
    for (int field = 1; field < kFields; ++field) {
        SetFieldRange(field, 0, 255);
    }
}

void IpAddressEdit::SetText(const QString& dotted)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < kFields; ++i) {
        QLineEdit* field = Field(i);
        bool ok = false;
        const int value = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
        // With the default ranges "192.168.300" puts 255 in the third field and empties the
        // fourth. The fields are set one by one, so a slot on Changed can read a mix of old and
        // new numbers.
        field->setText(ok && value >= 0 ? QString::number(Corrected(i, std::min(value, 999))) : QString());
    }
}

int IpAddressEdit::Corrected(int field, int value) const
{
    const auto f = static_cast<std::size_t>(field);
    return std::clamp(value, m_low[f], m_high[f]);
}

Address4 IpAddressEdit::Octets() const
{
    Address4 out{};
    for (int i = 0; i < kFields; ++i) {
        const int value = NumberOf(Field(i));
        // An empty field gives 0 even where the range starts at 1; IsComplete() tells the two
        // cases apart.
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value < 0 ? 0 : Corrected(i, value));
    }
    return out;
}

std::uint32_t IpAddressEdit::Value() const
{
    const Address4 octets = Octets();
    return (std::uint32_t{octets[0]} << 24) | (std::uint32_t{octets[1]} << 16) | (std::uint32_t{octets[2]} << 8) |
           std::uint32_t{octets[3]};
}

std::string IpAddressEdit::Text() const
{
    return AddressText(Octets());
}

bool IpAddressEdit::IsBlank() const
{
    return std::all_of(m_fields.begin(), m_fields.end(), [](const QLineEdit* f) { return f->text().isEmpty(); });
}

bool IpAddressEdit::IsComplete() const
{
    return std::all_of(m_fields.begin(), m_fields.end(), [](const QLineEdit* f) { return NumberOf(f) >= 0; });
}

void IpAddressEdit::CorrectFields()
{
    for (int i = 0; i < kFields; ++i) {
        CorrectField(i, true);
    }
}

// An empty field stays empty. With the range 1 to 223, "0" stays while whole is false and becomes
// "1" when it is true; "250" becomes "223" either way.
void IpAddressEdit::CorrectField(int field, bool whole)
{
    QLineEdit* edit = Field(field);
    const int value = NumberOf(edit);
    if (value < 0) {
        return;
    }
    // While a field is being typed only a number above the range is sure to
    // be wrong; a low one may still grow.
    const auto f = static_cast<std::size_t>(field);
    int corrected = value;
    if (value > m_high[f]) {
        corrected = m_high[f];
    } else if (whole && value < m_low[f]) {
        corrected = m_low[f];
    }
    const QString text = QString::number(corrected);
    // Comparing the texts and not the numbers also drops leading zeros: "007" becomes "7".
    if (text != edit->text()) {
        edit->setText(text);
    }
}

void IpAddressEdit::OnEdited(int field)
{
    QLineEdit* edit = Field(field);
    // Taken before the correction, which can shorten the text: "001" becomes "1", yet the focus
    // still moves on.
    const bool full = edit->text().size() >= 3;
    CorrectField(field, full);
    if (full && field + 1 < kFields) {
        Enter(field + 1, false);
    }
}

void IpAddressEdit::Enter(int field, bool atEnd)
{
    QLineEdit* edit = Field(field);
    edit->setFocus(Qt::OtherFocusReason);
    // Coming from the right, the cursor goes behind the last digit so that deleting can go on
    // there; otherwise everything is selected and the next digit typed replaces the old number.
    if (atEnd) {
        edit->deselect();
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    } else {
        edit->selectAll();
    }
}

int IpAddressEdit::FieldOf(QObject* object) const
{
    for (int i = 0; i < kFields; ++i) {
        if (m_fields[static_cast<std::size_t>(i)] == object) {
            return i;
        }
    }
    return -1;
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event)
{
    const int field = FieldOf(watched);
    if (field >= 0 && event->type() == QEvent::FocusOut) {
        // Focus that moves between the fields, or away with the window or to
        // a menu, does not leave the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already switched focusWidget() when FocusOut arrives, so it names the new holder.
        // The filter runs before the field handles the event, so Left goes out before the
        // editingFinished correction.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            FieldOf(QApplication::focusWidget()) < 0) {
            Q_EMIT Left();
        }
    }
    if (field < 0 || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* edit = Field(field);
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Space:
        // Only after digits of this field: right after a field was entered
        // (its text all selected) the separator that ended the previous
        // field's three digits is swallowed.
        if (field + 1 < kFields && !edit->text().isEmpty() && edit->selectedText() != edit->text()) {
            CorrectField(field, true);
            Enter(field + 1, false);
        }
        return true;  // never part of a number
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        // Returning true consumes the key: Backspace at the start of a field only moves, and the
        // next one deletes a digit of the previous field.
        if (field > 0 && edit->cursorPosition() == 0 && !edit->hasSelectedText()) {
            CorrectField(field, true);
            Enter(field - 1, true);
            return true;
        }
        break;
    case Qt::Key_Right:
        // Selecting all leaves the cursor at the end, so Right pressed just after a field was
        // entered crosses at once.
        if (field + 1 < kFields && edit->cursorPosition() == edit->text().size()) {
            CorrectField(field, true);
            Enter(field + 1, false);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void IpAddressEdit::NameForScreenReaders(const QString& name)
{
    setAccessibleName(name);
    const QString part = QString::fromUtf8(LoadText(TextId::AccessibleAddressPart));
    for (int i = 0; i < kFields; ++i) {
        QString text = part;
        text.replace(QStringLiteral("%s"), name).replace(QStringLiteral("%d"), QString::number(i + 1));
        Field(i)->setAccessibleName(text);
    }
}

}  // namespace korvo
