// File > Import and the Camera Table page's File > Export of the main window. The window asks for the
// file, reads or writes its lines and reports the outcome; the active page
// turns lines into data and data into lines (UWM_IMPORT_LINES,
// UWM_EXPORT_LINES).
#include <QMenuBar>

#include <cstdio>

#include "app/StringTable.h"
#include "camtable/ControllerSettingDlg.h"
#include "files/DiagLog.h"
#include "files/FileOperation.h"
#include "mainwindow/InquiryCycles.h"
#include "mainwindow/KorvoIPSetupDlg.h"
#include "mainwindow/MessageArgs.h"
#include "pages/DeviceListCsv.h"
#include "platform/qt/DialogService.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

// Import and export share this request, so a change to the filters or the suffix reaches both
// dialogs. Import passes an empty path, export its default file path.
platform::FileDialogRequest CsvFileRequest(const QString& initialPath)
{
    platform::FileDialogRequest request;
    request.initialPath = initialPath;
    request.filters = {QStringLiteral("CSV File (*.CSV)"), QStringLiteral("All File (*.*)")};
    request.defaultSuffix = QStringLiteral("CSV");
    return request;
}

// The failure text of an import result: "%d" filled in where the text has
// one; empty for an id without text.
std::string ImportFailureText(const ImportResult& result)
{
    const std::string& format = LoadText(result.messageId);
    // The text itself becomes the snprintf format with one int behind it, so a table text used
    // here may hold a single "%d" and no other conversion. A text without "%d" skips the
    // formatting, which leaves a lone percent sign in it as it is.
    if (format.find("%d") == std::string::npos) {
        return format;
    }
    // A 32-bit int prints in at most 11 characters, so 16 spare bytes also cover the terminator.
    // "Line %d" has 7 characters and gets 23 bytes; with -2147483648 it needs 16 and the
    // terminator.
    std::string text(format.size() + 16, '\0');
    const int n = std::snprintf(text.data(), text.size(), format.c_str(), result.number);
    // snprintf returns the length without the terminator, so this cuts off the zero padding. A
    // negative result gives an empty text, for which OnFileImport shows no box.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

void CKorvoIPSetupDlg::OnFileImport()
{
    // The null test is needed beside the comparison: two null pointers would compare equal and
    // reach the Send below.
    if (m_activePage == nullptr || m_activePage != m_tablePage) {
        return;  // only camera tables are imported
    }
    const std::optional<QString> chosen = platform::Dialogs().GetOpenFileName(this, CsvFileRequest(QString()));
    MenuBar()->update();
    // Cancelling leaves the status pane as it was; the pane is cleared only once a file is chosen.
    if (!chosen) {
        return;
    }
    // The path goes to CFileOperation in the local 8-bit encoding, while the string table texts
    // are decoded as UTF-8. The two conversions must not be mixed up.
    const std::string path = chosen->toLocal8Bit().toStdString();
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileImport]FileName=%.255s\n", path.c_str());
    SetStatusText(2, "");

    CFileOperation file;
    file.SetPath(path);
    if (!file.Open(CFileOperation::OpenMode::Keep)) {
        platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(10147)), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
        SetStatusText(2, LoadText(10105));
        return;
    }
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line) == 0) {
        lines.push_back(line);
    }
    // messageId starts at 0, which is also the success value, so the page has to write a non-zero
    // id to report a failure.
    ImportResult result;
    Send<msg::ImportLines>(m_activePage->Target(), lines, &result);
    file.Close();
    if (result.messageId == 0) {
        // A negative index means there is no slot to re-evaluate; the grid is still rebuilt.
        const int slot = m_tablePage->SelectedControllerIndex();
        if (slot >= 0) {
            // This comes before the grid is rebuilt from the stored data, so the rebuild follows
            // any change made here.
            m_cycles->ReevaluateTable(slot);
        }
        Send<msg::RebuildTableGrid>(m_activePage->Target(), TableGridSource::Stored);
        ApplyPageState(PageState::Edited);
        SetStatusText(2, LoadText(10104));
        return;
    }
    const std::string text = ImportFailureText(result);
    // A failure without text still reaches the status pane below, only the box is left out.
    if (!text.empty()) {
        platform::Dialogs().MessageBox(this, QString::fromUtf8(text), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
    }
    SetStatusText(2, LoadText(10105));
}

void CKorvoIPSetupDlg::OnFileExport()
{
    if (m_activePage == nullptr) {
        return;
    }
    // The list pages export through ExportDeviceList; this is the camera
    // table's export, named after the chosen controller.
    if (m_activePage != m_tablePage) {
        return;
    }
    DeviceRecord controller;
    m_tablePage->SelectedController(controller);
    const std::string prefix = CameraTableFilePrefix(controller.name);
    CFileOperation file;
    // Built once and kept, because it serves twice: as the dialog's proposal and as the fallback
    // for an empty answer. For a controller named "HALL" the file name is "HALL_", the time stamp
    // and ".CSV".
    const std::string defaultPath = DefaultExportPath(file.ProgramFolder(), prefix);
    const std::optional<QString> chosen =
        platform::Dialogs().GetSaveFileName(this, CsvFileRequest(QString::fromLocal8Bit(defaultPath.c_str())));
    MenuBar()->update();
    if (!chosen) {
        return;
    }
    SetStatusText(2, "");
    std::string path = chosen->toLocal8Bit().toStdString();
    if (path.empty()) {
        path = defaultPath;
    }
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileExport]FileName=%.255s\n", path.c_str());
    file.SetPath(path);
    // Opening comes before the page is asked for its lines, so a failure here returns without
    // sending ExportLines.
    if (!file.Open(CFileOperation::OpenMode::Truncate)) {
        platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(10147)), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
        SetStatusText(2, LoadText(10149));
        return;
    }
    std::vector<std::string> lines;
    Send<msg::ExportLines>(m_activePage->Target(), &lines);
    for (const std::string& line : lines) {
        if (file.SeekToEnd() == 0) {
            file.WriteText(line);
        }
    }
    file.Close();
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", "Export file close complete\n");
    SetStatusText(2, LoadText(10148));
}

}  // namespace korvo
