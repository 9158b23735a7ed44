// Pictures of Edit > Undo last change for scripts/screenshots.sh: the
// message with no site open, the question about a device changed since the
// last change, the question before undoing and the result. Run on an X
// server (xvfb-run) or offscreen as
//   undo_screens <en|cn> <folder>
// with simulated devices; the boxes are answered by the scripted service
// and drawn afterwards as the real message box shows them.
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/MainWindowTestSupport.h"

#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>

#include "model/DottedAddress.h"
#include "sitefile/ChangeJournalRules.h"
#include "sitefile/SiteFile.h"
#include "texts/MenuTexts.h"
#include "ui/qt/pages/CameraListPage.h"

namespace {

// The last message the window showed, drawn as its message box.
bool SaveLastMessage(korvotest::PictureRun& pictures, std::size_t shownBefore, const char* name)
{
    const auto& messages = pictures.dialogs.Messages();
    if (messages.size() <= shownBefore) {
        std::printf("FAILED %s: no message\n", name);
        return false;
    }
    const korvotest::ScriptedDialogService::ShownMessage& shown = messages.back();
    const QMessageBox::Icon icon = shown.icon == platform::MsgBoxIcon::Exclamation   ? QMessageBox::Warning
                                   : shown.icon == platform::MsgBoxIcon::Information ? QMessageBox::Information
                                                                                           : QMessageBox::NoIcon;
    const QMessageBox::StandardButtons buttons = shown.buttons == platform::MsgBoxButtons::Ok
                                                     ? QMessageBox::StandardButtons(QMessageBox::Ok)
                                                     : QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(icon, shown.caption, shown.text, buttons);
    box.show();
    korvotest::Settle(300);
    return korvotest::SavePicture(box.grab(), pictures.Path(name));
}

// A change batch of the camera's settings, verified: from `before` to what
// the camera reports now with `name` (the camera's current name when empty).
void RecordSettingBatch(korvo::SiteFile& site, std::int64_t visit, const korvo::DeviceRecord& camera,
                        const std::string& beforeName, const std::string& afterName)
{
    korvo::DeviceRecord before = camera;
    before.name = beforeName;
    korvo::DeviceRecord after = camera;
    if (!afterName.empty()) {
        after.name = afterName;
    }
    const std::vector<std::int64_t> ids =
        site.RecordIntents(visit, site.NewBatch(), {korvo::DeviceSettingsIntent(before, after)}, "2027-01-04 10:00:00");
    if (!ids.empty()) {
        site.RecordOutcomes({{ids[0], korvo::JournalOutcome::Verified, std::string()}}, "2027-01-04 10:00:01");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    korvotest::PictureRun pictures("undo_screens", argc, argv);
    if (!pictures.given)
        return 2;
    QTemporaryDir files;
    bool ok = files.isValid();
    {
        korvotest::WindowRun run(korvotest::Simulated(pictures.language));
        korvo::MainWindow& window = *run;
        window.move(0, 0);
        korvotest::WaitUntil([&] { return window.CameraPage()->RowCount() > 3; });
        korvotest::Settle(200);

        // No site open.
        std::size_t shown = pictures.dialogs.Messages().size();
        window.OnCommand(korvo::ID_EDIT_UNDO_LAST);
        ok &= SaveLastMessage(pictures, shown, "undo-no-site");

        korvo::SiteFileError error = korvo::SiteFileError::None;
        const std::string path = files.filePath(QStringLiteral("depot.korvosite")).toStdString();
        const bool chinese = pictures.language == "cn";
        ok &= korvo::SiteFile::Create(path, korvo::SiteDetails{chinese ? "港口仓库" : "Harbour depot", "", "", "", ""},
                                      error) != nullptr;
        ok &= window.OpenSiteFile(path);
        const std::vector<korvo::DeviceRecord> cameras = korvotest::Cameras(window);
        if (window.OpenSite() == nullptr || cameras.empty()) {
            std::printf("FAILED: no site or no cameras\n");
            return 1;
        }
        const korvo::DeviceRecord& camera = cameras.front();

        // A camera changed since by somebody else: its name is not the batch's after.
        RecordSettingBatch(*window.OpenSite(), window.SiteVisit(), camera, "GATE-1", camera.name + "-B");
        shown = pictures.dialogs.Messages().size();
        pictures.dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        window.OnCommand(korvo::ID_EDIT_UNDO_LAST);
        ok &= SaveLastMessage(pictures, shown, "undo-changed-since");

        // The last change as the camera still reports it: the question, then the result.
        RecordSettingBatch(*window.OpenSite(), window.SiteVisit(), camera, "GATE-1",
                           std::string());
        shown = pictures.dialogs.Messages().size();
        pictures.dialogs.QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        window.OnCommand(korvo::ID_EDIT_UNDO_LAST);
        const auto& messages = pictures.dialogs.Messages();
        if (messages.size() < shown + 2) {
            std::printf("FAILED: the undo showed %zu messages\n", messages.size() - shown);
            ok = false;
        } else {
            // The question: drawn from its record.
            korvotest::ScriptedDialogService::ShownMessage question = messages[shown];
            QMessageBox box(QMessageBox::Warning, question.caption, question.text, QMessageBox::Ok | QMessageBox::Cancel);
            box.show();
            korvotest::Settle(300);
            ok &= korvotest::SavePicture(box.grab(), pictures.Path("undo-ask"));
            ok &= SaveLastMessage(pictures, shown + 1, "undo-result");
        }
    }
    return ok ? 0 : 1;
}
