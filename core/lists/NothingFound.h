// What a discovery that no device answered says instead of an empty list:
// the network cards it asked through and the usual causes.
#pragma once

#include <string>
#include <vector>

namespace korvo {

// askedThrough: the cards as the Network menu names them ("eth0 — 192.168.0.5/24"),
// or the system's choice's text; empty when the PC has no card to ask through.
// In the UI language.
std::string NothingFoundText(const std::vector<std::string>& askedThrough);

// The system's choice, through the host's address, as the text names it.
std::string SystemsChoiceAskedThrough(const std::string& hostAddress);

}  // namespace korvo
