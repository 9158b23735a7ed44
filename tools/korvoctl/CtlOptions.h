// korvoctl's command line after the command word: options and their values,
// the time options in milliseconds, and the defaults the settings file gives.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/TimingDefaults.h"

namespace korvo::ctl {

inline constexpr int kDefaultListenMs = kCtlDiscoveryListenMs;  // a network inquiry's replies (--timeout)

// The response and wait times of the window tool's settings file (the same
// keys and defaults), read once: the defaults of the options.
const WaitTimings& Timings();

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
};

struct OptionNames {
    std::vector<std::string> valued;
    std::vector<std::string> flags;
};

// Splits args[from..] into options the command knows and positional words;
// false with the reason in `error` at an unknown option or a missing value.
// A valued option takes the next word as its value unless that word starts
// with "--" (then the value is missing); "--name=VALUE" takes any value.
bool ParseOptions(const std::vector<std::string>& args, std::size_t from, const OptionNames& known, Options& out,
                  std::string& error);

// A time option in milliseconds (`fallback` when not given); false with the
// reason in `error` when its value is no number of milliseconds.
bool Milliseconds(const Options& options, const std::string& name, int fallback, std::chrono::milliseconds& out,
                  std::string& error);

std::string Value(const Options& options, const std::string& name);
bool Flag(const Options& options, const std::string& name);

// False, with the reason on err, when --interface names no network card.
bool CheckInterface(const Options& options, std::ostream& err);
// The cards --interface asks for, as the station takes them: "all" every
// card (platform::kAllNetworkCards); "system" the system's choice (empty);
// anything else a card's name; no --interface the default
// (kDefaultNetworkChoice: all cards).
std::string InterfaceChoice(const Options& options);

// The width tables keep to: the terminal's, 80 when the output is no
// terminal, none with --wide.
int OutputColumns(const Options& options);

}  // namespace korvo::ctl
