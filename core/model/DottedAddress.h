// Dotted address texts and their four octets, first dotted part first. The
// one place where "%d.%d.%d.%d" texts are made and read.
#pragma once

#include <string>
#include <string_view>

#include "model/DeviceRecord.h"

namespace korvo {

// "%d.%d.%d.%d" of the four octets.
std::string AddressText(const Address4& address);

// Splits a dotted text into four octets. Parts 1 to 3 end at the next ".",
// part 4 at the next "." or the end. Each part's value is that of its
// leading decimal digits (none: 0), keeping the low 8 bits. False, with all
// octets 0, when the text has fewer than four parts.
bool SplitAddress(std::string_view text, Address4& out);

// As SplitAddress, but a text with fewer than four parts gives the parts it
// has, the missing ones 0 (an empty text gives 0.0.0.0). For texts the
// validation has passed, or that the tool formatted itself.
Address4 AddressFromText(std::string_view text);

}  // namespace korvo
