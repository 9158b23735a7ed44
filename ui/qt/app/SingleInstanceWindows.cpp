#include "ui/qt/app/SingleInstance.h"

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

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

std::string Utf8(const wchar_t* wide)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length) - 1);  // without the terminating zero
    return utf8;
}

// The SID of the user this process runs as ("S-1-5-21-..."), or empty when
// it cannot be read.
std::string UserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    std::string sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size >= sizeof(TOKEN_USER)) {
        // The allocation is aligned for any object, TOKEN_USER included.
        std::vector<unsigned char> buffer(size);
        if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
            wchar_t* text = nullptr;
            if (ConvertSidToStringSidW(user->User.Sid, &text)) {
                sid = Utf8(text);
                LocalFree(text);
            }
        }
    }
    CloseHandle(token);
    return sid;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK TakeHolderWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& title, QObject* parent) : QObject(parent), m_title(title) {}

SingleInstance::~SingleInstance()
{
    // The published process id goes before the lock: a later launch that
    // finds the lock free finds no stale id either.
    if (m_holder != nullptr) {
        CloseHandle(m_holder);
    }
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
    // "Local\\" is the session's namespace, and more than one user may run
    // programs in a session (Run as). The user's SID in the name gives each
    // user a lock of their own, and a name another user took first does not
    // stand in this user's way by accident. When the SID cannot be read the
    // name goes without it: one instance per session then.
    static const std::string sid = UserSid();
    std::string name = "Local\\KorvoIPSetup.";
    if (!sid.empty()) {
        name += sid + ".";
    }
    const std::size_t titleStart = name.size();
    name += title;
    // A kernel object's name may hold any character but the backslash.
    for (std::size_t i = titleStart; i < name.size(); ++i) {
        if (name[i] == '\\') {
            name[i] = '_';
        }
    }
    return name;
}

std::string SingleInstance::HolderName(const std::string& title)
{
    // Mutexes and file mappings share one namespace: the mapping's name is
    // not the mutex's.
    return LockName(title) + ".holder";
}

SingleInstance::Outcome SingleInstance::Acquire()
{
    if (m_mutex != nullptr) {
        return Outcome::Acquired;
    }
    // Default security: the session's namespace, the rights of this user.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(LockName(m_title)).c_str());
    if (mutex == nullptr) {
        // The name exists, and this user may not open it.
        return GetLastError() == ERROR_ACCESS_DENIED ? Outcome::AlreadyHeld : Outcome::Failed;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Outcome::AlreadyHeld;
    }
    m_mutex = mutex;

    // The process id for a later launch, which looks for this process's
    // window. Without it the lock still holds; a later launch just raises
    // nothing.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                        Wide(HolderName(m_title)).c_str());
    if (mapping != nullptr) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
            const DWORD self = GetCurrentProcessId();
            std::memcpy(view, &self, sizeof self);
            UnmapViewOfFile(view);
            m_holder = mapping;
        } else {
            CloseHandle(mapping);
        }
    }
    return Outcome::Acquired;
}

// The later launch raises the window itself; the holder has nothing to serve.
void SingleInstance::StartServing() {}
void SingleInstance::StopServing() {}
void SingleInstance::OnIncoming() {}

void SingleInstance::SetMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

unsigned long SingleInstance::HolderProcessId() const
{
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, Wide(HolderName(m_title)).c_str());
    if (mapping == nullptr) {
        return 0;
    }
    DWORD holder = 0;
    if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof holder)) {
        std::memcpy(&holder, view, sizeof holder);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return holder;
}

HWND SingleInstance::HolderWindowForProcess(unsigned long processId)
{
    if (processId == 0) {
        return nullptr;
    }
    // Top first: of several candidates the one the user saw last.
    WindowSearch search{processId, nullptr};
    EnumWindows(TakeHolderWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool SingleInstance::AskHolderToRaise(std::chrono::milliseconds) const
{
    HWND window = HolderWindowForProcess(HolderProcessId());
    if (window == nullptr) {
        return false;
    }
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    // A modal dialog open on the window comes forward with it.
    HWND front = GetLastActivePopup(window);
    if (front == nullptr || !IsWindowVisible(front)) {
        front = window;
    }
    return SetForegroundWindow(front) != 0;
}

}  // namespace korvo
