// The typed message helpers generated from the catalogue: what each kind of
// argument becomes on the way and back, send and post, and the catalogue's
// numbers.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "messages/MessageArgs.h"
#include "platform/DirectMessageTarget.h"

namespace korvo {
namespace {

TEST(MessageCatalogue, NumbersAreUniqueAndNamed)
{
    std::set<unsigned> numbers;
    std::size_t rows = 0;
#define KORVO_COUNT_ROW(helper, name, number, ...) \
    ++rows;                                       \
    numbers.insert(number);                       \
    EXPECT_STREQ(MessageName(number), #name);
    KORVO_MESSAGE_LIST(KORVO_COUNT_ROW, KORVO_MESSAGE_NO_ROW)
#undef KORVO_COUNT_ROW
    EXPECT_EQ(numbers.size(), rows);
    EXPECT_EQ(rows, 49u);  // as many messages as numbers
    // Every extra direction keeps its message's number.
    EXPECT_EQ(msg::AckForward::kNumber, msg::Ack::kNumber);
    EXPECT_EQ(msg::AckToPage::kNumber, 0x400u + 112);
    EXPECT_EQ(msg::NetworkInfo::kNumber, msg::NetworkInfoQueued::kNumber);
    EXPECT_EQ(msg::WaitResponse::kNumber, 0x400u + 119);
    EXPECT_EQ(msg::GridCanEditCell::kNumber, 0x73FBu);
    EXPECT_EQ(msg::GridChoiceMade::kNumber, 0x83FEu);
    // Send and post as the catalogue says.
    EXPECT_EQ(msg::NetworkInfoQueued::kDelivery, Delivery::Post);
    EXPECT_EQ(msg::NetworkInfo::kDelivery, Delivery::Send);
    EXPECT_EQ(msg::AckForward::kDelivery, Delivery::Post);
    EXPECT_EQ(msg::AckToPage::kDelivery, Delivery::Send);
    EXPECT_EQ(msg::WaitTimedOut::kDelivery, Delivery::Post);
    EXPECT_EQ(msg::CmdApply::kDelivery, Delivery::Post);
}

// Records what arrives, and decodes it as the receiver would.
class Receiver : public platform::MessageHandler {
public:
    platform::LResult HandleMessage(unsigned message, platform::WParam w, platform::LParam l) override
    {
        last = {message, w, l};
        ++count;
        if (onMessage) {
            onMessage(message, w, l);
        }
        return 7;
    }
    struct {
        unsigned message = 0;
        platform::WParam w = 0;
        platform::LParam l = 0;
    } last;
    int count = 0;
    std::function<void(unsigned, platform::WParam, platform::LParam)> onMessage;
};

TEST(MessageArgs, ReferencesAndPointersReachTheSendersObjects)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    DeviceRecord record;
    record.name = "cam";
    bool seen = false;
    receiver.onMessage = [&](unsigned message, platform::WParam w, platform::LParam l) {
        ASSERT_EQ(message, UWM_NETWORK_INFO);
        const auto [decoded, how] = Decode<msg::NetworkInfo>(w, l);
        ASSERT_EQ(decoded, &record);
        EXPECT_EQ(how, DeviceRowUpdate::RenewMessage);
        seen = true;
    };
    EXPECT_EQ(Send<msg::NetworkInfo>(&target, record, DeviceRowUpdate::RenewMessage), 7);
    EXPECT_TRUE(seen);

    std::vector<DeviceRecord> list;
    receiver.onMessage = [&](unsigned, platform::WParam w, platform::LParam) {
        DecodeW<msg::GetCameras>(w)->push_back(record);
    };
    Send<msg::GetCameras>(&target, &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "cam");

    // A receiver given 0 decodes a null pointer.
    EXPECT_EQ(DecodeL<msg::AckToPage>(0), nullptr);
    EXPECT_EQ(DecodeW<msg::StoreCameras>(0), nullptr);
}

TEST(MessageArgs, ValuesTravelAsThemselves)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    receiver.onMessage = nullptr;

    Send<msg::GetRowStatus>(&target, -1, nullptr);
    EXPECT_EQ(DecodeW<msg::GetRowStatus>(receiver.last.w), -1);

    Send<msg::CanEditCell>(&target, CellRef{5, 112}, nullptr);
    EXPECT_EQ(receiver.last.w, (5u << 16) | 112u);
    const CellRef cell = DecodeW<msg::CanEditCell>(receiver.last.w);
    EXPECT_EQ(cell.column, 5);
    EXPECT_EQ(cell.row, 112);

    Send<msg::WaitResponse>(&target, true);
    EXPECT_EQ(receiver.last.w, 1u);
    EXPECT_TRUE(DecodeW<msg::WaitResponse>(receiver.last.w));
    EXPECT_FALSE(DecodeW<msg::WaitResponse>(0));

    Send<msg::PageStateChanged>(&target, PageState::LoadFailed);
    EXPECT_EQ(receiver.last.message, UWM_PAGE_STATE);
    EXPECT_EQ(receiver.last.w, 7u);
    EXPECT_EQ(receiver.last.l, 0);

    Send<msg::GetUsedAddresses>(&target, nullptr, PageKind::Controller);
    EXPECT_EQ(receiver.last.l, 1);
    EXPECT_EQ(DecodeL<msg::GetUsedAddresses>(receiver.last.l), PageKind::Controller);

    Send<msg::RebuildTableGrid>(&target, TableGridSource::Empty);
    EXPECT_EQ(receiver.last.w, 1u);
}

TEST(MessageArgs, PostedMessagesCarryNoPointers)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    EXPECT_TRUE(Post<msg::AckForward>(&target, 3));
    EXPECT_TRUE(Post<msg::CmdRefresh>(&target));
    EXPECT_EQ(target.DrainPosted(), 2u);
    EXPECT_EQ(receiver.count, 2);
    EXPECT_EQ(receiver.last.message, UWM_CMD_REFRESH);
    EXPECT_FALSE(Post<msg::CmdRefresh>(nullptr));
    EXPECT_EQ(Send<msg::ClearCamTableBuffers>(nullptr), 0);
}

TEST(MessageArgs, FramesGoOnlyWithTheFourFrameMessages)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    const std::string frame = "\x02MAC:1\xFF\x03";
    for (unsigned message : {unsigned(UWM_SEND_NETWORK_INQUIRY), unsigned(UWM_SEND_NETWORK_SETTING),
                             unsigned(UWM_SEND_CAMTABLE_INQUIRY), unsigned(UWM_SEND_CAMTABLE_SETTING)}) {
        SendFrame(&target, message, frame);
        EXPECT_EQ(receiver.last.message, message);
        EXPECT_EQ(*DecodeW<msg::SendCamTableSetting>(receiver.last.w), frame);
    }
    const int before = receiver.count;
    SendFrame(&target, UWM_ACK, frame);
    EXPECT_EQ(receiver.count, before);
}

}  // namespace
}  // namespace korvo
