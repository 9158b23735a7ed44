// A hostile host beside the fleet, for tests of the tools against a LAN where
// anybody may answer: for every request the fleet answers, it adds forged and
// malformed frames of its own, sent like the fleet's answers to the
// request's sender, and after a network inquiry optionally a flood of junk
// datagrams. Every frame is built with the protocol's own builders, then
// bent; nothing is sent without a request to answer.
//
// What it sends (fleet devices named by their place: the first camera, the
// second camera, the first controller):
//   network inquiry   a reply for the first camera's MAC address with other
//                     values, 300 ms after the fleet (the device is then
//                     answered for twice); replies that break the reply rules:
//                     a MAC address that is a spreadsheet formula, a name
//                     holding a comma and a line feed, a name holding an
//                     escape sequence, a version of control bytes; and one
//                     well-formed newcomer "02-EE-EE-00-00-01" named "=1+2",
//                     whose name every file must keep from being a formula
//   camera table      for the first controller: a page whose number does not
//   inquiry page p    match its rows, a page under a camera's MAC address,
//                     and, 1500 ms later, the right page with forged names
//                     (it arrives after the read has ended)
//   network or table  an acknowledgement "ACK: not really" for the second
//   setting           camera (the first when the second was asked), which
//                     was asked nothing; for a network setting also, 400 ms
//                     after the fleet, a refusal for the asked device whose
//                     note holds "ACK:", escape bytes and 4,000 more bytes
//                     (a second answer to one request)
// The flood: count datagrams of 8,000 junk bytes (every value but 0x00),
// one every 5 ms.
#pragma once

#include <vector>

#include "tools/devsim/Emulator.h"
#include "tools/devsim/Fleet.h"

namespace devsim {

// Spacing and size of the flood's datagrams.
constexpr int kFloodSpacingMs = 5;
constexpr std::size_t kFloodDatagramBytes = 8000;
constexpr int kMaxFloodCount = 10000;

// The MAC address and name of the well-formed newcomer.
constexpr const char* kHostileNewcomerMac = "02-EE-EE-00-00-01";
constexpr const char* kHostileNewcomerName = "=1+2";

class HostileHost {
public:
    // floodCount: junk datagrams after each network inquiry (0 to 10000).
    HostileHost(const Fleet& fleet, int floodCount);

    // The hostile frames for one received request (text up to its first
    // 0x00) of the given kind, with their delays.
    std::vector<Answer> Handle(const std::string& text, RequestKind kind) const;

private:
    void AnswerNetworkInquiry(std::vector<Answer>& out) const;
    void AnswerCameraTableInquiry(const std::string& text, std::vector<Answer>& out) const;
    void AnswerSetting(const std::string& text, RequestKind kind, std::vector<Answer>& out) const;

    const Device* m_firstCamera = nullptr;
    const Device* m_secondCamera = nullptr;
    const Device* m_firstController = nullptr;
    int m_floodCount = 0;
};

}  // namespace devsim
