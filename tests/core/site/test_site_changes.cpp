// The changes of a run: recorded when the device acknowledges, forgotten
// when it refuses.
#include <gtest/gtest.h>

#include "model/DottedAddress.h"
#include "site/SiteChanges.h"
#include "tests/core/site/SiteFixture.h"

using namespace korvo;
using korvotest::SiteDevice;

TEST(SiteChanges, RecordedOnlyWhenAcknowledged)
{
    const DeviceRecord before = SiteDevice("C2", "02-4B-56-00-00-02", "10.231.0.12");
    DeviceRecord after = before;
    after.name = "OLD";
    after.ip = AddressFromText("10.231.0.42");
    const DeviceRecord controller = SiteDevice("CTL", "02-4B-56-01-00-01", "10.231.0.100", "CONTROLLER");
    const DeviceRecord hub = SiteDevice("HUB", "02-4B-56-01-00-02", "10.231.0.101", "ST-HUB80");
    CameraTableEntry rowBefore;
    CameraTableEntry rowAfter;
    rowAfter.name = "OLD";
    rowAfter.mac = "02-4B-56-00-00-02";
    rowAfter.ip = AddressFromText("10.231.0.42");

    SiteChanges changes;
    changes.SettingSent(before, after);
    changes.TableRowSent(controller, 8, rowBefore, rowAfter);
    changes.TableRowSent(hub, 12, rowAfter, rowBefore);
    EXPECT_EQ(changes.Pending(), 3u);
    changes.Answered("02-4b-56-00-00-02", true);   // letter case of the answer
    changes.Answered("02-4B-56-01-00-02", false);  // refused: nothing
    changes.Answered("02-4B-56-01-00-01", true);
    changes.Answered("02-4B-56-01-00-01", true);   // a second answer adds nothing
    changes.CameraReplaced("02-4B-56-00-00-09", "02-4B-56-00-00-02", "OLD", "10.231.0.42");
    EXPECT_EQ(changes.Pending(), 0u);

    const std::vector<SiteChange> expected = {
        {"C2 02-4B-56-00-00-02", "C2 10.231.0.12 255.255.255.0 10.231.0.254",
         "OLD 10.231.0.42 255.255.255.0 10.231.0.254", {}},
        {"CTL Group2-2", "-", "OLD 02-4B-56-00-00-02 10.231.0.42", {}},
        {"OLD 10.231.0.42", "02-4B-56-00-00-09", "02-4B-56-00-00-02", {}},
    };
    ASSERT_EQ(changes.Entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes.Entries()[i].what, expected[i].what) << i;
        EXPECT_EQ(changes.Entries()[i].before, expected[i].before) << i;
        EXPECT_EQ(changes.Entries()[i].after, expected[i].after) << i;
    }
}

TEST(SiteChanges, AnAcknowledgedChangeThatDidNotVerifySaysSo)
{
    const DeviceRecord before = SiteDevice("C2", "02-4B-56-00-00-02", "10.231.0.12");
    DeviceRecord after = before;
    after.name = "OLD";
    const DeviceRecord other = SiteDevice("C3", "02-4B-56-00-00-03", "10.231.0.13");
    SiteChanges changes;
    changes.SettingSent(before, after);
    changes.SettingSent(other, other);
    changes.Answered(before.mac, true);
    changes.Answered(other.mac, true);
    changes.NotVerified("02-4b-56-00-00-02", "answered twice");
    ASSERT_EQ(changes.Entries().size(), 2u);
    EXPECT_EQ(changes.Entries()[0].after, "OLD 10.231.0.12 255.255.255.0 10.231.0.254");
    EXPECT_EQ(changes.Entries()[0].notVerified, "answered twice");
    EXPECT_EQ(changes.Entries()[1].after, "C3 10.231.0.13 255.255.255.0 10.231.0.254");
    EXPECT_EQ(changes.Entries()[1].notVerified, "");
}

// What a run that ends early did not do: the refused, the never answered
// and the never sent, in the order recorded; an acknowledged one is not
// among them.
TEST(SiteChanges, WhatWasNotDoneIsKept)
{
    const DeviceRecord camera = SiteDevice("C2", "02-4B-56-00-00-02", "10.231.0.12");
    const DeviceRecord first = SiteDevice("CTL", "02-4B-56-01-00-01", "10.231.0.100", "CONTROLLER");
    const DeviceRecord second = SiteDevice("HUB", "02-4B-56-01-00-02", "10.231.0.101", "ST-HUB80");
    const DeviceRecord third = SiteDevice("CTL3", "02-4B-56-01-00-03", "10.231.0.102", "CONTROLLER");
    CameraTableEntry row;
    row.name = "OLD";
    SiteChanges changes;
    changes.SettingSent(camera, camera);
    changes.TableRowSent(first, 0, {}, row);
    changes.TableRowSent(second, 1, {}, row);
    changes.TableRowSent(third, 2, {}, row);
    changes.Answered(camera.mac, true);
    changes.Answered(second.mac, false);
    const std::vector<SiteChange> notDone = changes.NotDone();
    ASSERT_EQ(notDone.size(), 3u);
    EXPECT_EQ(notDone[0].what, "HUB Group1-2");   // refused
    EXPECT_EQ(notDone[1].what, "CTL Group1-1");   // never answered
    EXPECT_EQ(notDone[2].what, "CTL3 Group1-3");  // never answered
    ASSERT_EQ(changes.Entries().size(), 1u);
    EXPECT_EQ(changes.Entries()[0].what, "C2 02-4B-56-00-00-02");
}
