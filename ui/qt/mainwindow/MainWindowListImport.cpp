// File > Import on the Camera and Controller pages: the file asked for and
// read (a list file that Export writes, or a site plan), every problem of it
// said at once with nothing loaded, else its names and addresses into the
// active page as ticked edits and the planned devices that did not answer
// named (plan/ListImport.h).

#include "files/DiagLog.h"
#include "plan/ListImport.h"
#include "plan/SitePlan.h"
#include "platform/fs/ReplaceFile.h"
#include "texts/StringTable.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/DeviceListPage.h"
#include "ui/qt/platform/DialogService.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

}  // namespace

void MainWindow::ImportIntoListPage()
{
    auto* page = static_cast<DeviceListPage*>(m_activePage);
    const std::optional<std::string> chosen = ChooseCsvFileToOpen("[FileImport]");
    if (!chosen) {
        return;
    }
    const std::string& path = *chosen;
    SetStatusText(2, "");
    const auto tell = [this](const std::string& text) {
        platform::Dialogs().MessageBox(this, QString::fromUtf8(text), platform::MsgBoxButtons::Ok,
                                       platform::MsgBoxIcon::Exclamation);
    };

    std::string content;
    const platform::ReadFileResult read = platform::ReadFileContent(path, kListImportFileMaxBytes, content);
    if (read != platform::ReadFileResult::Ok) {
        tell(LoadText(read == platform::ReadFileResult::TooLarge ? TextId::ImportPlanTooLarge : TextId::CsvNotOpened));
        SetStatusText(2, LoadText(TextId::ImportFailed));
        return;
    }
    const SitePlan plan = ReadSitePlan(content);
    if (!plan.Ok()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[FileImport]Problems=%zu\n", plan.problems.size());
        tell(PlanProblemsText(plan, CurrentUiLanguage()));
        SetStatusText(2, LoadText(TextId::ImportFailed));
        return;
    }
    const ListImportResult result = page->ImportPlan(plan);
    const std::string silent = NotAnsweredText(result, CurrentUiLanguage());
    if (!silent.empty()) {
        tell(silent);
    }
    SetStatusText(2, ImportedStatusText(result, CurrentUiLanguage()));
}

}  // namespace korvo
