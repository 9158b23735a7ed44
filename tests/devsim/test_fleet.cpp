// The device emulator's fleet file against the tool's reply analysis: every
// value a fleet file may give a device must come out in replies the tool
// takes; values that would break a reply are refused with the line named.
// And the faults a fleet file gives a device change how its setting
// requests are answered and whether they are carried out.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Frames.h"
#include "tests/support/AnalysisHarness.h"
#include "tools/devsim/Emulator.h"
#include "tools/devsim/Fleet.h"

namespace {

struct VersionCase {
    const char* what;
    std::string version;
    bool accepted;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.what;
}

class FleetVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FleetVersions, AreTakenOnlyWhenEveryReplyStaysWhole)
{
    const VersionCase& c = GetParam();
    std::istringstream file("camera\ncamera version=" + c.version + " name=X\n");
    devsim::Fleet fleet;
    std::string error;
    ASSERT_EQ(devsim::ReadFleet(file, "fleet.txt", fleet, error), c.accepted) << c.what;
    if (!c.accepted) {
        EXPECT_EQ(error.rfind("fleet.txt:2: unusable software version", 0), 0u) << error;
        return;
    }
    // Each network reply of the fleet is stored by the tool.
    devsim::Emulator emulator(fleet, 1);
    korvotest::Harness h;
    for (const devsim::Answer& answer : emulator.Handle(korvo::BuildNetworkInquiry()))
        EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(answer.frame), korvo::kReplyAccepted) << c.what;
    EXPECT_EQ(h.store.ReplyQueueCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FleetVersions,
    ::testing::Values(VersionCase{"new version", "2.10", true}, VersionCase{"old version", "2.01", true},
                      VersionCase{"letters", "abcd", true}, VersionCase{"three characters", "2.1", false},
                      // A 0x00 ended every reply of the device early: the tool saw
                      // no address and refused it.
                      VersionCase{"zero byte", std::string("\x01\0" "0.", 4), false},
                      VersionCase{"field end", "2.1\xFF", false}, VersionCase{"control byte", "2.1\x7F", false},
                      VersionCase{"byte above ASCII", "2.1\xE9", false}));

struct SettingFaultCase {
    const char* what;
    std::string keys;    // fault keys of the controller's fleet line
    const char* answer;  // start of every answer to a setting request, "" none
    bool carriedOut;
};

void PrintTo(const SettingFaultCase& c, std::ostream* os)
{
    *os << c.what;
}

class SettingFaults : public ::testing::TestWithParam<SettingFaultCase> {};

TEST_P(SettingFaults, DecideAnswerAndChange)
{
    const SettingFaultCase& c = GetParam();
    const std::string mac = "02-00-00-00-00-09";
    std::istringstream file("controller mac=" + mac + " ip=10.0.0.9 mask=255.255.255.0 " + c.keys + "\n");
    devsim::Fleet fleet;
    std::string error;
    ASSERT_TRUE(devsim::ReadFleet(file, "fleet.txt", fleet, error)) << error;
    devsim::Emulator emulator(fleet, 1);

    std::vector<std::string> requests{
        korvo::BuildNetworkSetting(mac, "10.0.0.77", "255.255.255.0", "10.0.0.1", "NEWNAME")};
    for (const std::string& frame :
         korvo::BuildCameraTableSettings(mac, {korvo::CameraTableSettingRow{4, "02-AA-00-00-00-05", "10.0.1.5", "DOOR"}}))
        requests.push_back(frame);
    for (const std::string& request : requests) {
        const std::vector<devsim::Answer> answers = emulator.Handle(request);
        if (*c.answer == 0) {
            EXPECT_TRUE(answers.empty()) << c.what;
        } else {
            ASSERT_EQ(answers.size(), 1u) << c.what;
            EXPECT_EQ(answers[0].frame.find(c.answer), 1u) << c.what;  // after the STX
        }
    }

    const devsim::Device& device = emulator.GetFleet().devices.at(0);
    EXPECT_EQ(device.ip == "10.0.0.77" && device.name == "NEWNAME", c.carriedOut) << c.what;
    EXPECT_EQ(device.table[4].mac == "02-AA-00-00-00-05" && device.table[4].name == "DOOR", c.carriedOut) << c.what;
    // Inquiries are answered whatever the setting fault.
    EXPECT_EQ(emulator.Handle(korvo::BuildNetworkInquiry()).size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingFaults,
    ::testing::Values(SettingFaultCase{"no fault", "", "ACK:", true},
                      SettingFaultCase{"refusing", "refuse=yes", "NAK:", false},
                      SettingFaultCase{"read only", "write=off", "NAK:", false},
                      SettingFaultCase{"silent", "silent=yes", "", false},
                      SettingFaultCase{"silent and refusing: silence wins", "silent=yes refuse=yes", "", false},
                      SettingFaultCase{"silent switched off", "silent=no", "ACK:", true}));

}  // namespace
