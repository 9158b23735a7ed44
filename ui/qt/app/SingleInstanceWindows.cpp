#include "ui/qt/app/SingleInstance.h"

#include <QApplication>
#include <QWidget>

#include <string>
#include <windows.h>

namespace korvo {

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& title, QObject* parent) : QObject(parent), m_title(title) {}

SingleInstance::~SingleInstance()
{
    if (m_mutex != nullptr) {
        CloseHandle(m_mutex);
    }
}

bool SingleInstance::Held() const
{
    return m_mutex != nullptr;
}

std::string SingleInstance::LockName(const std::string& title)
{
    // A mutex name may hold any character but the backslash.
    std::string name = "Local\\KorvoIPSetup." + title;
    for (std::size_t i = 6; i < name.size(); ++i) {
        if (name[i] == '\\') {
            name[i] = '_';
        }
    }
    return name;
}

SingleInstance::Outcome SingleInstance::Acquire()
{
    if (m_mutex != nullptr) {
        return Outcome::Acquired;
    }
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(LockName(m_title)).c_str());
    if (mutex == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED ? Outcome::AlreadyHeld : Outcome::Failed;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Outcome::AlreadyHeld;
    }
    m_mutex = mutex;
    return Outcome::Acquired;
}

// The later launch raises the window itself; the holder has nothing to serve.
void SingleInstance::StartServing() {}
void SingleInstance::StopServing() {}
void SingleInstance::OnIncoming() {}

QWidget* SingleInstance::FindTopLevelWindow(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && widget->windowTitle() == title) {
            return widget;
        }
    }
    return nullptr;
}

bool SingleInstance::AskHolderToRaise(std::chrono::milliseconds) const
{
    HWND window = FindWindowW(nullptr, Wide(m_title).c_str());
    if (window == nullptr) {
        return false;
    }
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    return SetForegroundWindow(window) != 0;
}

}  // namespace korvo
