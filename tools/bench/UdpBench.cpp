// Timing tool for the UDP path. Two measurements:
//
//   udp_bench burst [--devices N] [--rounds R] [--connection-log]
//     Run in the tool namespace of scripts/netns.sh, with devsim answering
//     for N devices (default 255) in the device namespace. Broadcasts one
//     network inquiry per round and measures the time from sending it to the
//     last reply stored in the reply queue by the client (receive and analysis thread).
//     Every reply must be analysed and stored: a lost reply fails the run.
//     --connection-log registers the connection log writer, as the tool
//     does, so every datagram is also written to a file.
//
//   udp_bench analysis [--cycles C] [--rounds R]
//     Loopback only. Builds the frames devsim sends for 250 cameras and 5
//     controllers (255 network information replies, 4 camera table pages of
//     every controller, acknowledgements) and measures on one thread
//       - reply analysis: frames analysed per second;
//       - a bare receive loop: the same datagrams sent over 127.0.0.1 and
//         taken off the socket into the receive buffer, frames per second;
//     and their ratio (above 1: analysis is faster than receiving). The two
//     alternate R times (default 10); the medians and the median of the
//     rounds' ratios are printed, with the lowest and highest ratio.
//
//   udp_bench flood [--devices N] [--rates R1,R2,...] [--seconds S]
//     Run in the tool namespace of scripts/netns.sh, with devsim answering
//     for N devices (default 117) in the device namespace. Discovery while
//     another host floods the tool's port with junk: for each rate R (junk
//     datagrams per second, default 0,5000,20000) a junk sender in the
//     device namespace sends R printable datagrams of 20 to 400 bytes per
//     second to each of two receivers in the tool namespace, which run side
//     by side:
//       - the real receive path: the client with its receive and analysis
//         threads, reply analysis, the data store, the connection log, and
//         an owner thread that answers the reply queue request and merges
//         the replies as the main window does;
//       - a bare receive loop on a socket with the same options and buffer.
//     After one second of flood each broadcasts one network inquiry; the
//     flood goes on for S seconds (default 2), then stops. Reports the
//     devices found by each (distinct MAC addresses of network information
//     replies), and the backlog's peak and drops.
//
// Exit status 0 on success, 1 when a reply was lost or a step failed, 2 for
// bad arguments or when burst or flood is started outside the tool
// namespace.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/bench/UdpBench.h"

namespace udpbench {

bool InToolNamespace()
{
    const char* name = std::getenv("KORVO_TOOL_NS");
    struct stat mine {};
    struct stat tool {};
    if (!name || stat("/proc/self/ns/net", &mine) != 0 || stat((std::string("/run/netns/") + name).c_str(), &tool) != 0)
        return false;
    return mine.st_ino == tool.st_ino && mine.st_dev == tool.st_dev;
}

}  // namespace udpbench

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: udp_bench burst [--devices N] [--rounds R] [--connection-log]\n"
                 "       udp_bench analysis [--cycles C] [--rounds R]\n"
                 "       udp_bench flood [--devices N] [--rates R1,R2,...] [--seconds S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    int devices = mode == "flood" ? 117 : 255, rounds = 10, cycles = 40, seconds = 2;
    std::vector<int> rates{0, 5000, 20000};
    bool connectionLog = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int low, int high, int& out) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            long v = std::strtol(argv[i + 1], &end, 10);
            if (*end || v < low || v > high)
                return false;
            out = static_cast<int>(v);
            ++i;
            return true;
        };
        if (arg == "--devices" && number(1, 256, devices)) {
        } else if (arg == "--rounds" && number(1, 100, rounds)) {
        } else if (arg == "--cycles" && number(1, 1000, cycles)) {
        } else if (arg == "--seconds" && number(1, 60, seconds)) {
        } else if (arg == "--rates" && i + 1 < argc) {
            rates.clear();
            std::string list = argv[++i];
            std::size_t pos = 0;
            while (pos <= list.size()) {
                const std::size_t comma = std::min(list.find(',', pos), list.size());
                char* end = nullptr;
                const std::string item = list.substr(pos, comma - pos);
                const long v = std::strtol(item.c_str(), &end, 10);
                if (item.empty() || *end || v < 0 || v > 200000)
                    return Usage();
                rates.push_back(static_cast<int>(v));
                pos = comma + 1;
            }
        } else if (arg == "--connection-log") {
            connectionLog = true;
        } else {
            return Usage();
        }
    }
    if (mode == "burst")
        return udpbench::Burst(devices, rounds, connectionLog);
    if (mode == "analysis")
        return udpbench::Analysis(cycles, rounds);
    if (mode == "flood")
        return udpbench::Flood(devices, rates, seconds);
    return Usage();
}
