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
#include "platform/fs/ReplaceFile.h"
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
    std::string error;
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileExport]FileName=%.255s\n", path.c_str());

    // Lines end in CR LF; the whole file is written beside the chosen one and
    // renamed over it, so a failure (a full disk, a file another program
    // holds open) leaves the previous file as it was.
    std::vector<std::string> lines;
    Send<msg::ExportLines>(m_activePage->Target(), &lines);
    std::string content;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == '\n')
                content += '\r';
            content += c;
        }
    }
    if (!platform::CanCreateBeside(path, error)) {
        // Nothing in the tool changes; the operator may choose another file.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileExport]%.255s\n", error.c_str());
        platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(TextId::CsvNotOpened)), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
        SetStatusText(2, LoadText(TextId::ExportFailed));
        return;
    }
    if (!platform::ReplaceFileContent(path, content, error)) {
        // No file with lines missing: the previous one (if any) stays.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", "[FileExport]A line could not be written.\n");
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileExport]%.255s\n", error.c_str());
        SetStatusText(2, LoadText(TextId::ExportFailed));
        return;
    }
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", "Export file close complete\n");
    SetStatusText(2, LoadText(TextId::ExportSucceeded));
}

}  // namespace korvo
