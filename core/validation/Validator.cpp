/*
 * Judges camera and controller settings given as text: group position, name, IP address, subnet
 * mask, gateway and MAC address. Each of these format checks reads from left to right, writes one
 * diagnostic line at the first failure and returns the code for it, or kJudgeValid. The three
 * dotted address checks share one splitter and differ in the value rule they pass to it. The
 * remaining methods compare addresses, read a version or test an address against its mask, and
 * report by their return value alone. No method keeps state, so the order of calls is free.
 */
#include "validation/Validator.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "files/DiagLog.h"
#include "model/DottedAddress.h"

// Source and category given with every diagnostic of this file, kept in one place so that all
// lines are marked alike.
#define JUDGE_WHERE KORVO_WHERE("Judge", CRLog::kSymptom)

namespace korvo {
namespace {

// A plain range test does not depend on the locale, and it accepts negative char values, which the
// library's isdigit does not allow. Bytes of non-ASCII text can be negative.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Both letter cases count, so MAC addresses may be written either way.
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An empty text passes, and NumberOf then gives 0 for it. Whether an empty part is accepted is
// therefore up to the range rule applied afterwards: in "Group-3" the group becomes 0, which is
// below the lowest group of 1.
bool AllDigits(const std::string& text)
{
    for (char c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

// Decimal value of a run of digits; an empty run is 0. Values too large for
// an int stay at INT_MAX, so an absurdly long run can never overflow.
int NumberOf(const std::string& digits)
{
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Tested after every digit, so value is at most INT_MAX before the next multiplication and
        // cannot overflow a long long. "2147483648" returns 2147483647, which is still far outside
        // every range tested here.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// Diagnostic lines for one kind of address, so that CheckDottedAddress can serve several kinds and
// still name the right one in the log.
struct AddressTexts {
    const char* overLength;
    const char* octetLess;
    const char* nonNumeric;
    const char* invalidNumber;  // takes the part's number as %d
};

// Used for gateways as well as IP addresses, so a rejected gateway is logged under CHECK_IPADDR
// too.
const AddressTexts kIpTexts = {
    "[CHECK_IPADDR]Over length.",
    "[CHECK_IPADDR]Octet less.",
    "[CHECK_IPADDR]Non-numeric.",
    "[CHECK_IPADDR]Invalid address number:%d",
};

const AddressTexts kMaskTexts = {
    "[CHECK_SUBNET]Over length.",
    "[CHECK_SUBNET]Octet less.",
    "[CHECK_SUBNET]Non-numeric.",
    "[CHECK_SUBNET]Invalid address number:%d",
};

// Splits a dotted address part by part. Parts 1 to 3 end at the next ".",
// part 4 at the next "." or the end (anything after is ignored). Each part
// passes its digit test and the value rule before the next one is split
// off. rule(i, values) judges part i given the values of parts 0..i.
template <typename Rule>
int CheckDottedAddress(const std::string& text, const AddressTexts& texts, Rule rule)
{
    if (text.size() < 7 || text.size() > 15) {
        WriteDiagnostic(JUDGE_WHERE, "%s", texts.overLength);
        return kJudgeAddressLength;
    }
    // Parts not yet read are 0; a rule may look only at parts up to i.
    std::array<int, 4> values{};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos) {
            // Only part 4 may end without a dot, so "192.168.10" fails at its third part.
            if (i < 3) {
                WriteDiagnostic(JUDGE_WHERE, "%s", texts.octetLess);
                return kJudgeAddressTooFewParts;
            }
            end = text.size();
        }
        const std::string part = text.substr(start, end - start);
        if (!AllDigits(part)) {
            WriteDiagnostic(JUDGE_WHERE, "%s", texts.nonNumeric);
            return kJudgeAddressNonNumeric;
        }
        // Stored before the rule runs, because the rule reads the current part from the array
        // along with the earlier ones.
        values[i] = NumberOf(part);
        if (!rule(i, values)) {
            // The format comes from the fixed tables above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            WriteDiagnostic(JUDGE_WHERE, texts.invalidNumber, values[i]);
#pragma GCC diagnostic pop
            return kJudgeAddressOutOfRange;
        }
        // Moves past the dot. When text ends in that dot, start equals the text's size, which find
        // and substr both accept; after part 4 it may go beyond, but the loop has ended by then.
        start = end + 1;
    }
    return kJudgeValid;
}

// True for the nine values whose eight bits are ones followed by zeros, from 0 (no ones) over 192
// (11000000) to 255 (all ones). Only these can stand in a mask whose ones form a single run.
bool IsMaskValue(int v)
{
    switch (v) {
    case 0: case 128: case 192: case 224: case 240: case 248: case 252: case 254: case 255:
        return true;
    default:
        return false;
    }
}

// Reads an integer as "%d" would from text[pos...], at most width characters
// (0 = unlimited) after leading white space. Saturates instead of
// overflowing. False when no digit was read.
bool ScanInt(const std::string& text, std::size_t& pos, std::size_t width, int& out)
{
    // Skips blank and the range from tab to carriage return, which also holds line feed, vertical
    // tab and form feed. These characters do not count towards width, and pos stays behind them
    // even if no number follows.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    std::size_t used = 0;
    bool negative = false;
    // Reading goes on with a copy, so a sign without digits leaves pos in front of the sign.
    std::size_t p = pos;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
        // The sign takes up one character of the width: with a width of 2, "-15" reads as -1.
        ++used;
    }
    long long value = 0;
    bool any = false;
    while (p < text.size() && IsDigit(text[p]) && (width == 0 || used < width)) {
        // Beyond INT_MAX the value stops growing but the digits are still consumed, so pos ends
        // behind the whole number and not in the middle of it.
        if (value <= INT_MAX)
            value = value * 10 + (text[p] - '0');
        any = true;
        ++p;
        ++used;
    }
    // out is left unchanged here, so the caller's initial value stands.
    if (!any)
        return false;
    // Saturates to the end of the int range on the side of the sign. "-2147483648" also comes this
    // way and gets its exact value, since its digits alone exceed INT_MAX by one.
    if (value > INT_MAX)
        value = negative ? -static_cast<long long>(INT_MAX) - 1 : INT_MAX;
    else if (negative)
        value = -value;
    out = static_cast<int>(value);
    pos = p;
    return true;
}

}  // namespace

Validator::~Validator() = default;

// Accepts "Group", digits, "-", digits, and then checks both numbers against the layout chosen by
// camerasPerGroup: 16 groups of 7 cameras (112 positions) or 10 groups of 10 (100 positions). With
// any other camerasPerGroup only the form is judged. "Group16-7" passes for 7 per group, but for
// 10 it fails because of group 16.
int Validator::CheckGroupText(const std::string& text, int camerasPerGroup) const
{
    // Case matters. A text shorter than five characters simply compares unequal, so no length test
    // is needed first.
    if (text.compare(0, 5, "Group") != 0) {
        const std::string head = text.substr(0, 5);
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_GRPSTRING]Invalid string:str=%.255s", head.c_str());
        return kJudgeGroupMalformed;
    }
    // The search starts behind the word "Group"; a text that ends there has no separator.
    const std::size_t dash = text.size() > 5 ? text.find('-', 5) : std::string::npos;
    if (dash == std::string::npos) {
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_GRPSTRING]Separator less.");
        return kJudgeGroupMalformed;
    }
    const std::string groupText = text.substr(5, dash - 5);
    // Blanks are not skipped: "Group 1-2" fails here because of the blank in front of the 1.
    if (!AllDigits(groupText)) {
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_GRPSTRING]Non-numeric:str=%.255s", groupText.c_str());
        return kJudgeGroupNonNumeric;
    }
    // Takes everything behind the first dash, so a second dash, as in "Group1-2-3", ends up in
    // this part and fails as non-numeric.
    const std::string cameraText = text.substr(dash + 1);
    if (!AllDigits(cameraText)) {
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_GRPSTRING]Non-numeric:str=%.255s", cameraText.c_str());
        return kJudgeGroupNonNumeric;
    }
    const int group = NumberOf(groupText);
    const int camera = NumberOf(cameraText);
    bool inRange = true;
    if (camerasPerGroup == 7)
        inRange = group >= 1 && group <= 16 && camera >= 1 && camera <= 7;
    else if (camerasPerGroup == 10)
        inRange = group >= 1 && group <= 10 && camera >= 1 && camera <= 10;
    // A number out of range returns the same code as a malformed text; only the diagnostic line
    // tells the two apart.
    if (!inRange) {
        // The line has always read "%d-&d": only the group number shows.
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_GRPSTRING]Group number is range over:%d-&d", group);
        return kJudgeGroupMalformed;
    }
    return kJudgeValid;
}

// Allows up to 8 bytes of printable ASCII without quote, comma and colon. An empty name passes.
int Validator::CheckName(const std::string& text) const
{
    if (text.size() > 8) {
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_STRING]Over length:length=%d, str=%.255s",
                        static_cast<int>(text.size()), text.c_str());
        return kJudgeNameTooLong;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // As unsigned char, bytes from 0x80 up are greater than 0x7E, so every byte of a non-ASCII
        // character is judged not printable.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int result = kJudgeValid;
        if (c < 0x20 || c > 0x7E)
            result = kJudgeNameNotPrintable;
        else if (c == '"' || c == ',' || c == ':')
            result = kJudgeNameReserved;
        if (result != kJudgeValid) {
            // The logged len is the position of the bad character counted from 1: for "AB:C" it is
            // 3.
            WriteDiagnostic(JUDGE_WHERE, "[CHECK_STRING]Invalid string:len=%d", static_cast<int>(i + 1));
            return result;
        }
    }
    return kJudgeValid;
}

int Validator::CheckIpAddress(const std::string& text) const
{
    // Part 1 runs from 1 to 223, which leaves out 0 and the multicast and reserved ranges from 224
    // up. The other parts take 0 to 255.
    return CheckDottedAddress(text, kIpTexts, [](int i, const std::array<int, 4>& v) {
        return i == 0 ? (v[0] >= 1 && v[0] <= 223) : (v[i] >= 0 && v[i] <= 255);
    });
}

int Validator::CheckSubnetMask(const std::string& text) const
{
    return CheckDottedAddress(text, kMaskTexts, [](int i, const std::array<int, 4>& v) {
        if (i == 0)
            return v[0] == 224 || v[0] == 240 || v[0] == 248 || v[0] == 252 || v[0] == 254 ||
                   v[0] == 255;
        return v[i - 1] == 255 ? IsMaskValue(v[i]) : v[i] == 0;
    });
}

int Validator::CheckMacAddress(const std::string& text) const
{
    // Six groups of two digits and five dashes make 17 characters; shorter and longer texts are
    // both refused here.
    if (text.size() != 17) {
        WriteDiagnostic(JUDGE_WHERE, "[CHECK_MACADDR]Over length.");
        return kJudgeMacLength;
    }
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        // Only the dash separates groups. "00:11:22:33:44:55" has the right length but no dash, so
        // it fails as having too few groups.
        std::size_t end = text.find('-', start);
        if (end == std::string::npos) {
            if (i < 5) {
                WriteDiagnostic(JUDGE_WHERE, "[CHECK_MACADDR]Separator less.");
                return kJudgeMacTooFewGroups;
            }
            end = text.size();
        }
        const std::string group = text.substr(start, end - start);
        // Six groups of exactly two characters and five dashes use up all 17 characters, so
        // nothing can follow the sixth group unnoticed.
        if (group.size() != 2) {
            WriteDiagnostic(JUDGE_WHERE, "[CHECK_MACADDR]Over length.");
            return kJudgeMacLength;
        }
        for (char c : group) {
            if (!IsHexDigit(c)) {
                WriteDiagnostic(JUDGE_WHERE, "[CHECK_MACADDR]Non-Hex:str=%.255s", group.c_str());
                return kJudgeMacNonHex;
            }
        }
        start = end + 1;
    }
    return kJudgeValid;
}

int Validator::IsSameIpAddress(const Address4& a, const Address4& b) const
{
    // Compares the text forms of both addresses. The result is a code, not a truth value:
    // kJudgeSameIpAddress for equal, 0 for different.
    return AddressText(a) == AddressText(b) ? kJudgeSameIpAddress : 0;
}

int Validator::IsSameMacAddress(const std::string& a, const std::string& b) const
{
    // An empty address equals nothing, not even another empty one, so two entries without a MAC
    // address do not count as the same device.
    if (a.empty() || b.empty() || a.size() != b.size())
        return 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded to lower case; separators must match as written. "00-1A" equals
        // "00-1a" but not "00:1a".
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return 0;
    }
    return kJudgeSameMacAddress;
}

int Validator::CheckGateway(const std::string& text) const
{
    return CheckDottedAddress(text, kIpTexts, [](int i, const std::array<int, 4>& v) {
        if (i == 0)
            return v[0] >= 0 && v[0] <= 223;
        if (v[0] == 0)
            return v[i] == 0;
        return v[i] >= 0 && v[i] <= 255;
    });
}

// Returns 0 for versions 0.00 to 0.52, for every 1.x, and for 2.00 and 2.01; 1 for all others. So
// "0.52" gives 0, while "0.53" and "2.02" give 1.
int Validator::TakesMaskAndGateway(const std::string& version) const
{
    // Read as "%d.%02d": major, a ".", then a minor of at most two characters.
    int major = 0;
    int minor = 0;
    std::size_t pos = 0;
    // A text without a leading number, the empty one included, is treated like a newer version.
    if (!ScanInt(version, pos, 0, major))
        return 1;  // nothing could be read
    if (pos < version.size() && version[pos] == '.') {
        ++pos;
        // The result is not needed, because minor stays 0 when no digit follows, so "2." counts as
        // 2.0. Only two characters are read: "2.015" has minor 1, just like "2.1" and "2.01".
        ScanInt(version, pos, 2, minor);
    }
    // A negative minor becomes a very large number and so falls outside the ranges below; compared
    // as a signed int, "0.-5" would pass as at most 52.
    const unsigned minorU = static_cast<unsigned>(minor);
    if (major == 0 && minorU <= 52)
        return 0;
    if (major == 1)
        return 0;
    if (major == 2 && minorU <= 1)
        return 0;
    return 1;
}

// Tells whether the address can belong to a single device in its subnet. The shape of the mask is
// not judged here; that is the work of CheckSubnetMask.
int Validator::CheckHostPart(const std::string& ipAddress, const std::string& subnetMask) const
{
    Address4 addressOctets{};
    Address4 maskOctets{};
    if (!SplitAddress(ipAddress, addressOctets) || !SplitAddress(subnetMask, maskOctets))
        return kJudgeAddressTooFewParts;
    const auto number = [](const Address4& a) {
        return (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) | a[3];
    };
    const std::uint32_t address = number(addressOctets);
    const std::uint32_t mask = number(maskOctets);
    const std::uint32_t host = address & ~mask;
    if (host == 0 || host == ~mask)
        return kJudgeAddressOutOfRange;
    return kJudgeValid;
}

}  // namespace korvo
