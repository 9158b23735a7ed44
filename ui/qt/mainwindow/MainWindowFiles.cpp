// File > Import of the main window for camera tables (the list pages'
// Import: MainWindowListImport.cpp). The window asks
// for the file, reads its lines and reports the outcome; the active page
// turns the lines into its data (UWM_IMPORT_LINES).
#include <QMenuBar>

#include <cstdio>

#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "files/DiagLog.h"
#include "platform/fs/ReplaceFile.h"
#include "lists/InquiryCycles.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/mainwindow/CsvFileDialog.h"
#include "ui/qt/mainwindow/CsvFileFolder.h"
#include "messages/MessageArgs.h"
#include "lists/DeviceListCsv.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

// The failure text of an import result: "%d" filled in where the text has
// one; empty for an id without text.
std::string ImportFailureText(const ImportResult& result)
{
    const std::string& format = LoadText(result.messageId);
    if (format.find("%d") == std::string::npos) {
        return format;
    }
    std::string text(format.size() + 16, '\0');
    const int n = std::snprintf(text.data(), text.size(), format.c_str(), result.number);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

std::optional<std::string> MainWindow::ChooseCsvFileToOpen(const char* tag)
{
    const std::optional<QString> chosen = platform::Dialogs().GetOpenFileName(
        this, CsvFileDialogRequest(platform::QStringFromPath(CsvFileFolder())));
    MenuBar()->update();
    if (!chosen) {
        return std::nullopt;
    }
    std::string path = platform::PathFromQString(*chosen);
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%sFileName=%.255s\n", tag, path.c_str());
    return path;
}

void MainWindow::OnFileImport()
{
    if (m_activePage != nullptr && (m_activePage == m_cameraPage || m_activePage == m_controllerPage)) {
        ImportIntoListPage();
        return;
    }
    if (m_activePage == nullptr || m_activePage != m_tablePage) {
        return;
    }
    const std::optional<std::string> chosen = ChooseCsvFileToOpen("[FileImport]");
    if (!chosen) {
        return;
    }
    const std::string& path = *chosen;
    SetStatusText(2, "");

    // Opened for reading only (a read-only file imports as well as any, and
    // a missing one is not created), and at most kCameraTableFileMaxBytes of it:
    // a camera table file is a few kilobytes.
    std::string content;
    const platform::ReadFileResult read = platform::ReadFileContent(path, kCameraTableFileMaxBytes, content);
    if (read != platform::ReadFileResult::Ok) {
        const TextId why = read == platform::ReadFileResult::TooLarge ? TextId::CsvTooLarge : TextId::CsvNotOpened;
        platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(why)), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
        SetStatusText(2, LoadText(TextId::ImportFailed));
        return;
    }
    const std::vector<std::string> lines = csv::SplitLines(content);
    ImportResult result;
    Send<msg::ImportLines>(m_activePage->Target(), lines, &result);
    if (result.messageId == 0) {
        const int slot = m_tablePage->SelectedControllerIndex();
        if (slot >= 0) {
            m_cycles->ReevaluateTable(slot);
        }
        Send<msg::RebuildTableGrid>(m_activePage->Target(), TableGridSource::Stored);
        ApplyPageState(PageState::Edited);
        SetStatusText(2, LoadText(TextId::ImportSucceeded));
        return;
    }
    const std::string text = ImportFailureText(result);
    if (!text.empty()) {
        platform::Dialogs().MessageBox(this, QString::fromUtf8(text), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
    }
    SetStatusText(2, LoadText(TextId::ImportFailed));
}

}  // namespace korvo
