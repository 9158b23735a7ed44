// The main window as the program runs it, for the end-to-end tests against
// devsim: its broadcast really goes out (of the tool namespace), it has a
// settings file and program folder of its own in a temporary folder, every
// box and dialog is answered by a script, and it is registered with the
// application object as the program's window is. On destruction the window
// is closed and unregistered and the program folder is given back.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

#include "ui/qt/app/Application.h"
#include "files/DiagLog.h"
#include "files/FileOperation.h"
#include "files/LogFile.h"
#include "files/LogFolderCap.h"
#include "platform/fs/Profile.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/pages/DeviceListPage.h"
#include "tests/support/ScriptedDialogs.h"

namespace korvotest {

// MAC address of camera n of devsim's generated fleet.
inline std::string FleetCameraMac(int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-4B-56-00-%02X-%02X", (n >> 8) & 0xFF, n & 0xFF);
    return text;
}

// The page row showing that MAC address; -1 when none does.
inline int RowOfMac(const korvo::DeviceListPage& page, const std::string& mac)
{
    for (int row = 0; row < page.RowCount(); ++row) {
        if (page.CellText(row, korvo::DeviceListPage::kColMac) == mac) {
            return row;
        }
    }
    return -1;
}

enum class E2eLog {
    Off,
    ConnectionLog,  // the connection log is written into the program folder, as the program does
};

class E2eWindow {
public:
    explicit E2eWindow(const QByteArray& settings, E2eLog log = E2eLog::Off) : m_log(log)
    {
        const QString ini = m_dir.filePath(QStringLiteral("KorvoIPSetup.ini"));
        QFile file(ini);
        m_ready = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(settings) == settings.size();
        file.close();
        korvo::FileOperation::SetProgramFolderOverride(m_dir.path().toStdString() + "/");
        if (m_log == E2eLog::ConnectionLog) {
            // With the folder limit the settings give, as the program does.
            auto log = std::make_unique<korvo::LogFile>();
            log->SetMaxTotalBytes(korvo::LogFolderMaxBytes(::platform::GetProfileInt(
                ini.toStdString(), "Log", "MaxTotalMB", korvo::kDefaultLogFolderMaxMB)));
            CRLog::AddListener(std::move(log));
        }
        m_app.SetSettingsPathForTesting(ini.toStdString());
        m_app.LoadLanguageSetting();
        m_window = std::make_unique<korvo::MainWindow>();
        m_app.RegisterMainWindow(m_window.get(), m_window->Target());
        m_ready = m_window->Initialize() && m_ready;
        m_window->show();
    }
    ~E2eWindow()
    {
        m_window->close();
        m_app.RegisterMainWindow(nullptr, nullptr);
        m_window.reset();
        if (m_log == E2eLog::ConnectionLog) {
            CRLog::ClearListeners();
        }
        korvo::FileOperation::SetProgramFolderOverride("");
    }
    E2eWindow(const E2eWindow&) = delete;
    E2eWindow& operator=(const E2eWindow&) = delete;

    // The settings file was written and the window initialised.
    bool Ready() const { return m_ready; }

    korvo::MainWindow& operator*() { return *m_window; }
    korvo::MainWindow* operator->() { return m_window.get(); }

    // The program folder (settings file, log/) and a file in it.
    QString Folder() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    ScriptedDialogService& Dialogs() { return *m_dialogs; }

private:
    E2eLog m_log;
    QTemporaryDir m_dir;
    ScopedScriptedDialogs m_dialogs;
    korvo::Application m_app;
    std::unique_ptr<korvo::MainWindow> m_window;
    bool m_ready = false;
};

}  // namespace korvotest
