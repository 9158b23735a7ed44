// Typed helpers of the application messages, generated from the catalogue in
// Messages.h. For each row there is a traits type msg::<helper> and
//
//   Send<msg::X>(target, w, l)  for rows marked Send (returns the answer)
//   Post<msg::X>(target, w, l)  for rows marked Post
//   Decode<msg::X>(wParam, lParam) -> {w, l}, DecodeW<msg::X>(wParam),
//   DecodeL<msg::X>(lParam)
//
// Arguments marked NoArg are left out of Send and Post. A reference argument
// travels as the address of the sender's object and decodes to a pointer
// (null when the sender passed 0); a pointer argument travels as itself;
// integers, enumerations and bools as their value; a CellRef as
// column << 16 | row. These helpers are the only place where message
// arguments are converted to and from machine words.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "messages/MessageRecords.h"
#include "messages/Messages.h"
#include "model/DeviceRecord.h"
#include "model/ReplyQueueCopy.h"
#include "model/RowCheck.h"
#include "platform/thread/MessageTransport.h"

namespace korvo {

// An argument that is always 0.
struct NoArg {};

enum class Delivery { Send, Post };

template <class T, class = void>
struct ArgCodec;

template <>
struct ArgCodec<NoArg> {
    using Decoded = NoArg;
    static std::uintptr_t Encode(NoArg) { return 0; }
    static NoArg Decode(std::uintptr_t) { return {}; }
};

// Integers, enumerations and bools travel as their value.
template <class T>
struct ArgCodec<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
    using Decoded = T;
    static std::uintptr_t Encode(T value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? 1 : 0;
        } else {
            // Negative values (a row of -1) keep their bits.
            return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value));
        }
    }
    static T Decode(std::uintptr_t word)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return word != 0;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(word));
        } else {
            return static_cast<T>(word);
        }
    }
};

template <>
struct ArgCodec<CellRef> {
    using Decoded = CellRef;
    static std::uintptr_t Encode(CellRef cell)
    {
        return (static_cast<std::uintptr_t>(cell.column & 0xFFFF) << 16) | static_cast<std::uintptr_t>(cell.row & 0xFFFF);
    }
    static CellRef Decode(std::uintptr_t word)
    {
        return {static_cast<int>((word >> 16) & 0xFFFF), static_cast<int>(word & 0xFFFF)};
    }
};

// The sender's object, valid for the duration of a sent message.
template <class T>
struct ArgCodec<const T&> {
    using Decoded = const T*;
    static std::uintptr_t Encode(const T& object) { return reinterpret_cast<std::uintptr_t>(&object); }
    static const T* Decode(std::uintptr_t word) { return reinterpret_cast<const T*>(word); }
};

// Memory of the sender that the receiver fills or reads.
template <class T>
struct ArgCodec<T*> {
    using Decoded = T*;
    static std::uintptr_t Encode(T* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
    static T* Decode(std::uintptr_t word) { return reinterpret_cast<T*>(word); }
};

template <class W, class L>
struct DecodedArgs {
    typename ArgCodec<W>::Decoded w;
    typename ArgCodec<L>::Decoded l;
};

namespace msg {

#define KORVO_MESSAGE_TRAITS_Y(helper, name, delivery, W, L) \
    struct helper {                                          \
        static constexpr unsigned kNumber = name;            \
        static constexpr Delivery kDelivery = Delivery::delivery; \
        using WArg = W;                                      \
        using LArg = L;                                      \
    };
#define KORVO_MESSAGE_TRAITS_X(helper, name, number, delivery, W, L) \
    KORVO_MESSAGE_TRAITS_Y(helper, name, delivery, W, L)
KORVO_MESSAGE_LIST(KORVO_MESSAGE_TRAITS_X, KORVO_MESSAGE_TRAITS_Y)
#undef KORVO_MESSAGE_TRAITS_X
#undef KORVO_MESSAGE_TRAITS_Y

}  // namespace msg

namespace detail {

template <class M>
platform::WParam W(typename M::WArg value)
{
    return static_cast<platform::WParam>(ArgCodec<typename M::WArg>::Encode(value));
}

template <class M>
platform::LParam L(typename M::LArg value)
{
    return static_cast<platform::LParam>(ArgCodec<typename M::LArg>::Encode(value));
}

template <class M>
constexpr bool kNoW = std::is_same_v<typename M::WArg, NoArg>;
template <class M>
constexpr bool kNoL = std::is_same_v<typename M::LArg, NoArg>;

}  // namespace detail

// ---- sent messages ----

template <class M>
    requires(M::kDelivery == Delivery::Send && detail::kNoW<M> && detail::kNoL<M>)
platform::LResult Send(platform::MessageTarget* target)
{
    return target != nullptr ? target->Send(M::kNumber, 0, 0) : 0;
}

template <class M>
    requires(M::kDelivery == Delivery::Send && !detail::kNoW<M> && detail::kNoL<M>)
platform::LResult Send(platform::MessageTarget* target, typename M::WArg w)
{
    return target != nullptr ? target->Send(M::kNumber, detail::W<M>(w), 0) : 0;
}

template <class M>
    requires(M::kDelivery == Delivery::Send && !detail::kNoW<M> && !detail::kNoL<M>)
platform::LResult Send(platform::MessageTarget* target, typename M::WArg w, typename M::LArg l)
{
    return target != nullptr ? target->Send(M::kNumber, detail::W<M>(w), detail::L<M>(l)) : 0;
}

// ---- posted messages (no pointers) ----

template <class M>
    requires(M::kDelivery == Delivery::Post && detail::kNoW<M> && detail::kNoL<M>)
bool Post(platform::MessageTarget* target)
{
    return target != nullptr && target->Post(M::kNumber, 0, 0);
}

template <class M>
    requires(M::kDelivery == Delivery::Post && !detail::kNoW<M> && detail::kNoL<M> &&
             !std::is_pointer_v<typename M::WArg> && !std::is_reference_v<typename M::WArg>)
bool Post(platform::MessageTarget* target, typename M::WArg w)
{
    return target != nullptr && target->Post(M::kNumber, detail::W<M>(w), 0);
}

// ---- receiving ----

template <class M>
typename ArgCodec<typename M::WArg>::Decoded DecodeW(platform::WParam wParam)
{
    return ArgCodec<typename M::WArg>::Decode(static_cast<std::uintptr_t>(wParam));
}

template <class M>
typename ArgCodec<typename M::LArg>::Decoded DecodeL(platform::LParam lParam)
{
    return ArgCodec<typename M::LArg>::Decode(static_cast<std::uintptr_t>(lParam));
}

template <class M>
DecodedArgs<typename M::WArg, typename M::LArg> Decode(platform::WParam wParam, platform::LParam lParam)
{
    return {DecodeW<M>(wParam), DecodeL<M>(lParam)};
}

// The four frame messages of the response wait share their arguments; the
// wait sends the one its exchange names (another number sends nothing).
inline platform::LResult SendFrame(platform::MessageTarget* target, unsigned message, const std::string& frame)
{
    switch (message) {
    case msg::SendNetworkInquiry::kNumber:
        return Send<msg::SendNetworkInquiry>(target, frame);
    case msg::SendNetworkSetting::kNumber:
        return Send<msg::SendNetworkSetting>(target, frame);
    case msg::SendCameraTableInquiry::kNumber:
        return Send<msg::SendCameraTableInquiry>(target, frame);
    case msg::SendCameraTableSetting::kNumber:
        return Send<msg::SendCameraTableSetting>(target, frame);
    default:
        return 0;
    }
}

}  // namespace korvo
