// The bounded backlog between the receive and the analysis thread: its
// bounds, the counting of drops, and the single report of an overflow burst
// in its place in the arrival order.
#include "protocol/ReceiveBacklog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo {
namespace {

std::vector<std::string> Texts(const std::vector<CReceiveBacklog::Item>& items)
{
    std::vector<std::string> texts;
    for (const CReceiveBacklog::Item& item : items)
        texts.push_back(item.text);
    return texts;
}

TEST(ReceiveBacklog, FullBacklogDropsAndReportsTheBurstOnceWhenItHasDrained)
{
    CReceiveBacklog backlog(8, 1 << 20);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(backlog.Push("d" + std::to_string(i)));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(backlog.Push("lost"));
    EXPECT_EQ(backlog.DroppedTotal(), 5u);
    EXPECT_EQ(backlog.Held(), 8u);

    std::vector<CReceiveBacklog::Item> taken;
    ASSERT_TRUE(backlog.Take(taken));
    ASSERT_EQ(taken.size(), 8u);
    EXPECT_EQ(taken.front().text, "d0");
    // Taken but not yet handled: still held.
    EXPECT_FALSE(backlog.Push("lost"));
    backlog.Done(taken[0]);
    // Room for one, but the burst goes on until a quarter is free again.
    EXPECT_TRUE(backlog.Push("d8"));
    EXPECT_FALSE(backlog.Push("lost"));
    EXPECT_EQ(backlog.DroppedTotal(), 7u);
    for (int i = 1; i < 4; ++i)
        backlog.Done(taken[static_cast<std::size_t>(i)]);
    EXPECT_EQ(backlog.Held(), 5u);
    EXPECT_TRUE(backlog.Push("d9"));
    EXPECT_TRUE(backlog.Push("d10"));

    std::vector<CReceiveBacklog::Item> next;
    ASSERT_TRUE(backlog.Take(next));
    EXPECT_EQ(Texts(next), (std::vector<std::string>{"d8", "d9", "d10"}));
    EXPECT_EQ(next[0].droppedBefore, 0u);
    EXPECT_EQ(next[1].droppedBefore, 7u);  // the whole burst, once, before d9
    EXPECT_EQ(next[2].droppedBefore, 0u);
    EXPECT_EQ(backlog.PeakHeld(), 8u);
    EXPECT_EQ(backlog.MaxDatagrams(), 8u);
}

TEST(ReceiveBacklog, ByteBoundCountsTextsButALoneHugeDatagramGetsIn)
{
    CReceiveBacklog backlog(100, 1000);
    EXPECT_TRUE(backlog.Push(std::string(600, 'a')));
    EXPECT_FALSE(backlog.Push(std::string(500, 'b')));
    EXPECT_TRUE(backlog.Push(std::string(400, 'c')));
    EXPECT_EQ(backlog.DroppedTotal(), 1u);

    std::vector<CReceiveBacklog::Item> taken;
    ASSERT_TRUE(backlog.Take(taken));
    for (const CReceiveBacklog::Item& item : taken)
        backlog.Done(item);
    EXPECT_EQ(backlog.Held(), 0u);
    EXPECT_TRUE(backlog.Push(std::string(5000, 'd')));
    EXPECT_FALSE(backlog.Push("e"));
}

TEST(ReceiveBacklog, CloseHandsOutTheRestAndReportsABurstStillOpen)
{
    CReceiveBacklog backlog(2, 1 << 20);
    ASSERT_TRUE(backlog.Push("a"));
    ASSERT_TRUE(backlog.Push("b"));
    EXPECT_FALSE(backlog.Push("lost"));
    EXPECT_FALSE(backlog.Push("lost"));
    backlog.Close();
    EXPECT_FALSE(backlog.Push("late"));

    std::vector<CReceiveBacklog::Item> taken;
    ASSERT_TRUE(backlog.Take(taken));
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].text, "a");
    EXPECT_EQ(taken[1].text, "b");
    EXPECT_FALSE(taken[2].hasText);
    EXPECT_EQ(taken[2].droppedBefore, 2u);
    EXPECT_FALSE(backlog.Take(taken));
    EXPECT_TRUE(taken.empty());

    backlog.Reset();
    EXPECT_EQ(backlog.DroppedTotal(), 0u);
    EXPECT_EQ(backlog.Held(), 0u);
    EXPECT_TRUE(backlog.Push("again"));
}

}  // namespace
}  // namespace korvo
