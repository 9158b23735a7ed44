// A text of the text table (core/texts) in the language chosen, as the
// windows show it.
#pragma once

#include <QString>
#include <QStringList>

#include "texts/TextIds.h"

namespace korvo {

QString TableText(TextId id);
// The text with each "%s" in turn replaced by the next value; the "%s"
// without a value, or values without a "%s", are left as they are.
QString TableTextWithValues(TextId id, const QStringList& values);

}  // namespace korvo
