#include "ui/qt/app/Application.h"

#include "ui/qt/widgets/MessageBoxDialog.h"
#include "ui/qt/app/CloseRequests.h"
#include "ui/qt/app/QtTranslation.h"
#include "ui/qt/app/SingleInstance.h"
#include "files/DiagLog.h"
#include "files/LogFile.h"
#include "files/LogFolderCap.h"
#include "messages/MessageArgs.h"
#include "platform/fs/AppFolders.h"
#include "platform/fs/Profile.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <clocale>
#include <optional>

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetup";
// Warning when the Language setting cannot be saved (names the file).
// How long a second launch waits for the running instance's answer.
constexpr std::chrono::milliseconds kRaiseAnswerLimit{1000};

Application* g_app = nullptr;


}  // namespace

Application::Application() : m_settingsPath(BuildSettingsPath()), m_previous(g_app)
{
    g_app = this;
}

Application::~Application()
{
    if (g_app == this) {
        g_app = m_previous;
    }
}

Application& Application::Instance()
{
    if (g_app == nullptr) {
        // No program run in this process (window tests): settings beside
        // the executable, Language "en" until read.
        static Application fallback;
        if (g_app == nullptr) {
            g_app = &fallback;
        }
    }
    return *g_app;
}

std::string Application::InstanceTitle()
{
    // Loaded before the UI language is chosen: the default (English) table.
    return LoadText(TextId::AppTitle, UiLanguage::English);
}

std::string Application::BuildSettingsPath()
{
    // Beside the executable, named after it; for an installed program in
    // the user's configuration folder (platform/fs/AppFolders.h).
    return platform::ProgramAppFolders().settingsPath;
}

void Application::SetSettingsPathForTesting(const std::string& path)
{
    m_settingsPath = path;
    m_settingsPathFixed = true;
}

void Application::LoadLanguageSetting()
{
    m_language = GetProfileString("Language", "Language", "en");
}

unsigned Application::GetProfileInt(const std::string& section, const std::string& key,
                                         unsigned defaultValue) const
{
    if (m_settingsPath.empty()) {
        return defaultValue;
    }
    return platform::GetProfileInt(m_settingsPath, section, key, defaultValue);
}

std::string Application::GetProfileString(const std::string& section, const std::string& key,
                                               const std::string& defaultValue) const
{
    if (m_settingsPath.empty()) {
        return defaultValue;
    }
    return platform::GetProfileString(m_settingsPath, section, key, defaultValue);
}

bool Application::WriteProfileString(const std::string& section, const std::string& key,
                                          const std::string& value)
{
    if (m_settingsPath.empty()) {
        return false;
    }
    return platform::WriteProfileString(m_settingsPath, section, key, value);
}

void Application::OnLanguageEnglish(QWidget* parent)
{
    WriteLanguage(UiLanguage::English, parent);
}

void Application::OnLanguageChinese(QWidget* parent)
{
    WriteLanguage(UiLanguage::Chinese, parent);
}

bool Application::OnLanguageCommand(int commandId, QWidget* parent)
{
    switch (commandId) {
    case 32771:
        OnLanguageEnglish(parent);
        return true;
    case 32772:
        OnLanguageChinese(parent);
        return true;
    default:
        return false;
    }
}

bool Application::WriteLanguage(UiLanguage language, QWidget* parent)
{
    // Written whatever the current language; the running program keeps its
    // texts and menu.
    if (!WriteProfileString("Language", "Language", LanguageSettingValue(language))) {
        // The box would report a success that did not happen.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Language setting could not be written: %s",
                        m_settingsPath.c_str());
        // Without a word the operator would expect the language at the next
        // start; say that nothing was saved and where it should have gone.
        const QString text = QString::fromUtf8(LoadText(TextId::LanguageNotSaved))
                                 .replace(QStringLiteral("%s"), platform::QStringFromPath(m_settingsPath));
        platform::Dialogs().MessageBox(parent, text, platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Exclamation);
        return false;
    }
    MessageBoxDialog box(parent);
    platform::Dialogs().ExecDialog(box);
    return true;
}

void Application::RegisterMainWindow(QWidget* window, platform::MessageTarget* target)
{
    m_mainWindow = window;
    m_mainTarget = target;
}

int Application::Run(int argc, char** argv, const MainWindowFactory& makeMainWindow)
{
    // 1. Single instance, before anything is shown (a second launch needs
    // no display).
    SingleInstance instance(InstanceTitle());
    switch (instance.Acquire()) {
    case SingleInstance::Outcome::Failed:
        return 0;
    case SingleInstance::Outcome::AlreadyHeld:
        instance.AskHolderToRaise(kRaiseAnswerLimit);
        return 0;
    case SingleInstance::Outcome::HeldByOtherUser:
        // Another user's process took the name first: it is no instance of
        // ours, and must not keep this user from working.
    case SingleInstance::Outcome::Acquired:
        break;
    }

    // 2, 3. The framework; the command line is not the program's (only the
    // program name is passed on).
    char fallbackName[] = "KorvoIPSetup";
    char* frameworkArgv[] = {argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int frameworkArgc = 1;
    std::optional<QApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        application.emplace(frameworkArgc, frameworkArgv);
    }
    instance.StartServing();

    // 4. Sockets need no library start-up on this platform.

    // 5. English conventions for the runtime library (after the framework,
    // which takes the environment's locale).
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
        std::setlocale(LC_ALL, "C");
    }

    // 6, 7. The connection log, registered until the process ends.
    auto connectionLog = std::make_unique<LogFile>();
    const std::string logFolder = connectionLog->LogFolder();
    LogFile* const log = connectionLog.get();  // lives until the process ends
    CRLog::AddListener(std::move(connectionLog));
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSuccess), "Success!!");

    // 8, 9. Settings path and UI language. Where the settings and the log
    // are is logged: an installed program keeps them in the user's folders.
    if (!m_settingsPathFixed) {
        m_settingsPath = BuildSettingsPath();
    }
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSuccess), "Settings file: %s; log folder: %s",
                    m_settingsPath.empty() ? "(none)" : m_settingsPath.c_str(),
                    logFolder.empty() ? "(none)" : logFolder.c_str());
    LoadLanguageSetting();
    // Qt's own texts (standard buttons, file dialogs) in the same language.
    InstallQtTranslation(LanguageFromSetting(m_language));
    // The log folder's limit.
    log->SetMaxTotalBytes(LogFolderMaxBytes(GetProfileInt("Log", "MaxTotalMB", kDefaultLogFolderMaxMB)));

    {
        CloseRequests closeRequests;

        // 10. The main window, registered for the worker threads.
        MainWindowParts mainWindow = makeMainWindow();
        if (mainWindow.window != nullptr) {
            RegisterMainWindow(mainWindow.window.get(), mainWindow.target);
            // The window a later launch brings forward.
            instance.SetMainWindow(mainWindow.window.get());
            // The main window is told when a flood pushed out old log files
            // (posted: the log may write on any thread).
            if (platform::MessageTarget* target = mainWindow.target) {
                log->SetPruneListener([target](const LogPruneResult& pruned) {
                    Post<msg::LogPruned>(target, pruned.removedEarlierRuns);
                });
            }

            // 11. Its modal run: everything the program does happens inside.
            if (!mainWindow.initialize || mainWindow.initialize()) {
                closeRequests.SetWindow(mainWindow.window.get());
                mainWindow.window->exec();
            }
            closeRequests.SetWindow(nullptr);

            // 12. Shut-down: the main window stops the receive thread and
            // deletes the UDP client before the data store goes.
            log->SetPruneListener({});
            RegisterMainWindow(nullptr, nullptr);
            instance.SetMainWindow(nullptr);
            mainWindow.window.reset();
        }
    }

    // 13. The framework ends.
    instance.StopServing();
    application.reset();
    return 0;
}

}  // namespace korvo
