// Entry points of the Qt Test programs, and the one way a test function says
// that its fixture could not start on this machine.
//
// KORVO_WINDOW_TEST_MAIN(TestObject) first moves the process into a private
// network namespace (tests/support/PrivateNetwork.h): whatever a window test
// sends stays inside it. Where no such namespace can be made the program
// does not run at all: skipped outside CI, failed in CI
// (tests/support/CouldNotRun.h). It never falls back to the host's network.
//
// KORVO_COULD_NOT_RUN(why) in a test function (typically initTestCase)
// records the reason and skips; the program then ends as skipped (failed in
// CI) instead of passing, as a plain QSKIP in initTestCase would.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/support/CouldNotRun.h"
#include "tests/support/PrivateNetwork.h"

#define KORVO_COULD_NOT_RUN(why)                                              \
    do {                                                                      \
        const std::string korvoWhyText_ = (why);                              \
        korvotest::RecordCouldNotRun(korvoWhyText_);                          \
        QSKIP(korvoWhyText_.c_str());                                         \
    } while (false)

namespace korvotest {

// The offscreen platform's screen is 800 x 600 unless told otherwise; the
// window tests run on a 1920 x 1080 one, where the main window has its
// design size (a test of smaller screens gives the window its work area).
// The screen's description lives in a file for the run, in the working
// folder: the platform's options are separated by ':', so its path may hold
// no drive letter.
class LargeOffscreenScreen {
public:
    LargeOffscreenScreen()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen") {
            return;
        }
        m_path = "korvo-offscreen-" + std::to_string(QCoreApplication::applicationPid()) + ".json";
        std::ofstream(m_path) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(m_path.generic_string()));
    }
    ~LargeOffscreenScreen()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove(m_path, ignored);
        }
    }
    LargeOffscreenScreen(const LargeOffscreenScreen&) = delete;
    LargeOffscreenScreen& operator=(const LargeOffscreenScreen&) = delete;

private:
    std::filesystem::path m_path;
};

// Runs the test object and turns a recorded "could not run" into the exit
// status; a failure stays a failure.
template <class TestObject>
int RunQtTest(int argc, char** argv)
{
    LargeOffscreenScreen screen;
    QApplication app(argc, argv);
    TestObject test;
    const int status = QTest::qExec(&test, argc, argv);
    const std::string notRun = RecordedCouldNotRun();
    if (status != 0 || notRun.empty()) {
        return status;
    }
    return CouldNotRunExitStatus(argv[0], notRun);
}

}  // namespace korvotest

#define KORVO_WINDOW_TEST_MAIN(TestObject)                                      \
    int main(int argc, char** argv)                                           \
    {                                                                         \
        std::string korvoWhy_;                                                \
        if (!korvotest::EnterPrivateNetworkNamespace(korvoWhy_)) {            \
            return korvotest::CouldNotRunExitStatus(argv[0], korvoWhy_);      \
        }                                                                     \
        return korvotest::RunQtTest<TestObject>(argc, argv);                  \
    }
