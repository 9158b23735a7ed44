// Filling the findings' sentences: each "%s" of a text replaced by the next
// value, and a list of names said as one "a, b, c". Shared by the site check
// and its grouping so both word their sentences the same way.
#pragma once

#include <string>
#include <vector>

namespace korvo {

// The text with each "%s" replaced by the next value; a "%s" beyond the
// values stays as it is.
std::string FillSentence(const std::string& text, const std::vector<std::string>& values);

// The parts joined by ", ".
std::string JoinWithCommas(const std::vector<std::string>& parts);

}  // namespace korvo
