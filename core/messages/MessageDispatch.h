// Receiving application messages by catalogue row. A receiver names the row
// once and gets both the case label and the decoded arguments from it, so a
// case cannot decode another message's arguments:
//
//   switch (message) {
//   KORVO_ON(msg::GetCamera, [index, out]) {   // two arguments
//       ...
//       return 0;
//   }
//   KORVO_ON(msg::GetReplyQueue, out) {        // one argument, the other NoArg
//       ...
//   }
//   KORVO_ON(msg::CmdRefresh)                  // no arguments
//       Refresh();
//       return 0;
//   }
//
// KORVO_ON reads the receiver's parameters named wParam and lParam. Two rows
// of one number in one switch are a duplicate case and do not compile.
// Receivers that test one recorded message at a time use DecodeIf instead.
#pragma once

#include <optional>
#include <type_traits>

#include "messages/MessageArgs.h"

namespace korvo {

// The arguments of row M as a receiver uses them: the one argument when the
// other is NoArg, both (as .w and .l, or bound by name) otherwise.
template <class M>
auto Arguments(platform::WParam wParam, platform::LParam lParam)
{
    if constexpr (detail::kNoL<M> && !detail::kNoW<M>) {
        return DecodeW<M>(wParam);
    } else if constexpr (detail::kNoW<M> && !detail::kNoL<M>) {
        return DecodeL<M>(lParam);
    } else {
        return Decode<M>(wParam, lParam);
    }
}

// True when rows A and B arrive as one message: same number, same arguments.
template <class A, class B>
constexpr bool kSameMessage = A::kNumber == B::kNumber && std::is_same_v<typename A::WArg, typename B::WArg> &&
                              std::is_same_v<typename A::LArg, typename B::LArg>;

// The arguments of row M if message is that row's number, else nothing.
template <class M>
auto DecodeIf(unsigned message, platform::WParam wParam, platform::LParam lParam)
    -> std::optional<decltype(Arguments<M>(wParam, lParam))>
{
    if (message != M::kNumber) {
        return std::nullopt;
    }
    return Arguments<M>(wParam, lParam);
}

// The frame of any of the four frame messages (see SendFrame), each read
// with its own row; null for another message.
inline const std::string* DecodeFrame(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    if (const auto frame = DecodeIf<msg::SendNetworkInquiry>(message, wParam, lParam)) {
        return *frame;
    }
    if (const auto frame = DecodeIf<msg::SendNetworkSetting>(message, wParam, lParam)) {
        return *frame;
    }
    if (const auto frame = DecodeIf<msg::SendCameraTableInquiry>(message, wParam, lParam)) {
        return *frame;
    }
    if (const auto frame = DecodeIf<msg::SendCameraTableSetting>(message, wParam, lParam)) {
        return *frame;
    }
    return nullptr;
}

}  // namespace korvo

// The case of row Row in a switch over a received message number; the names
// after the row (one name, or [first, second]) are bound to its arguments
// for the statement that follows.
#define KORVO_ON(Row, ...)  \
    case Row::kNumber:      \
        __VA_OPT__(if constexpr (const auto __VA_ARGS__ = ::korvo::Arguments<Row>(wParam, lParam); true))
