// libFuzzer target: received datagrams through reply analysis.
//
// Input: one control byte, then up to 32 datagrams joined by the part
// separator. The control byte chooses how the reply queue is filled before
// the first datagram (empty, 255 or 256 distinct devices, 300 records of two
// devices) and whether every datagram also goes to each analysis entry point
// directly. After every datagram the invariants of AnalysisRig are checked.
//
// Everything runs on this thread, without a socket: the datagrams go straight
// to the analysis, and the rig's owner handles the sent messages at once and
// records the posted ones. One rig per queue fill is kept for the whole run
// and reset after each input, so every input sees the store and tables a
// new rig would give it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/AnalysisRig.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {
constexpr std::size_t kMaxDatagrams = 32;
}

// Every network analysis has the whole reply queue copied (up to 300
// records, some 65 KB). With AddressSanitizer's default quarantine of 256 MB
// each copy lands on fresh pages, and page faults take most of the run. A
// quarantine of 64 MB still holds what dozens of inputs free, so a use after
// free within an input is still found. ASAN_OPTIONS overrides this.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvo::fuzz;
    using namespace korvotest;
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    const auto fill = static_cast<QueueFill>(control % kQueueFills);
    const bool direct = (control & 0x10) != 0;

    // Never destroyed: the log's listener registry may be gone before the
    // exit handlers reach the rigs, and a rig clears the listeners when it
    // goes.
    static auto* rigs = new std::array<std::unique_ptr<AnalysisRig>, kQueueFills>();
    std::unique_ptr<AnalysisRig>& kept = (*rigs)[static_cast<std::size_t>(fill)];
    if (kept)
        kept->Listen();
    else
        kept = std::make_unique<AnalysisRig>(fill);
    AnalysisRig& rig = *kept;
    for (std::string_view datagram : SplitParts(data + 1, size - 1, kMaxDatagrams)) {
        const std::string broken = rig.Deliver(datagram, direct);
        if (!broken.empty())
            InvariantBroken("fuzz_reply_analysis", broken);
    }
    // Reset at the end of the input, not before the next one: what the
    // input made the rig allocate is freed within the input, so libFuzzer's
    // leak check (more allocations than releases) is not set off by the rig.
    rig.Reset();
    return 0;
}
