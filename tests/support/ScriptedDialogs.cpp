/*
 * Replaces the person at the screen with three first-in, first-out answer queues, for message
 * boxes, dialog runs and file dialogs, each paired with a list of records. A test queues its
 * answers before it triggers the code under test; each call then takes the front answer or a
 * default, and records it with what was shown. Nothing here locks, so all calls belong on one
 * thread.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QLabel>

namespace korvotest {

QStringList DialogLabelTexts(const QDialog& dialog)
{
    QStringList texts;
    // The search is recursive, so labels inside nested widgets count too, hidden ones included.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.push_back(label->text());
    }
    return texts;
}

void ScriptedDialogService::QueueMessageBoxAnswer(platform::MsgBoxResult answer)
{
    m_messageAnswers.push_back(answer);
}

void ScriptedDialogService::QueueDialogAnswer(DialogAnswer answer)
{
    m_dialogAnswers.push_back(std::move(answer));
}

int ScriptedDialogService::PressOk(QDialog& dialog)
{
    // accept() is virtual: a dialog that refuses its input there keeps its old result, and that is
    // what the caller gets.
    dialog.accept();
    return dialog.result();
}

int ScriptedDialogService::PressCancel(QDialog& dialog)
{
    dialog.reject();
    return dialog.result();
}

void ScriptedDialogService::QueueFileAnswer(std::optional<QString> path)
{
    m_fileAnswers.push_back(std::move(path));
}

platform::MsgBoxResult ScriptedDialogService::MessageBox(QWidget*, const QString& text, const QString& caption,
                                               platform::MsgBoxButtons buttons, platform::MsgBoxIcon icon)
{
    platform::MsgBoxResult answer = platform::MsgBoxResult::Ok;
    if (!m_messageAnswers.empty()) {
        answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
    }
    // A box with OK alone cannot answer Cancel.
    if (buttons == platform::MsgBoxButtons::Ok) {
        // The queued answer is already used up at this point: a Cancel queued for this box is
        // recorded as Ok and does not pass to the next box.
        answer = platform::MsgBoxResult::Ok;
    }
    m_messages.push_back(ShownMessage{text, caption, buttons, icon, answer});
    return answer;
}

int ScriptedDialogService::ExecDialog(QDialog& dialog)
{
    RunDialog run;
    run.className = QString::fromLatin1(dialog.metaObject()->className());
    run.windowTitle = dialog.windowTitle();
    run.labels = DialogLabelTexts(dialog);
    DialogAnswer answer = &ScriptedDialogService::PressOk;
    if (!m_dialogAnswers.empty()) {
        // Taken off the queue before it runs, so a dialog opened from inside the answer gets the
        // next one.
        answer = std::move(m_dialogAnswers.front());
        m_dialogAnswers.pop_front();
    }
    // Record before answering: the answer may run further dialogs.
    const std::size_t slot = m_dialogs.size();
    m_dialogs.push_back(run);
    const int result = answer(dialog);
    // Found again by index, because a nested run may have grown the vector and moved its elements.
    m_dialogs[slot].result = result;
    return result;
}

std::optional<QString> ScriptedDialogService::GetOpenFileName(QWidget*, const platform::FileDialogRequest& request)
{
    std::optional<QString> answer;
    if (!m_fileAnswers.empty()) {
        // A queued empty optional also means cancelled, which lets a test cancel one request and
        // answer a later one.
        answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    }
    m_files.push_back(FileRequest{false, request, answer});
    return answer;
}

std::optional<QString> ScriptedDialogService::GetSaveFileName(QWidget*, const platform::FileDialogRequest& request)
{
    std::optional<QString> answer;
    if (!m_fileAnswers.empty()) {
        answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    }
    m_files.push_back(FileRequest{true, request, answer});
    return answer;
}

void ScriptedDialogService::ClearRecords()
{
    m_messages.clear();
    m_dialogs.clear();
    m_files.clear();
}

}  // namespace korvotest
