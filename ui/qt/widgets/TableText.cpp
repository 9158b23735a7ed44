#include "ui/qt/widgets/TableText.h"

#include "texts/StringTable.h"

namespace korvo {

QString TableText(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

QString TableTextWithValues(TextId id, const QStringList& values)
{
    QString text = TableText(id);
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0) {
            break;
        }
        text.replace(at, 2, value);
    }
    return text;
}

}  // namespace korvo
