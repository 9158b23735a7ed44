// Every standard message box, file dialog and modal dialog run of the program
// goes through one service. The real service shows them; tests install a
// scripted service that answers at once and remembers what was shown.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

namespace platform {

// OkCancelDefaultCancel: a question whose OK does what cannot be undone;
// Enter answers Cancel.
enum class MsgBoxButtons { Ok, OkCancel, OkCancelDefaultCancel };
enum class MsgBoxIcon { None, Exclamation, Information };
enum class MsgBoxResult { Ok = 1, Cancel = 2 };

// What an open or save file dialog is asked to show.
struct FileDialogRequest {
    QString caption;      // empty: the platform's default
    QString initialPath;  // folder or full file name; empty: none
    QStringList filters;  // Qt name filters, e.g. "CSV File (*.CSV)"
    QString defaultSuffix;  // without dot, e.g. "CSV"
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Standard message box. Ok or Cancel (Escape and the close button give
    // Cancel with either OK and Cancel, Ok with Ok alone).
    virtual MsgBoxResult MessageBox(QWidget* parent, const QString& text, const QString& caption,
                                    MsgBoxButtons buttons, MsgBoxIcon icon);
    // The same with the program's standard caption (StandardCaption()).
    MsgBoxResult MessageBox(QWidget* parent, const QString& text, MsgBoxButtons buttons,
                            MsgBoxIcon icon);

    // Runs the dialog modally and returns its result (QDialog::exec).
    virtual int ExecDialog(QDialog& dialog);

    // File dialogs: the chosen path, or nothing when cancelled. The save
    // dialog asks before overwriting an existing file.
    virtual std::optional<QString> GetOpenFileName(QWidget* parent, const FileDialogRequest& request);
    virtual std::optional<QString> GetSaveFileName(QWidget* parent, const FileDialogRequest& request);
};

// The service in force: the real one unless SetDialogService installed another.
DialogService& Dialogs();
// Installs a service (not owned); nullptr restores the real one. UI thread only.
void SetDialogService(DialogService* service);

// Caption of the standard message boxes: the executable's base name.
QString StandardCaption();

}  // namespace platform
