// The typed message helpers generated from the catalogue: what each kind of
// argument becomes on the way and back, send and post, and the catalogue's
// numbers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "messages/MessageDispatch.h"
#include "platform/thread/DirectMessageTarget.h"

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
    EXPECT_EQ(rows, 54u);  // as many messages as numbers
    // Every extra direction keeps its message's number.
    EXPECT_EQ(msg::AckForward::kNumber, msg::Ack::kNumber);
    EXPECT_EQ(msg::AckToPage::kNumber, 0x400u + 150);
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
    // Stores the raw words before calling the hook, so a hook may already read `last`. The fixed
    // answer 7 lets a test see that Send hands back the handler's result.
    platform::LResult HandleMessage(unsigned message, platform::WParam w, platform::LParam l) override
    {
        last = {message, w, l};
        ++count;
        if (onMessage) {
            onMessage(message, w, l);
        }
        return 7;
    }
    // Keeps the latest message only; each delivery overwrites the one before, and all fields are
    // zero until the first.
    struct {
        unsigned message = 0;
        platform::WParam w = 0;
        platform::LParam l = 0;
    } last;
    int count = 0;
    // Optional hook, skipped while empty. A failed ASSERT inside it leaves only the lambda, not
    // the test around it.
    std::function<void(unsigned, platform::WParam, platform::LParam)> onMessage;
};

TEST(MessageArgs, ReferencesAndPointersReachTheSendersObjects)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    DeviceRecord record;
    record.name = "cam";
    // Proves the hook ran to its end. If an ASSERT in the lambda fails, or nothing is delivered,
    // this stays false and the test reports it.
    bool seen = false;
    receiver.onMessage = [&](unsigned message, platform::WParam w, platform::LParam l) {
        ASSERT_EQ(message, UWM_NETWORK_INFO);
        const auto [decoded, how] = Decode<msg::NetworkInfo>(w, l);
        // Compares addresses, not contents, so a helper that sent a copy of the record would fail
        // here.
        ASSERT_EQ(decoded, &record);
        EXPECT_EQ(how, DeviceRowUpdate::RenewMessage);
        seen = true;
    };
    // The record is passed by reference and the row update by value. The hook has already run when
    // Send returns, so `seen` can be checked without draining a queue.
    EXPECT_EQ(Send<msg::NetworkInfo>(&target, record, DeviceRowUpdate::RenewMessage), 7);
    EXPECT_TRUE(seen);

    std::vector<DeviceRecord> list;
    receiver.onMessage = [&](unsigned, platform::WParam w, platform::LParam) {
        // The receiver fills the sender's vector through the decoded pointer. That works because
        // the vector outlives the Send call.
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

    // A negative index has to survive the trip through the message word and come back as -1, not
    // as a large positive number.
    Send<msg::GetRowStatus>(&target, -1, nullptr);
    EXPECT_EQ(DecodeW<msg::GetRowStatus>(receiver.last.w), -1);

    Send<msg::CanEditCell>(&target, CellRef{5, 112}, nullptr);
    // Column goes in the high 16 bits and row in the low 16: 5 * 65536 + 112 = 327792. Swapping
    // the halves would still compile but address another cell.
    EXPECT_EQ(receiver.last.w, (5u << 16) | 112u);
    const CellRef cell = DecodeW<msg::CanEditCell>(receiver.last.w);
    EXPECT_EQ(cell.column, 5);
    EXPECT_EQ(cell.row, 112);

    Send<msg::WaitResponse>(&target, true);
    EXPECT_EQ(receiver.last.w, 1u);
    EXPECT_TRUE(DecodeW<msg::WaitResponse>(receiver.last.w));
    // Decoding is checked for 0 as well, because a decoder that always answered true would pass
    // the line above.
    EXPECT_FALSE(DecodeW<msg::WaitResponse>(0));

    Send<msg::PageStateChanged>(&target, PageState::LoadFailed);
    EXPECT_EQ(receiver.last.message, UWM_PAGE_STATE);
    // Pins the enumerator's numeric value as it travels, so reordering PageState breaks this. With
    // a single argument the other word stays 0.
    EXPECT_EQ(receiver.last.w, 7u);
    EXPECT_EQ(receiver.last.l, 0);

    // The null list is harmless here because this receiver only records the words and never
    // follows them. The page kind travels in the second word.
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
    EXPECT_EQ(Send<msg::ClearCameraTableBuffers>(nullptr), 0);
}

TEST(MessageArgs, FramesGoOnlyWithTheFourFrameMessages)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    const std::string frame = "\x02MAC:1\xFF\x03";
    for (unsigned message : {unsigned(UWM_SEND_NETWORK_INQUIRY), unsigned(UWM_SEND_NETWORK_SETTING),
                             unsigned(UWM_SEND_CAMERA_TABLE_INQUIRY), unsigned(UWM_SEND_CAMERA_TABLE_SETTING)}) {
        SendFrame(&target, message, frame);
        EXPECT_EQ(receiver.last.message, message);
        EXPECT_EQ(*DecodeW<msg::SendCameraTableSetting>(receiver.last.w), frame);
        const std::string* decoded = DecodeFrame(receiver.last.message, receiver.last.w, receiver.last.l);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(*decoded, frame);
    }
    const int before = receiver.count;
    SendFrame(&target, UWM_ACK, frame);
    EXPECT_EQ(receiver.count, before);
    EXPECT_EQ(DecodeFrame(UWM_ACK, receiver.last.w, receiver.last.l), nullptr);
}

// A receiver with one case per row under test, as a page or the main window
// writes it: notes which case ran and what it decoded.
class RowReceiver : public platform::MessageHandler {
public:
    // Each KORVO_ON opens a case and binds the decoded arguments, one name alone or several in
    // brackets. Every case returns a different number, so the sender's answer also tells which one
    // ran.
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        switch (message) {
        KORVO_ON(msg::AckForward, index) {
            Picked("AckForward", index);
            return 1;
        }
        KORVO_ON(msg::NakForward, index) {
            Picked("NakForward", index);
            return 2;
        }
        KORVO_ON(msg::AckToPage, [index, answer]) {
            // The text pointer is null when the word was 0, so it is tested before being followed.
            Picked("AckToPage", index, answer != nullptr ? *answer : "(none)");
            return 3;
        }
        KORVO_ON(msg::GetCamera, [index, out]) {
            Picked("GetCamera", index);
            out->name = "camera";
            return 4;
        }
        KORVO_ON(msg::GetController, [index, out]) {
            Picked("GetController", index);
            out->name = "controller";
            return 5;
        }
        KORVO_ON(msg::CanEditCell, [cell, out]) {
            // Folds both parts into one int for the table: column 7, row 111 gives 7111. This is
            // unambiguous only while rows stay below 1000.
            Picked("CanEditCell", cell.column * 1000 + cell.row);
            *out = 1;
            return 6;
        }
        KORVO_ON(msg::GetUsedAddresses, [out, asking]) {
            Picked("GetUsedAddresses", static_cast<int>(asking));
            out->push_back("10.0.0.1");
            return 7;
        }
        KORVO_ON(msg::RebuildTableGrid, source) {
            Picked("RebuildTableGrid", static_cast<int>(source));
            return 8;
        }
        // Also receives WaitTimedOut, which travels under the same number. A separate case for it
        // would be a duplicate label and would not compile.
        KORVO_ON(msg::WaitResponse, failure) {
            Picked("WaitResponse", failure ? 1 : 0);
            return 9;
        }
        KORVO_ON(msg::SetStatusText, [pane, statusText]) {
            Picked("SetStatusText", pane, *statusText);
            return 10;
        }
        KORVO_ON(msg::CmdRefresh)
            Picked("CmdRefresh", 0);
            return 11;
        default:
            // Keeps the raw number, so a message without a case can still be identified by the
            // test.
            Picked("(default)", static_cast<int>(message));
            return 0;
        }
    }
    std::string row;
    int value = 0;
    std::string text;

private:
    // Overwrites all three fields; the defaulted text clears whatever an earlier message left.
    void Picked(std::string name, int decoded, std::string decodedText = {})
    {
        row = std::move(name);
        value = decoded;
        text = std::move(decodedText);
    }
};

// One table row: how to deliver a message, what the sender should get back, and what the receiver
// should have noted. The references passed to `deliver` are the sender's own objects, which the
// receiver may fill.
struct DispatchCase {
    const char* what;
    // Sends or posts one message; returns the send's answer, or -1 for a post.
    std::function<platform::LResult(platform::MessageTarget*, DeviceRecord&, std::vector<std::string>&,
                                    std::int32_t&)>
        deliver;
    // A successful post gives -1 and a failed one -2. Receiver answers run from 0 to 11, so
    // neither can be mistaken for one.
    platform::LResult answer;
    const char* row;
    int value;
    std::string text;
    std::string filledName;  // what the receiver wrote into the sender's record
};

TEST(MessageDispatch, EachCaseDecodesItsOwnRow)
{
    using Words = std::vector<std::string>;
    const std::vector<DispatchCase> cases = {
        {"posted acknowledgement", [](auto* t, auto&, Words&, auto&) { return Post<msg::AckForward>(t, 4) ? -1 : -2; },
         -1, "AckForward", 4, "", ""},
        {"posted refusal", [](auto* t, auto&, Words&, auto&) { return Post<msg::NakForward>(t, 5) ? -1 : -2; }, -1,
         "NakForward", 5, "", ""},
        {"acknowledgement with its text",
         [](auto* t, auto&, Words&, auto&) { return Send<msg::AckToPage>(t, 6, std::string("OK done")); }, 3,
         "AckToPage", 6, "OK done", ""},
        {"camera look-up", [](auto* t, DeviceRecord& r, Words&, auto&) { return Send<msg::GetCamera>(t, 2, &r); }, 4,
         "GetCamera", 2, "", "camera"},
        {"controller look-up",
         [](auto* t, DeviceRecord& r, Words&, auto&) { return Send<msg::GetController>(t, -1, &r); }, 5,
         "GetController", -1, "", "controller"},
        {"cell question",
         [](auto* t, auto&, Words&, std::int32_t& out) { return Send<msg::CanEditCell>(t, CellRef{7, 111}, &out); },
         6, "CanEditCell", 7111, "", ""},
        {"used addresses",
         [](auto* t, auto&, Words& w, auto&) { return Send<msg::GetUsedAddresses>(t, &w, PageKind::CameraTable); },
         7, "GetUsedAddresses", 2, "", ""},
        {"grid rebuild",
         [](auto* t, auto&, Words&, auto&) { return Send<msg::RebuildTableGrid>(t, TableGridSource::Empty); }, 8,
         "RebuildTableGrid", 1, "", ""},
        {"wait answered", [](auto* t, auto&, Words&, auto&) { return Send<msg::WaitResponse>(t, true); }, 9,
         "WaitResponse", 1, "", ""},
        {"wait timed out (posted, same message)",
         [](auto* t, auto&, Words&, auto&) { return Post<msg::WaitTimedOut>(t, true) ? -1 : -2; }, -1,
         "WaitResponse", 1, "", ""},
        {"status text", [](auto* t, auto&, Words&, auto&) { return Send<msg::SetStatusText>(t, 3, std::string("x")); },
         10, "SetStatusText", 3, "x", ""},
        {"menu command", [](auto* t, auto&, Words&, auto&) { return Post<msg::CmdRefresh>(t) ? -1 : -2; }, -1,
         "CmdRefresh", 0, "", ""},
        {"a row the receiver has no case for",
         [](auto* t, auto&, Words&, auto&) { return Send<msg::ClearCameraTableBuffers>(t); }, 0, "(default)",
         static_cast<int>(UWM_CLEAR_CAMERA_TABLE_BUFFERS), "", ""},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        RowReceiver receiver;
        platform::DirectMessageTarget target(&receiver);
        DeviceRecord record;
        std::vector<std::string> words;
        std::int32_t answer = 0;
        EXPECT_EQ(c.deliver(&target, record, words, answer), c.answer);
        target.DrainPosted();
        EXPECT_EQ(receiver.row, c.row);
        EXPECT_EQ(receiver.value, c.value);
        EXPECT_EQ(receiver.text, c.text);
        EXPECT_EQ(record.name, c.filledName);
        EXPECT_EQ(answer, receiver.row == "CanEditCell" ? 1 : 0);
        EXPECT_EQ(words.size(), receiver.row == "GetUsedAddresses" ? 1u : 0u);
    }
}

TEST(MessageDispatch, DecodeIfAnswersOnlyForItsRow)
{
    Receiver receiver;
    platform::DirectMessageTarget target(&receiver);
    ReplyQueueCopy queue;
    Send<msg::GetReplyQueue>(&target, &queue);
    const auto& got = receiver.last;

    // One argument: the value itself; two: both.
    const std::optional<ReplyQueueCopy*> out = DecodeIf<msg::GetReplyQueue>(got.message, got.w, got.l);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, &queue);
    EXPECT_FALSE(DecodeIf<msg::GetCameras>(got.message, got.w, got.l).has_value());
    EXPECT_FALSE(DecodeIf<msg::CameraTableReply>(got.message, got.w, got.l).has_value());

    DeviceDirectoryEntry entry;
    entry.mac = "02-00-C0-A8-01-0A";
    const std::string answer = "OK";
    Send<msg::Nak>(&target, entry, answer);
    EXPECT_FALSE(DecodeIf<msg::Ack>(got.message, got.w, got.l).has_value());
    const auto nak = DecodeIf<msg::Nak>(got.message, got.w, got.l);
    ASSERT_TRUE(nak.has_value());
    EXPECT_EQ(nak->w, &entry);
    EXPECT_EQ(nak->l, &answer);
}

// The rows a receiver gets under one number decode alike; the page's two
// acknowledgement shapes do not share a number.
static_assert(kSameMessage<msg::WaitTimedOut, msg::WaitResponse>);
// The catalogue test finds Ack and AckForward equal in kNumber, yet kSameMessage is false for
// them. An equal number alone is therefore no licence to decode one row as the other.
static_assert(!kSameMessage<msg::Ack, msg::AckForward>);

}  // namespace
}  // namespace korvo
