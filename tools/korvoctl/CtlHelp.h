// korvoctl's help texts: the overview and one text per command.
#pragma once

#include <string>

namespace korvo::ctl {

// The overview: usage, commands, exit codes.
std::string OverviewText();
// Whether the command has a help text of its own.
bool HasCommandHelp(const std::string& command);

}  // namespace korvo::ctl
