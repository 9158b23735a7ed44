#include "ui/qt/platform/DialogService.h"

#include "platform/fs/ExePath.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

namespace platform {

namespace {

DialogService& RealService()
{
    static DialogService service;
    return service;
}

DialogService* g_installed = nullptr;

// Returns nullopt on cancel, but an empty string if the dialog was accepted with no file selected,
// so callers may need to test both.
std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(parent, request.caption, request.initialPath);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, while opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
    }
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace

MsgBoxResult DialogService::MessageBox(QWidget* parent, const QString& text, const QString& caption,
                                       MsgBoxButtons buttons, MsgBoxIcon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MsgBoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgBoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgBoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    if (buttons == MsgBoxButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(buttons == MsgBoxButtons::OkCancelDefaultCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    const int answer = box.exec();
    return answer == QMessageBox::Ok ? MsgBoxResult::Ok : MsgBoxResult::Cancel;
}

MsgBoxResult DialogService::MessageBox(QWidget* parent, const QString& text, MsgBoxButtons buttons,
                                       MsgBoxIcon icon)
{
    // Goes through the virtual overload, so a service overriding only that one receives these
    // calls too.
    return MessageBox(parent, text, StandardCaption(), buttons, icon);
}

int DialogService::ExecDialog(QDialog& dialog)
{
    return dialog.exec();
}

std::optional<QString> DialogService::GetOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    return RunFileDialog(parent, request, false);
}

std::optional<QString> DialogService::GetSaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return RunFileDialog(parent, request, true);
}

DialogService& Dialogs()
{
    // The pointer is read on each call, so a reference kept from earlier misses a later switch.
    return g_installed != nullptr ? *g_installed : RealService();
}

void SetDialogService(DialogService* service)
{
    // The installed object must outlive its use here; reset the pointer before destroying it.
    g_installed = service;
}

QString StandardCaption()
{
    return QString::fromStdString(ExecutableBaseName());
}

}  // namespace platform
