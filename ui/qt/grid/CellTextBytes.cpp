#include "ui/qt/grid/CellTextBytes.h"

#include "platform/text/ChineseCodePage.h"

namespace korvo {

namespace {

// Characters beyond Latin-1 in the Chinese code page.
QByteArray WideBytes(QStringView text)
{
    const std::string bytes = platform::ChineseCodePageBytes(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QByteArray CellBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype wideStart = -1;
    // Goes one step past the end so that a wide run reaching the last character is still written.
    // Wide characters are converted as whole runs, which keeps surrogate pairs together.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool narrow = i < text.size() && text[i].unicode() <= 0xFF;
        if (i == text.size() || narrow) {
            if (wideStart >= 0) {
                bytes += WideBytes(QStringView(text).mid(wideStart, i - wideStart));
                wideStart = -1;
            }
            if (narrow) {
                bytes += static_cast<char>(text[i].unicode());
            }
        } else if (wideStart < 0) {
            wideStart = i;
        }
    }
    return bytes;
}

int CellByteCount(const QString& text)
{
    return static_cast<int>(CellBytes(text).size());
}

QString CellTextWithin(const QString& text, int maxBytes)
{
    QString kept = text;
    // Bytes are recounted after each cut, since one character may take several. A negative limit
    // ends with empty text.
    while (!kept.isEmpty() && CellByteCount(kept) > maxBytes) {
        // A surrogate pair goes as one character.
        const bool pair = kept.size() >= 2 && kept.back().isLowSurrogate() && kept[kept.size() - 2].isHighSurrogate();
        kept.chop(pair ? 2 : 1);
    }
    return kept;
}

}  // namespace korvo
