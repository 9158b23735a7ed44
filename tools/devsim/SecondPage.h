// A controller that contradicts itself, for tests of the verifying table
// read (--second-page P): the first controller of the fleet answers page P
// of every camera table inquiry a second time, 100 ms after the fleet, with
// every name of that page changed to "SECOND". A verifying read that sees
// both pages is no verification.
#pragma once

#include <vector>

#include "tools/devsim/Emulator.h"
#include "tools/devsim/Fleet.h"

namespace devsim {

constexpr int kSecondPageDelayMs = 100;

// The second page for a received text (up to its first 0x00) of this kind;
// none unless it is a camera table inquiry for page `page` and the fleet
// has a controller.
std::vector<Answer> SecondPage(const Fleet& fleet, const std::string& text, RequestKind kind, int page);

}  // namespace devsim
