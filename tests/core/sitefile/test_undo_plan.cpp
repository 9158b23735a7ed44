// Undo's choice: the batch undone next, and for each change whether the
// device still has what it set (restore), has its old values again, was
// changed by somebody since (ask first) or did not answer.
#include <gtest/gtest.h>

#include <functional>

#include "model/DottedAddress.h"
#include "sitefile/UndoPlan.h"

namespace {

using namespace korvo;

constexpr const char* kCam1 = "02-4B-56-00-00-01";
constexpr const char* kCam2 = "02-4B-56-00-00-02";
constexpr const char* kCam3 = "02-4B-56-00-00-03";
constexpr const char* kCtl = "02-4B-56-01-00-01";

JournalEntry Change(std::int64_t id, std::int64_t batch, const char* mac, JournalValues before, JournalValues after,
                    JournalOutcome outcome, JournalChangeKind kind = JournalChangeKind::DeviceSettings,
                    int tableIndex = -1)
{
    JournalEntry e;
    e.id = id;
    e.visit = 1;
    e.batch = batch;
    e.intent = {kind, mac, tableIndex, std::move(before), std::move(after)};
    e.outcome = outcome;
    return e;
}

const JournalValues kCam1Before{"CAM001", "10.0.0.5", "255.255.255.0", "10.0.0.1", ""};
const JournalValues kCam1After{"LOBBY-01", "10.0.0.50", "255.255.255.0", "10.0.0.1", ""};
const JournalValues kCam2Before{"CAM002", "10.0.0.6", "255.255.255.0", "10.0.0.1", ""};
const JournalValues kCam2After{"LOBBY-02", "10.0.0.60", "255.255.255.0", "10.0.0.1", ""};
const JournalValues kRowBefore{"CAM002", "10.0.0.6", "", "", kCam2};
const JournalValues kRowAfter{"LOBBY-02", "10.0.0.60", "", "", kCam2};

// Two batches: the first renamed CAM001; the second renamed CAM002, wrote
// its table row and was refused by CAM003.
std::vector<JournalEntry> Journal()
{
    return {
        Change(1, 1, kCam1, kCam1Before, kCam1After, JournalOutcome::Verified),
        Change(2, 2, kCam2, kCam2Before, kCam2After, JournalOutcome::Verified),
        Change(3, 2, kCtl, kRowBefore, kRowAfter, JournalOutcome::Verified, JournalChangeKind::TableRow, 1),
        Change(4, 2, kCam3, {"CAM003", "10.0.0.7", "", "", ""}, {"X", "10.0.0.70", "", "", ""},
               JournalOutcome::Refused),
    };
}

DeviceRecord Device(const char* mac, const JournalValues& v)
{
    DeviceRecord d;
    d.mac = mac;
    d.name = v.name;
    d.ip = AddressFromText(v.ip);
    d.mask = AddressFromText(v.mask);
    d.gateway = AddressFromText(v.gateway);
    return d;
}

CameraTableEntry Row(const JournalValues& v)
{
    CameraTableEntry r;
    r.name = v.name;
    r.ip = AddressFromText(v.ip);
    r.mac = v.mac;
    return r;
}

// The site as the second batch left it.
UndoReading AsLeft()
{
    UndoReading reading;
    reading.devices = {Device(kCam1, kCam1After), Device(kCam2, kCam2After),
                       Device(kCam3, {"CAM003", "10.0.0.7", "255.255.255.0", "10.0.0.1", ""})};
    reading.tables = {{kCtl, {Row(kRowBefore), Row(kRowAfter)}}};
    return reading;
}

struct UndoCase {
    const char* what;
    std::function<void(std::vector<JournalEntry>&, UndoReading&)> change;
    std::int64_t batch;
    std::vector<std::pair<std::int64_t, UndoStep>> steps;  // change id, its step
};

TEST(UndoPlan, ChoosesTheBatchAndWhatEachChangeNeeds)
{
    const std::vector<UndoCase> cases = {
        {"as left: the last batch's changes are restored, the refused one left out",
         [](auto&, auto&) {}, 2, {{2, UndoStep::Restore}, {3, UndoStep::Restore}}},
        {"somebody renamed the camera since",
         [](auto&, UndoReading& r) { r.devices[1].name = "OTHER"; }, 2,
         {{2, UndoStep::ChangedSince}, {3, UndoStep::Restore}}},
        {"the camera has its old values again",
         [](auto&, UndoReading& r) { r.devices[1] = Device(kCam2, kCam2Before); }, 2,
         {{2, UndoStep::AlreadyBefore}, {3, UndoStep::Restore}}},
        {"the camera did not answer, the controller's row is gone",
         [](auto&, UndoReading& r) {
             r.devices.erase(r.devices.begin() + 1);
             r.tables[0].rows.resize(1);
         },
         2, {{2, UndoStep::NotAnswering}, {3, UndoStep::NotAnswering}}},
        {"values that carry the device's MAC, as the tool journals them, are restored",
         [](std::vector<JournalEntry>& j, UndoReading& r) {
             j[1].intent.before.mac = kCam2;
             j[1].intent.after.mac = kCam2;
             r.devices[1].mac = "02-4b-56-00-00-02";
         },
         2, {{2, UndoStep::Restore}, {3, UndoStep::Restore}}},
        {"a MAC address in other letter case is the same device",
         [](auto&, UndoReading& r) { r.devices[1].mac = "02-4b-56-00-00-02"; }, 2,
         {{2, UndoStep::Restore}, {3, UndoStep::Restore}}},
        {"after a verified undo of the last batch, the one before it is next",
         [](std::vector<JournalEntry>& j, UndoReading& r) {
             JournalEntry undo = Change(5, 3, kCam2, kCam2After, kCam2Before, JournalOutcome::Verified,
                                        JournalChangeKind::Undo);
             undo.intent.undoes = 2;
             JournalEntry row = Change(6, 3, kCtl, kRowAfter, kRowBefore, JournalOutcome::Verified,
                                       JournalChangeKind::Undo, 1);
             row.intent.undoes = 3;
             j.push_back(undo);
             j.push_back(row);
             r.devices[1] = Device(kCam2, kCam2Before);
         },
         1, {{1, UndoStep::Restore}}},
        {"an undo that was refused restored nothing: the last batch is still next",
         [](std::vector<JournalEntry>& j, auto&) {
             JournalEntry undo = Change(5, 3, kCam2, kCam2After, kCam2Before, JournalOutcome::Refused,
                                        JournalChangeKind::Undo);
             undo.intent.undoes = 2;
             j.push_back(undo);
         },
         2, {{2, UndoStep::Restore}, {3, UndoStep::Restore}}},
        {"a change without an answer or with its outcome unknown may have taken effect",
         [](std::vector<JournalEntry>& j, auto&) {
             j[1].outcome = JournalOutcome::NoAnswer;
             j[2].outcome = JournalOutcome::Unknown;
         },
         2, {{2, UndoStep::Restore}, {3, UndoStep::Restore}}},
        {"a batch that was refused whole changed nothing: the one before it is next",
         [](std::vector<JournalEntry>& j, auto&) {
             j[1].outcome = JournalOutcome::Refused;
             j[2].outcome = JournalOutcome::Refused;
         },
         1, {{1, UndoStep::Restore}}},
        {"a replacement's own entry sends nothing; its camera's setting is restored",
         [](std::vector<JournalEntry>& j, auto&) {
             j.push_back(Change(7, 4, kCam2, {"", "", "", "", kCam1}, {"", "", "", "", kCam2},
                                JournalOutcome::Verified, JournalChangeKind::Replacement));
             j.push_back(Change(8, 4, kCam2, kCam2Before, kCam2After, JournalOutcome::Verified));
         },
         4, {{7, UndoStep::NothingSent}, {8, UndoStep::Restore}}},
        {"nothing left to undo", [](std::vector<JournalEntry>& j, auto&) { j.clear(); }, 0, {}},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<JournalEntry> journal = Journal();
        UndoReading reading = AsLeft();
        c.change(journal, reading);
        const UndoPlan plan = PlanUndo(journal, reading);
        EXPECT_EQ(plan.batch, c.batch);
        ASSERT_EQ(plan.items.size(), c.steps.size());
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            EXPECT_EQ(plan.items[k].change.id, c.steps[k].first);
            EXPECT_EQ(plan.items[k].step, c.steps[k].second) << UndoStepName(plan.items[k].step);
        }
    }
}

TEST(UndoPlan, IntentsGoFromWhatTheDeviceHasBackToTheChangesBefore)
{
    UndoReading reading = AsLeft();
    reading.devices[1].name = "OTHER";
    const UndoPlan plan = PlanUndo(Journal(), reading);
    ASSERT_TRUE(plan.NeedsAsking());

    const std::vector<JournalIntent> withoutAsking = plan.Intents(false);
    ASSERT_EQ(withoutAsking.size(), 1u) << "the row only: the renamed camera is not touched";
    EXPECT_EQ(withoutAsking[0].kind, JournalChangeKind::Undo);
    EXPECT_EQ(withoutAsking[0].device, kCtl);
    EXPECT_EQ(withoutAsking[0].tableIndex, 1);
    EXPECT_EQ(withoutAsking[0].after, kRowBefore);
    EXPECT_EQ(withoutAsking[0].before, (JournalValues{"LOBBY-02", "10.0.0.60", "", "", kCam2}));
    EXPECT_EQ(withoutAsking[0].undoes, 3);

    const std::vector<JournalIntent> agreed = plan.Intents(true);
    ASSERT_EQ(agreed.size(), 2u);
    EXPECT_EQ(agreed[0].device, kCam2);
    EXPECT_EQ(agreed[0].before.name, "OTHER");
    EXPECT_EQ(agreed[0].after, kCam2Before);
    EXPECT_EQ(agreed[0].undoes, 2);
}

TEST(UndoPlan, ADeviceAlreadyAsBeforeIsKeptAsAnUndoThatSendsNothing)
{
    UndoReading reading = AsLeft();
    reading.devices[1] = Device(kCam2, kCam2Before);
    const UndoPlan plan = PlanUndo(Journal(), reading);
    ASSERT_EQ(plan.Intents(true).size(), 1u) << "the row only";
    const std::vector<JournalIntent> settled = plan.AlreadyBeforeIntents();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].device, kCam2);
    EXPECT_EQ(settled[0].undoes, 2);
    EXPECT_EQ(settled[0].after, kCam2Before);
}

// The fresh reading after an undo: what its device or row holds now, and
// whether that is what the undo restores.
TEST(UndoPlan, AnUndoIsVerifiedByWhatTheReadingHoldsNow)
{
    JournalIntent device;
    device.kind = JournalChangeKind::Undo;
    device.device = kCam2;
    device.after = kCam2Before;
    JournalIntent row;
    row.kind = JournalChangeKind::Undo;
    row.device = kCtl;
    row.tableIndex = 1;
    row.after = kRowBefore;
    JournalIntent emptied = row;
    emptied.after = {};
    struct Case {
        const char* what;
        JournalIntent undo;
        std::function<void(UndoReading&)> change;
        bool found;
        bool restored;
    };
    const std::vector<Case> cases = {
        {"the device still has the change's after", device, [](UndoReading&) {}, true, false},
        {"the device has its before again", device,
         [](UndoReading& r) { r.devices[1] = Device("02-4b-56-00-00-02", kCam2Before); }, true, true},
        {"the device's gateway differs", device,
         [](UndoReading& r) {
             r.devices[1] = Device(kCam2, kCam2Before);
             r.devices[1].gateway = AddressFromText("10.0.0.2");
         },
         true, false},
        {"the device did not answer", device, [](UndoReading& r) { r.devices.erase(r.devices.begin() + 1); }, false,
         false},
        {"the row holds the change's after", row, [](UndoReading&) {}, true, false},
        {"the row is as before", row, [](UndoReading& r) { r.tables[0].rows[1] = Row(kRowBefore); }, true, true},
        {"a row emptied by the undo reads empty", emptied, [](UndoReading& r) { r.tables[0].rows[1] = Row({}); }, true,
         true},
        {"the controller's table was not read", row, [](UndoReading& r) { r.tables.clear(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoReading reading = AsLeft();
        c.change(reading);
        for (SnapshotTable& table : reading.tables) {
            for (std::size_t k = 0; k < table.rows.size(); ++k)
                table.rows[k].tableIndex = static_cast<std::int32_t>(k);
        }
        const std::optional<JournalValues> now = UndoValuesNow(c.undo, reading);
        ASSERT_EQ(now.has_value(), c.found);
        if (now) {
            EXPECT_EQ(UndoRestored(c.undo, *now), c.restored);
        }
    }
}

}  // namespace
