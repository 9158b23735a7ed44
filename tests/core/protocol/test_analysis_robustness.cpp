// Robustness of reply analysis against broken datagrams: a fixed-seed
// mutator (bit flips, inserted protocol keys, 0xFF and 0x00 bytes, deleted
// and repeated ranges, truncation, splicing of two frames) turns the seed
// frames into a bounded number of datagrams, delivered as the receive loop
// delivers them; after each one the stored data and the notifications must
// keep every invariant (reception rows only at their own position, at most
// 256 distinct devices in the reply queue, names of at most 8 and MAC
// addresses of 17 characters, the directory untouched, the lock released).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "messages/MessageArgs.h"
#include "tests/support/AnalysisRig.h"

namespace korvo {
namespace {

using korvotest::AnalysisRig;
using korvotest::QueueFill;

// Rigs (each with a fresh store) and datagrams per rig.
constexpr int kRigs = 600;
constexpr int kDatagramsPerRig = 50;
constexpr std::uint32_t kSeed = 0x4B6F7276;

const std::vector<std::string> kKeys = {
    "MAC:", "INFO:", "network", "camtable", "CAM", ":", "\xFF", std::string(1, '\0'), "ACK:", "NAK:", "\"",
    "MODEL:", "IPCARD", "SOFTVERSION:", "IPADR:", "MASK:", "GATEWAY:", "NAME:", "WRITE:", "on", "CAM000:",
    "CAM112:", "CAM113:", "CAM-01:", "CAM 99:", "999", ".", "02-00-C0-A8-01-00", "02-00-C0-A8-06-00",
    "02-00-c0-a8-05-00", "02-00-C0-A8-00-01", "0a-00-00-00-01-00",
};

// Printable rendering of a datagram for a failure message.
std::string Show(const std::string& bytes)
{
    std::string shown;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '<') {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", u);
            shown += hex;
        }
    }
    return shown;
}

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(m_random() % n); }

    std::string Mutate(const std::vector<std::string>& seeds)
    {
        std::string text = seeds[Below(seeds.size())];
        const std::size_t steps = 1 + Below(4);
        for (std::size_t s = 0; s < steps; ++s) {
            const std::size_t at = Below(text.size() + 1);
            switch (Below(7)) {
            case 0:  // flip one bit
                if (!text.empty())
                    text[Below(text.size())] ^= static_cast<char>(1u << Below(8));
                break;
            case 1:  // insert a key
                text.insert(at, kKeys[Below(kKeys.size())]);
                break;
            case 2:  // overwrite with a key
                text.replace(at, kKeys[Below(kKeys.size())].size(), kKeys[Below(kKeys.size())]);
                break;
            case 3:  // delete a range
                text.erase(at, 1 + Below(40));
                break;
            case 4:  // truncate
                text.resize(at);
                break;
            case 5: {  // splice: the head of this frame, the tail of another
                const std::string& other = seeds[Below(seeds.size())];
                text = text.substr(0, at) + other.substr(Below(other.size() + 1));
                break;
            }
            case 6: {  // repeat a range
                const std::string range = text.substr(at, 1 + Below(80));
                text.insert(at, range);
                break;
            }
            }
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

TEST(AnalysisRobustness, SeedFramesKeepEveryInvariant)
{
    const std::vector<std::string> seeds = korvotest::AnalysisSeedFrames();
    for (int fill = 0; fill < korvotest::kQueueFills; ++fill) {
        AnalysisRig rig(static_cast<QueueFill>(fill));
        for (const std::string& seed : seeds)
            ASSERT_EQ(rig.Deliver(seed, fill % 2 == 1), "") << Show(seed);
    }
    // The seeds reach the stored data, so the mutations start from frames
    // that pass every check.
    AnalysisRig rig(QueueFill::kEmpty);
    for (const std::string& seed : seeds)
        rig.Deliver(seed);
    EXPECT_GT(rig.Store().ReplyQueueCount(), 0u);
    EXPECT_EQ(rig.Tables()[4].controllerMac, korvotest::DirectoryControllerMac(4));
    EXPECT_EQ(rig.Tables()[4].rows[111].flag, 1);
    EXPECT_EQ(rig.Owner().answers.size(), 3u);
}

TEST(AnalysisRobustness, MutatedDatagramsKeepEveryInvariant)
{
    const std::vector<std::string> seeds = korvotest::AnalysisSeedFrames();
    Mutator mutator(kSeed);
    std::size_t stored = 0;
    std::size_t unpacked = 0;
    for (int r = 0; r < kRigs; ++r) {
        AnalysisRig rig(static_cast<QueueFill>(r % korvotest::kQueueFills));
        const bool direct = (r / korvotest::kQueueFills) % 2 == 1;
        for (int d = 0; d < kDatagramsPerRig; ++d) {
            const std::string datagram = mutator.Mutate(seeds);
            const std::string broken = rig.Deliver(datagram, direct);
            ASSERT_EQ(broken, "") << "rig " << r << ", datagram " << d << (direct ? " (direct)" : "") << ": "
                                  << Show(datagram);
        }
        stored += rig.Store().ReplyQueueCount();
        for (const ReceptionTable& table : rig.Tables())
            for (const CameraTableEntry& row : table.rows)
                unpacked += row.flag;
    }
    // The mutations leave enough intact for data to be stored.
    EXPECT_GT(stored, 0u);
    EXPECT_GT(unpacked, 0u);
}

// The checks themselves find broken data.
struct PlantedFault {
    const char* what;
    std::function<void(AnalysisRig&)> plant;
    const char* says = "";  // part of the report, when it matters which check finds the fault
    QueueFill fill = QueueFill::kEmpty;
    bool inDelivery = false;  // planted inside the delivery, as the analysis would send messages
};

void PrintTo(const PlantedFault& f, std::ostream* os)
{
    *os << f.what;
}

class PlantedFaults : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(PlantedFaults, AreReported)
{
    // Planted before a datagram that the analysis only logs as unknown.
    AnalysisRig rig(GetParam().fill);
    ASSERT_EQ(rig.Deliver("not a reply"), "");
    if (GetParam().inDelivery)
        rig.PlantInNextDelivery([&rig] { GetParam().plant(rig); });
    else
        GetParam().plant(rig);
    const std::string broken = rig.Deliver("not a reply");
    EXPECT_NE(broken, "") << GetParam().what;
    EXPECT_NE(broken.find(GetParam().says), std::string::npos) << GetParam().what << ": " << broken;
}

// Messages sent to the rig's owner as the analysis would send them.
void SendReplyQueueRequest(AnalysisRig& rig, ReplyQueueCopy& list)
{
    Send<msg::GetReplyQueue>(&rig.Owner(), &list);
}

void SendAnswer(AnalysisRig& rig)
{
    DeviceDirectoryEntry entry;
    entry.index = 0;
    entry.model = "IPCARD";
    entry.mac = korvotest::DirectoryCameraMac(0);
    const std::string text = "done";
    Send<msg::Ack>(&rig.Owner(), entry, text);
}

DeviceRecord ValidRecord()
{
    DeviceRecord r;
    r.mac = "02-00-C0-A8-00-09";
    r.model = "IPCARD";
    r.version = "2.10";
    r.pending = 1;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, PlantedFaults,
    ::testing::Values(
        PlantedFault{"row at another position", [](AnalysisRig& rig) { rig.Tables()[1].rows[5].number = 7; }},
        PlantedFault{"row name of 9 characters",
                     [](AnalysisRig& rig) {
                         auto& row = rig.Tables()[0].rows[0];
                         row.number = 1;
                         row.flag = 1;
                         row.name = "abcdefghi";
                     }},
        PlantedFault{"row MAC of 16 characters",
                     [](AnalysisRig& rig) {
                         auto& row = rig.Tables()[2].rows[111];
                         row.number = 112;
                         row.mac = "02-00-C0-A8-00-0";
                     }},
        PlantedFault{"table of an unlisted controller",
                     [](AnalysisRig& rig) { rig.Tables()[3].controllerMac = korvotest::DirectoryControllerMac(4); }},
        PlantedFault{"record without announcement",
                     [](AnalysisRig& rig) { rig.Store().AppendToReplyQueue(ValidRecord()); }},
        PlantedFault{"directory changed", [](AnalysisRig& rig) { rig.Store().FilterDirectory(DirectoryFilter::Cameras); }},
        PlantedFault{"reply queue request with a list that holds a record",
                     [](AnalysisRig& rig) {
                         ReplyQueueCopy list(std::make_shared<const std::vector<DeviceRecord>>(1));
                         SendReplyQueueRequest(rig, list);
                     },
                     "not empty", QueueFill::kEmpty, true},
        PlantedFault{"two reply queue requests for one network analysis",
                     [](AnalysisRig& rig) {
                         ReplyQueueCopy first;
                         ReplyQueueCopy second;
                         SendReplyQueueRequest(rig, first);
                         SendReplyQueueRequest(rig, second);
                     },
                     "2 reply queue requests", QueueFill::kEmpty, true},
        PlantedFault{"notice without a reply queue request",
                     [](AnalysisRig& rig) { rig.Owner().Post(UWM_NETWORK_INFO, 0, 0); }, "0 reply queue requests", QueueFill::kEmpty, true},
        PlantedFault{"two table notices for one table analysis",
                     [](AnalysisRig& rig) {
                         rig.Tables()[0].controllerMac = korvotest::DirectoryControllerMac(0);
                         rig.Owner().Send(UWM_CAMERA_TABLE_REPLY, 0, 0);
                         rig.Owner().Send(UWM_CAMERA_TABLE_REPLY, 0, 0);
                     },
                     "2 camera table notices", QueueFill::kEmpty, true},
        PlantedFault{"two answers for one answer analysis",
                     [](AnalysisRig& rig) {
                         SendAnswer(rig);
                         SendAnswer(rig);
                     },
                     "2 answers", QueueFill::kEmpty, true},
        PlantedFault{"filled record replaced and announced",
                     [](AnalysisRig& rig) {
                         rig.Store().ClearPendingFlag(0);
                         DeviceRecord record = ValidRecord();
                         record.mac = korvotest::QueuedMac(0);
                         record.name = "other";
                         // Values replaced in place (as the simulated fleet's repeats are).
                         rig.Store().PutToReplyQueue(record, false);
                         ReplyQueueCopy list;
                         SendReplyQueueRequest(rig, list);
                         rig.Owner().Post(UWM_NETWORK_INFO, 0, 0);
                     },
                     "filled in was changed", QueueFill::kDistinct255, true}));

// A rig that was used and reset is a new rig: same reply queue, empty
// tables, nothing recorded, and the same datagrams then give the same
// messages, records and rows as in a rig built for them.
TEST(AnalysisRobustness, ResetRigBehavesAsANewOne)
{
    const std::vector<std::string> seeds = korvotest::AnalysisSeedFrames();
    Mutator mutator(kSeed);
    for (int fill = 0; fill < korvotest::kQueueFills; ++fill) {
        AnalysisRig used(static_cast<QueueFill>(fill));
        for (const std::string& seed : seeds)
            ASSERT_EQ(used.Deliver(seed, true), "") << Show(seed);
        ASSERT_GT(used.Owner().log.size(), 0u);
        used.Reset();

        AnalysisRig fresh(static_cast<QueueFill>(fill));
        std::vector<DeviceRecord> usedQueue;
        std::vector<DeviceRecord> freshQueue;
        const auto sameState = [&](const std::string& when) {
            used.Store().CopyReplyQueue(usedQueue);
            fresh.Store().CopyReplyQueue(freshQueue);
            EXPECT_EQ(usedQueue, freshQueue) << "fill " << fill << ", " << when;
            EXPECT_EQ(used.Owner().Messages(), fresh.Owner().Messages()) << "fill " << fill << ", " << when;
            EXPECT_EQ(used.Owner().answers.size(), fresh.Owner().answers.size()) << "fill " << fill << ", " << when;
            for (int k = 0; k < kTableControllers; ++k) {
                EXPECT_EQ(used.Tables()[k].controllerMac, fresh.Tables()[k].controllerMac) << "table " << k;
                EXPECT_EQ(used.Tables()[k].rows, fresh.Tables()[k].rows) << "table " << k;
            }
        };
        sameState("after the reset");
        EXPECT_TRUE(used.Owner().log.empty());

        // The seeds store records and rows again; the mutated datagrams
        // mostly end in refusals.
        std::vector<std::string> datagrams = seeds;
        for (int d = 0; d < 100; ++d)
            datagrams.push_back(mutator.Mutate(seeds));
        for (std::size_t d = 0; d < datagrams.size(); ++d) {
            const bool direct = d % 2 == 0;
            used.Listen();
            const std::string usedBroken = used.Deliver(datagrams[d], direct);
            fresh.Listen();
            ASSERT_EQ(usedBroken, fresh.Deliver(datagrams[d], direct)) << Show(datagrams[d]);
            ASSERT_EQ(usedBroken, "") << Show(datagrams[d]);
        }
        sameState("after the same datagrams");
        EXPECT_GT(fresh.Owner().log.size(), 0u);
    }
}

struct RecordCase {
    const char* what;
    std::function<void(DeviceRecord&)> change;
    bool valid;
};

TEST(AnalysisRobustness, RecordAndRowChecksFindEachBrokenField)
{
    const std::vector<RecordCase> records = {
        {"valid", [](DeviceRecord&) {}, true},
        {"name of 8", [](DeviceRecord& r) { r.name = "abcdefgh"; }, true},
        {"write off", [](DeviceRecord& r) { r.writable = 0; }, true},
        {"MAC of 16", [](DeviceRecord& r) { r.mac = "02-00-C0-A8-00-0"; }, false},
        {"MAC of 18", [](DeviceRecord& r) { r.mac += "0"; }, false},
        {"name of 9", [](DeviceRecord& r) { r.name = "abcdefghi"; }, false},
        {"name with FF", [](DeviceRecord& r) { r.name = "ab\xFF"; }, false},
        {"unknown model", [](DeviceRecord& r) { r.model = "CAMERA"; }, false},
        {"version of 3", [](DeviceRecord& r) { r.version = "2.1"; }, false},
        {"not pending", [](DeviceRecord& r) { r.pending = 0; }, false},
        {"write 2", [](DeviceRecord& r) { r.writable = 2; }, false},
        {"index", [](DeviceRecord& r) { r.index = 3; }, false},
    };
    for (const RecordCase& c : records) {
        DeviceRecord r = ValidRecord();
        c.change(r);
        EXPECT_EQ(AnalysisRig::CheckRecord(r, 0).empty(), c.valid) << c.what;
    }

    CameraTableEntry row;
    EXPECT_EQ(AnalysisRig::CheckRow(row, 0, 9), "");
    row.number = 10;
    row.flag = 1;
    row.mac = "02-00-C0-A8-00-01";
    row.name = "a:b";
    EXPECT_EQ(AnalysisRig::CheckRow(row, 0, 9), "");
    EXPECT_NE(AnalysisRig::CheckRow(row, 0, 10), "");
    row.mask = Address4{255, 0, 0, 0};
    EXPECT_NE(AnalysisRig::CheckRow(row, 0, 9), "");
}

}  // namespace
}  // namespace korvo
