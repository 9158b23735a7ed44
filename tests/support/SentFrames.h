// What a main window under test has sent to its loopback receiver, read so
// that "nothing was sent" cannot pass merely because a frame is still on its
// way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/MainWindowTestSupport.h"

namespace korvotest {

// The frames the window has sent since the receiver had `seen` of them.
// A marker frame goes out through the window's own socket behind them and is
// awaited: datagrams from one socket to another on loopback keep their
// order, so whatever the window sent before is in once the marker is, and
// the marker shows that the receiver is listening. Nothing (no list) when
// the marker does not arrive.
inline std::optional<std::vector<std::string>> SentSince(WindowRun& run, std::size_t seen)
{
    const std::string marker = "\x02" "end of the frames under test\xFF\x03";
    if (run->UdpClient()->SendFrame(marker) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> all;
    if (!WaitUntil([&] {
            all = run.receiver.Drain();
            return !all.empty() && all.back() == marker;
        }) ||
        all.size() <= seen) {
        return std::nullopt;
    }
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end() - 1);
}

}  // namespace korvotest
