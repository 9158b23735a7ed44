// Qt's own texts in the UI language: the standard buttons of message boxes
// (OK, Cancel), the file dialogs, the editors' context menus. English needs
// nothing; Chinese loads Qt's translation qtbase_zh_CN.qm.
//
// Looked for first in the folder "translations" beside the program (the
// Windows zip and installer ship it there), then in Qt's own translations
// folder (Debian: /usr/share/qt6/translations, package
// qt6-translations-l10n).
#pragma once

#include <QString>
#include <QStringList>

#include "texts/StringTable.h"

namespace korvo {

// File name of Qt's translation for the language, without ".qm"; empty for
// English.
QString QtTranslationName(UiLanguage language);

// The folders searched, in order.
QStringList QtTranslationFolders();

// Installs Qt's translation for the language in the running application,
// in place of one installed before (English: none). Returns the file loaded,
// or an empty text when there is none to load (a missing file is logged).
QString InstallQtTranslation(UiLanguage language);

}  // namespace korvo
