// File > Export of the main window, for every page: the save-file dialog,
// the file, and the outcome. The active page supplies the lines
// (UWM_EXPORT_LINES); each line is written as the page made it, its line
// feed becoming CR LF in the file. The list pages propose a file named after
// the list, the Camera Table page one named after the chosen controller,
// in the folder of CsvFileFolder.
#include "ui/qt/mainwindow/MainWindow.h"

#include <QMenuBar>

#include <string>
#include <vector>

#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "files/DiagLog.h"
#include "files/FileOperation.h"
#include "ui/qt/mainwindow/CsvFileDialog.h"
#include "ui/qt/mainwindow/CsvFileFolder.h"
#include "messages/MessageArgs.h"
#include "ui/qt/pages/ListPage.h"
#include "lists/DeviceListCsv.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

}  // namespace

void MainWindow::ExportDeviceList(DeviceListKind kind)
{
    if (m_activePage == nullptr) {
        return;
    }
    ExportActivePage(DefaultExportPath(CsvFileFolder(), DeviceListFilePrefix(kind)));
}

void MainWindow::OnFileExport()
{
    // The list pages export through ExportDeviceList; this is the camera
    // table's export, named after the chosen controller.
    if (m_activePage == nullptr || m_activePage != m_tablePage) {
        return;
    }
    DeviceRecord controller;
    m_tablePage->SelectedController(controller);
    ExportActivePage(DefaultExportPath(CsvFileFolder(), CameraTableFilePrefix(controller.name)));
}

void MainWindow::ExportActivePage(const std::string& defaultPath)
{
    const std::optional<QString> chosen = platform::Dialogs().GetSaveFileName(
        this, CsvFileDialogRequest(platform::QStringFromPath(defaultPath)));
    if (m_menuBar != nullptr) {
        m_menuBar->update();
    }
    if (!chosen) {
        return;  // cancelled
    }
    SetStatusText(2, "");
    const std::string path = chosen->isEmpty() ? defaultPath : platform::PathFromQString(*chosen);
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileExport]FileName=%.255s\n", path.c_str());

    FileOperation file;
    file.SetPath(path);
    if (!file.Open(FileOperation::OpenMode::Truncate)) {
        // Nothing in the tool changes; the operator may choose another file.
        platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(TextId::CsvNotOpened)), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
        SetStatusText(2, LoadText(TextId::ExportFailed));
        return;
    }
    std::vector<std::string> lines;
    Send<msg::ExportLines>(m_activePage->Target(), &lines);
    bool everyLineWritten = true;
    for (const std::string& line : lines) {
        if (file.SeekToEnd() != 0 || file.WriteText(line) != 0) {
            everyLineWritten = false;
        }
    }
    file.Close();
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", "Export file close complete\n");
    if (!everyLineWritten) {
        // A file with lines missing is no export: say so.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", "[FileExport]A line could not be written.\n");
        SetStatusText(2, LoadText(TextId::ExportFailed));
        return;
    }
    SetStatusText(2, LoadText(TextId::ExportSucceeded));
}

}  // namespace korvo
