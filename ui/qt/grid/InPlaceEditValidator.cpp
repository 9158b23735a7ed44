/*
 * Checks each change of the text against the last accepted one, m_accepted, and refuses it, cuts
 * it or takes it as the new base. Because of that memory a validator serves one text box only.
 */
#include "ui/qt/grid/InPlaceEditValidator.h"

#include <algorithm>

#include "ui/qt/grid/CellTextBytes.h"

namespace korvo {

namespace {

bool InAddress(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

qsizetype NotInAddress(const QString& text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !InAddress(c); });
}

}  // namespace

InPlaceEditValidator::InPlaceEditValidator(CellContent content, int maxBytes, const QString& initial,
                                             std::function<void(TextId)> refused, QObject* parent)
    : QValidator(parent), m_content(content), m_maxBytes(maxBytes), m_refused(std::move(refused)), m_accepted(initial)
{
}

void InPlaceEditValidator::Refuse(TextId textId) const
{
    if (m_refused) {
        m_refused(textId);
    }
}

QValidator::State InPlaceEditValidator::validate(QString& input, int& pos) const
{
    // Counts are compared, so an initial text such as "10.0.0.x" can still be edited or shortened;
    // only a change that adds to the one foreign character is refused.
    if (m_content == CellContent::Address && NotInAddress(input) > NotInAddress(m_accepted)) {
        Refuse(TextId::AddressCharactersOnly);
        return Invalid;
    }
    if (m_maxBytes > 0) {
        const int bytes = CellByteCount(input);
        if (bytes > m_maxBytes && bytes > CellByteCount(m_accepted)) {
            // Keep the start of the inserted text that still fits.
            qsizetype prefix = 0;
            // With a limit of 8, pasting "123" into "ABCDEF" after C gives "ABC123DEF": prefix 3,
            // suffix 3, room 2, so "ABC12DEF" stays with the cursor at 5.
            const qsizetype shorter = std::min(input.size(), m_accepted.size());
            while (prefix < shorter && input[prefix] == m_accepted[prefix]) {
                ++prefix;
            }
            qsizetype suffix = 0;
            // The bound keeps prefix and suffix from overlapping when "aa" becomes "aaa".
            while (suffix < shorter - prefix &&
                   input[input.size() - 1 - suffix] == m_accepted[m_accepted.size() - 1 - suffix]) {
                ++suffix;
            }
            const QString head = input.left(prefix);
            const QString tail = input.right(suffix);
            const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
            // Room can be negative when the initial text was already over the limit; nothing is
            // kept then.
            const int room = m_maxBytes - CellByteCount(head) - CellByteCount(tail);
            const QString kept = room > 0 ? CellTextWithin(inserted, room) : QString();
            Refuse(TextId::NameBytesLimit);
            if (kept.isEmpty()) {
                return Invalid;
            }
            input = head + kept + tail;
            pos = static_cast<int>(head.size() + kept.size());
        }
    }
    m_accepted = input;
    return Acceptable;
}

}  // namespace korvo
