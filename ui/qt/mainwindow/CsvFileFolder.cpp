/*
 * Collects the program, documents and home folders as candidates and leaves the choice to
 * ChooseFileDialogFolder; nothing is kept, so each call looks the folders up anew.
 */
#include "ui/qt/mainwindow/CsvFileFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "files/FileDialogFolder.h"
#include "files/FileOperation.h"
#include "ui/qt/platform/PathText.h"

namespace korvo {

std::string CsvFileFolder()
{
    const std::string program = FileOperation().ProgramFolder();
    const std::string documents =
        platform::PathFromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const std::string home = platform::PathFromQString(QDir::homePath());
    return ChooseFileDialogFolder(FileDialogFolderSourcesFor(program, documents, home));
}

}  // namespace korvo
