#include "ui/qt/mainwindow/CsvFileFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "files/FileOperation.h"
#include "platform/FileDialogFolder.h"

namespace korvo {

std::string CsvFileFolder()
{
    const std::string program = FileOperation().ProgramFolder();
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toLocal8Bit().toStdString();
    const std::string home = QDir::homePath().toLocal8Bit().toStdString();
    return platform::ChooseFileDialogFolder(platform::FileDialogFolderSourcesFor(program, documents, home));
}

}  // namespace korvo
