// The camera tables of the cycles (lists/CameraTables.h): a read's reply
// pages stored when complete and re-evaluated against the cameras found, a
// page after the read ended left alone, and the operator's table edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/lists/CyclesFixture.h"

namespace korvo {
namespace {

using namespace cyclestest;

// ---- camera tables ----

ReceptionTable FullReception(const std::string& knownMac, const Address4& knownIp)
{
    ReceptionTable reception;
    for (int n = 0; n < kCameraTableRows; ++n) {
        CameraTableEntry& row = reception.rows[static_cast<std::size_t>(n)];
        row.flag = 1;
        row.tableIndex = n;
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-00-00-00-00-%02X", n + 1);
        row.mac = mac;
        row.ip = {1, 2, 3, static_cast<std::uint8_t>(n + 1)};
        row.name = "cam" + std::to_string(n + 1);
    }
    reception.rows[0].mac = knownMac;  // a listed camera
    reception.rows[0].ip = knownIp;
    reception.rows[1].mac = knownMac;  // listed MAC, other address
    reception.rows[2].mac.clear();     // empty position keeps its state
    reception.rows[2].state = kStatusTableMissing;
    return reception;
}

TEST_F(Cycles, TableReplyOfTheTargetIsStoredWhenCompleteAndReEvaluated)
{
    cycles.StartStartupInquiry();
    Queue({Reply("02-CC-00-00-00-01", "10.4.1.1"), Reply(Mac(1, 1), "10.4.0.1", "CONTROLLER"),
           Reply(Mac(2, 1), "10.4.0.2", "CONTROLLER")});
    window.active = PageKind::CameraTable;
    window.target = 0;
    ReceptionTable reception = FullReception("02-cc-00-00-00-01", {10, 4, 1, 1});
    cycles.StartTableInquiry();

    cycles.HandleTableReply(1, reception.round, &reception);  // not the target
    EXPECT_EQ(window.tableReleases, 0);
    EXPECT_EQ(store.CameraTableRowCount(1), 0u);

    reception.rows[111].flag = 0;  // incomplete: released, nothing stored
    cycles.HandleTableReply(0, reception.round, &reception);
    EXPECT_EQ(window.tableReleases, 1);
    EXPECT_EQ(store.CameraTableRowCount(0), 0u);

    // A reply unpacked before the table was emptied for the next read and
    // handled after it: neither released nor stored.
    reception.rows[111].flag = 1;
    const std::uint32_t earlierRound = reception.round;
    reception.round = earlierRound + 1;  // emptied and filled again since
    cycles.HandleTableReply(0, earlierRound, &reception);
    EXPECT_EQ(window.tableReleases, 1);
    EXPECT_EQ(store.CameraTableRowCount(0), 0u);

    cycles.HandleTableReply(0, reception.round, &reception);
    EXPECT_EQ(window.tableReleases, 2);
    std::vector<CameraTableEntry> table;
    store.CopyCameraTable(0, table);
    ASSERT_EQ(table.size(), 112u);
    EXPECT_EQ(table[0].state, kStatusNone);
    EXPECT_EQ(table[1].state, kStatusUnknownCamera);
    EXPECT_EQ(table[2].state, kStatusTableMissing);
    EXPECT_EQ(table[3].state, kStatusUnknownCamera);
    EXPECT_EQ(table[111].name, "cam112");

    // Before the next inquiry frame the target's stored table is emptied.
    cycles.StartTableInquiry();
    EXPECT_EQ(store.CameraTableRowCount(0), 0u);

    window.active = PageKind::None;
    cycles.HandleTableReply(0, reception.round, &reception);
    EXPECT_EQ(window.tableReleases, 2);
}

// Once a read has stored its table, or the operator has edited the table,
// a page that arrives late (or forged) is no answer and overwrites nothing.
TEST_F(Cycles, APageAfterTheReadEndedLeavesTheTableAlone)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1, 1), "10.4.0.1", "CONTROLLER")});
    window.active = PageKind::CameraTable;
    window.target = 0;
    const ReceptionTable first = FullReception("02-cc-00-00-00-01", {10, 4, 1, 1});
    ReceptionTable late = first;
    late.rows[111].name = "forged";

    const auto nameOf = [&](int tableIndex) {
        std::vector<CameraTableEntry> table;
        store.CopyCameraTable(0, table);
        return table.empty() ? std::string("(none)") : table[static_cast<std::size_t>(tableIndex)].name;
    };
    CameraTableEntry edit;
    edit.tableIndex = 111;
    edit.name = "edited";
    std::vector<CameraTableEntry> imported(kCameraTableRows);
    imported[111].name = "imported";

    const struct {
        const char* what;
        std::function<void()> between;  // after the read, before the late page
        const char* expected;           // name of row 112 afterwards
    } cases[] = {
        {"stored complete, nothing edited", [] {}, "cam112"},
        {"an entry edited", [&] { cycles.StoreTableEntry(edit, 0); }, "edited"},
        {"the table imported", [&] { cycles.StoreTable(imported, 0); }, "imported"},
        {"rows cleared", [&] { cycles.ClearTableRows(0, {111}); }, ""},
    };
    for (const auto& c : cases) {
        cycles.StartTableInquiry();
        cycles.HandleTableReply(0, first.round, &first);
        ASSERT_EQ(nameOf(111), "cam112") << c.what;
        c.between();
        const int releases = window.tableReleases;
        cycles.HandleTableReply(0, late.round, &late);
        EXPECT_EQ(nameOf(111), c.expected) << c.what;
        EXPECT_EQ(window.tableReleases, releases) << c.what << ": no wait to release";
    }

    // A read that failed (incomplete) and was then edited: the page that
    // would have completed it comes too late.
    ReceptionTable partial = first;
    partial.rows[50].flag = 0;
    cycles.StartTableInquiry();
    cycles.HandleTableReply(0, partial.round, &partial);
    EXPECT_EQ(nameOf(111), "(none)");
    cycles.StoreTable(imported, 0);
    cycles.HandleTableReply(0, late.round, &late);
    EXPECT_EQ(nameOf(111), "imported");

    // The next read takes its pages again.
    cycles.StartTableInquiry();
    cycles.HandleTableReply(0, late.round, &late);
    EXPECT_EQ(nameOf(111), "forged");
}

TEST_F(Cycles, TableRequests)
{
    cycles.StartStartupInquiry();
    Queue({Reply(Mac(1, 1), "10.4.0.1", "CONTROLLER")});
    std::vector<CameraTableEntry> entries(3);
    entries[1].name = "one";
    cycles.StoreTable(entries, 0);
    ASSERT_EQ(store.CameraTableRowCount(0), 112u);

    CameraTableEntry entry;
    entry.tableIndex = 5;
    entry.mac = "02-00-00-00-00-05";
    entry.name = "five";
    entry.state = kStatusUnknownCamera;
    cycles.StoreTableEntry(entry, 0);
    cycles.StoreTableEntry(entry, 5);  // no such slot
    entry.tableIndex = 112;
    cycles.StoreTableEntry(entry, 0);  // no such position
    std::vector<CameraTableEntry> table;
    store.CopyCameraTable(0, table);
    EXPECT_EQ(table[5].name, "five");
    EXPECT_EQ(table[1].name, "one");

    cycles.ClearTableRows(0, {5, -1, 200});
    store.CopyCameraTable(0, table);
    EXPECT_TRUE(table[5].name.empty() && table[5].mac.empty());
    EXPECT_EQ(table[5].state, kStatusNone);
    EXPECT_EQ(table[1].name, "one");
}

}  // namespace
}  // namespace korvo
