// korvoctl's subcommands: command line in, exit code out. The network
// commands talk to the devices through CCtlStation.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace korvo::ctl {

// Runs korvoctl with its arguments (without the program name). Results go to
// `out`, messages to `err`; returns the exit code (ExitCodeFor the command's
// CommandOutcome).
int RunKorvoctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The socket layer ends the process on a failure it cannot go on from
// (platform::ExitProcess with CUdpClient's codes 1 to 5, which would collide
// with korvoctl's own: 1 means a device refused). This routes those ends
// through korvoctl: the reason on `err`, then `end` with the Network outcome's code (3).
// `end` must not return (the process ends; tests throw or record).
void RouteSocketFailures(std::ostream& err, std::function<void(int)> end);
// "korvoctl: the network socket failed: <what> (code N)".
std::string SocketFailureMessage(int socketExitCode);

// The help text of a subcommand ("" or unknown: the overview).
std::string HelpText(const std::string& command);

}  // namespace korvo::ctl
