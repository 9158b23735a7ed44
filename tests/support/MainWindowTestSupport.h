// Helpers for the main window's tests: a private network namespace with its
// loopback up, a settings file per test, a loopback receiver that stands in
// for the devices' broadcast address, a capture of the diagnostic log, and
// reply frames for the reply analysis.
#pragma once

#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackReceiver.h"
#include "tests/support/PrivateNetwork.h"
#include "tests/support/WindowTestMain.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/qt/app/Application.h"
#include "texts/StringTable.h"
#include "files/DiagLog.h"
#include "ui/qt/mainwindow/MainWindow.h"
#include "messages/MessageArgs.h"
#include "store/DeviceStore.h"
#include "protocol/Frames.h"
#include "ui/qt/platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"
#include "protocol/UdpClient.h"

namespace korvotest {




// Settings of one test run.
struct Settings {
    std::string language = "en";
    int debugUdp = 0;
    // Times as written to the file (also values beyond what the tool takes).
    long long tableInquiryResponse = 2000;
    long long tableInquiryWait = 0;
    long long networkSettingResponse = 300;
    long long tableSettingResponse = 1000;
    long long tableSettingWait = 0;
};

inline QByteArray IniText(const Settings& s)
{
    std::string text;
    text += "[Language]\r\nLanguage=" + s.language + "\r\n";
    text += "[NetworkInq]\r\nResponsTime=" + std::to_string(s.networkSettingResponse) + "\r\n";
    text += "[CameraTableInq]\r\nResponsTime=" + std::to_string(s.tableInquiryResponse) +
            "\r\nWaitTime=" + std::to_string(s.tableInquiryWait) + "\r\n";
    text += "[CameraTableSet]\r\nResponsTime=" + std::to_string(s.tableSettingResponse) +
            "\r\nWaitTime=" + std::to_string(s.tableSettingWait) + "\r\n";
    text += "[DebugUdp]\r\nDebugUdpFlg=" + std::to_string(s.debugUdp) + "\r\n";
    return QByteArray::fromStdString(text);
}

// A main window on a settings file of its own, sending to a loopback
// receiver instead of the broadcast address, initialised and shown.
class WindowRun {
public:
    explicit WindowRun(const Settings& settings)
    {
        const QString path = m_dir.filePath(QStringLiteral("KorvoIPSetup.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(IniText(settings));
            file.close();
        }
        korvo::Application& app = korvo::Application::Instance();
        app.SetSettingsPathForTesting(path.toStdString());
        app.LoadLanguageSetting();
        window = std::make_unique<korvo::MainWindow>();
        // The receiver stands in for the devices: without it, or with the
        // window still sending to the broadcast address, no check of what was
        // or was not sent would mean anything, so the test fails here.
        if (!receiver.Ok()) {
            QTest::qFail(("the loopback receiver did not start: " + receiver.Error()).c_str(), __FILE__, __LINE__);
        } else if (!window->UdpClient()->SetDestinationForTesting("127.0.0.1", receiver.Port())) {
            QTest::qFail("the window's client did not take the loopback destination", __FILE__, __LINE__);
        }
        initialized = window->Initialize();
        window->show();
    }
    ~WindowRun()
    {
        window.reset();
        korvo::SetUiLanguage(korvo::UiLanguage::English);
    }

    korvo::MainWindow& operator*() { return *window; }
    korvo::MainWindow* operator->() { return window.get(); }

    LoopbackReceiver receiver;
    std::unique_ptr<korvo::MainWindow> window;
    bool initialized = false;

private:
    QTemporaryDir m_dir;
};

// Runs the event loop until the condition holds (or 5 s have passed).
template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Per test: English texts, and every box and dialog answered by a script.
// Install in the test's init, Remove in its cleanup.
class TestDialogs {
public:
    void Install()
    {
        korvo::SetUiLanguage(korvo::UiLanguage::English);
        m_service = std::make_unique<korvotest::ScriptedDialogService>();
        platform::SetDialogService(m_service.get());
    }
    void Remove()
    {
        platform::SetDialogService(nullptr);
        m_service.reset();
    }
    korvotest::ScriptedDialogService* get() const { return m_service.get(); }
    korvotest::ScriptedDialogService* operator->() const { return m_service.get(); }

private:
    std::unique_ptr<korvotest::ScriptedDialogService> m_service;
};

// Handles the events queued now (posted notifications included).
inline void Settle(int ms = 50)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Settings of a start with simulated devices.
inline Settings Simulated(const std::string& language = "en")
{
    Settings s;
    s.language = language;
    s.debugUdp = 1;
    return s;
}

// Hands a received frame to the window's reply analysis, as the receive
// thread does.
inline void Feed(korvo::MainWindow& window, const std::string& frame)
{
    window.UdpClient()->Analysis().AnalyzeReply(frame);
}

// Feeds the frames and handles the notifications they posted.
inline void FeedAll(korvo::MainWindow& window, const std::vector<std::string>& frames)
{
    for (const std::string& frame : frames) {
        Feed(window, frame);
    }
    Settle(50);
}

// Reports a page state code for the active page (also codes no page uses).
inline void SendState(korvo::MainWindow& window, int code)
{
    korvo::Send<korvo::msg::PageStateChanged>(window.Target(), static_cast<korvo::PageState>(code));
}
inline void SendState(korvo::MainWindow& window, korvo::PageState state)
{
    SendState(window, static_cast<int>(state));
}

inline std::string Mac(int n, int kind = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-%02X-00-00-%02X-%02X", kind, (n >> 8) & 0xFF, n & 0xFF);
    return text;
}

// Network information reply of a camera or controller (version 9.87 with a
// gateway field).
inline std::string NetworkReply(const std::string& mac, const std::string& ip, const std::string& model = "IPCARD",
                                const std::string& name = "dev", const std::string& write = "on")
{
    korvo::NetworkInfoFields fields;
    fields.mac = mac;
    fields.model = model;
    fields.version = "9.87";
    fields.ip = ip;
    fields.mask = "255.255.255.0";
    fields.name = name;
    fields.write = write;
    fields.gateway = "0.0.0.0";
    return korvo::BuildNetworkInfoReply(fields);
}

inline std::string AddressText(const korvo::Address4& a)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return text;
}

inline std::vector<korvo::DeviceRecord> Cameras(korvo::MainWindow& window)
{
    std::vector<korvo::DeviceRecord> out;
    window.DataStore()->CopyCameras(out);
    return out;
}

inline std::vector<korvo::DeviceRecord> Controllers(korvo::MainWindow& window)
{
    std::vector<korvo::DeviceRecord> out;
    window.DataStore()->CopyControllers(out);
    return out;
}

// Simulated devices with the table writes' answer time and pause (ms).
inline Settings SimulatedTableWrites(int response, int wait)
{
    Settings settings = Simulated();
    settings.tableSettingResponse = response;
    settings.tableSettingWait = wait;
    return settings;
}

// A window with simulated devices showing controller 0's table (112
// entries, writable) on the Camera Table page; null when the simulated
// controllers were not listed in time.
inline std::unique_ptr<WindowRun> OpenTablePage(const Settings& settings = Simulated())
{
    auto run = std::make_unique<WindowRun>(settings);
    if (!WaitUntil([&] { return Controllers(**run).size() == 6; })) {
        return nullptr;
    }
    (*run)->TabBar()->setCurrentIndex(2);
    return run;
}

inline QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

inline QString Utf8(korvo::TextId id)
{
    return QString::fromUtf8(korvo::LoadText(id));
}

}  // namespace korvotest
