#include "ui/qt/widgets/AccessibleName.h"

#include "texts/StringTable.h"

namespace korvo {

QString AccessibleText(TextId id)
{
    QString text = QString::fromUtf8(LoadText(id)).trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

}  // namespace korvo
