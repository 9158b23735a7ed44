// A dialog service for tests: answers every box and dialog without a person
// and records what was shown. Never part of the program.
#pragma once

#include "ui/qt/platform/DialogService.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korvotest {

// The texts of a dialog's labels, in creation order (what a person would read).
QStringList DialogLabelTexts(const QDialog& dialog);

// Answers every box and dialog without a person and records what was shown.
class ScriptedDialogService : public platform::DialogService {
public:
    struct ShownMessage {
        QString text;
        QString caption;
        platform::MsgBoxButtons buttons = platform::MsgBoxButtons::Ok;
        platform::MsgBoxIcon icon = platform::MsgBoxIcon::None;
        platform::MsgBoxResult answer = platform::MsgBoxResult::Ok;
    };
    struct RunDialog {
        QString className;    // the dialog's C++ class (meta object name)
        QString windowTitle;
        QStringList labels;   // DialogLabelTexts at the time of the run
        int result = 0;
    };
    struct FileRequest {
        bool save = false;
        platform::FileDialogRequest request;
        std::optional<QString> answer;
    };
    // Acts on the dialog in place of a person and returns the dialog's result.
    using DialogAnswer = std::function<int(QDialog&)>;

    // Answers of the next message boxes, in order; Ok once the queue is empty.
    void QueueMessageBoxAnswer(platform::MsgBoxResult answer);
    // Answers of the next dialog runs, in order. Once the queue is empty each
    // run presses OK (PressOk).
    void QueueDialogAnswer(DialogAnswer answer);
    // Presses OK: calls the dialog's accept() and returns its result.
    static int PressOk(QDialog& dialog);
    // Presses Cancel: calls the dialog's reject() and returns its result.
    static int PressCancel(QDialog& dialog);
    // Answers of the next file dialogs; cancelled once the queue is empty.
    void QueueFileAnswer(std::optional<QString> path);

    platform::MsgBoxResult MessageBox(QWidget* parent, const QString& text, const QString& caption,
                            platform::MsgBoxButtons buttons, platform::MsgBoxIcon icon) override;
    using platform::DialogService::MessageBox;
    int ExecDialog(QDialog& dialog) override;
    std::optional<QString> GetOpenFileName(QWidget* parent, const platform::FileDialogRequest& request) override;
    std::optional<QString> GetSaveFileName(QWidget* parent, const platform::FileDialogRequest& request) override;

    const std::vector<ShownMessage>& Messages() const { return m_messages; }
    const std::vector<RunDialog>& DialogRuns() const { return m_dialogs; }
    const std::vector<FileRequest>& FileRequests() const { return m_files; }
    void ClearRecords();

private:
    std::deque<platform::MsgBoxResult> m_messageAnswers;
    std::deque<DialogAnswer> m_dialogAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::vector<ShownMessage> m_messages;
    std::vector<RunDialog> m_dialogs;
    std::vector<FileRequest> m_files;
};

// Installs a scripted service for the lifetime of the guard (tests).
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs() { platform::SetDialogService(&m_service); }
    ~ScopedScriptedDialogs() { platform::SetDialogService(nullptr); }
    ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
    ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;
    ScriptedDialogService& operator*() { return m_service; }
    ScriptedDialogService* operator->() { return &m_service; }

private:
    ScriptedDialogService m_service;
};

}  // namespace korvotest
