// korvoctl's subcommands: command line in, exit code out. The network
// commands talk to the devices through CCtlStation.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvo::ctl {

// Runs korvoctl with its arguments (without the program name). Results go to
// `out`, messages to `err`; returns the ExitCode.
int RunKorvoctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The help text of a subcommand ("" or unknown: the overview).
std::string HelpText(const std::string& command);

}  // namespace korvo::ctl
