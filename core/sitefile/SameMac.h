// Two texts that name one MAC address, the letter case of A to Z ignored,
// as the site file's rules compare the devices of a journal, a snapshot and
// a fresh reading.
#pragma once

#include <algorithm>
#include <string>

namespace korvo::sitefile_detail {

inline bool SameMac(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return !a.empty() && a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace korvo::sitefile_detail
