/*
 * Orders two cell texts by turning both into keys of the column's kind and comparing the keys. The
 * two public overloads share one template, which reads a leading integer, a leading real or a
 * fixed row of numbers from each text, or compares the texts themselves. Text that cannot be read
 * yields zeros instead of an error, so two different texts can compare as equal. No state is kept
 * between calls.
 */
#include "grid/GridSort.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace korvo {

namespace {

// Texts longer than this are not read as group texts or addresses.
constexpr std::size_t kMaxFormLength = 255;

// The compare functions of string views promise only the sign of their result, so it is reduced to
// -1, 0 or 1 here.
int Sign(long long difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// A fixed ASCII set, independent of the locale. It also takes 16-bit units and negative char
// values, which isspace does not.
template <class C>
bool IsBlank(C c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class C>
bool IsDigit(C c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal integer at pos as a formatted read does: blanks, an
// optional sign, at least one digit. Saturates beyond the 32-bit range.
// Advances pos past it; false (pos unchanged) when there is none.
template <class C>
bool ReadInt(std::basic_string_view<C> text, std::size_t& pos, long long& value)
{
    std::size_t i = pos;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !IsDigit(text[i])) {
        return false;
    }
    // The limit is 2147483648, and another digit is added only below it, so the product stays far
    // inside long long. Further digits are still stepped over, so the caller finds its separator
    // behind them. 2147483648 and 9999999999 both give the limit and compare as equal.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    long long magnitude = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (magnitude < kLimit) {
            magnitude = magnitude * 10 + static_cast<int>(text[i] - '0');
        }
        ++i;
    }
    if (magnitude > kLimit) {
        magnitude = kLimit;
    }
    value = negative ? -magnitude : magnitude;
    pos = i;
    return true;
}

// What follows the digits is ignored: "12 dB" gives 12, "-7x" gives -7, and "-" or "abc" gives 0.
template <class C>
long long LeadingInteger(std::basic_string_view<C> text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 9;
    long long magnitude = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (magnitude < kLimit) {
            magnitude = magnitude * 10 + static_cast<int>(text[i] - '0');
        }
        ++i;
    }
    return negative ? -magnitude : magnitude;
}

double LeadingReal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    // from_chars takes no leading plus, so it is stepped over here. "+-5" keeps its plus and
    // therefore reads as 0, not as -5.
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-') {
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        // Far beyond the double range: huge unless the exponent is negative.
        const std::string_view number(first, static_cast<std::size_t>(end - first));
        // On this error from_chars leaves value unset, so the sign of the exponent decides:
        // "1e-400" becomes 0, "-1e400" the lowest finite double.
        const bool tiny = number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
        const bool negative = !number.empty() && number.front() == '-';
        if (tiny) {
            return 0.0;
        }
        return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    // "nan" is accepted by from_chars, but NaN is neither below nor above any number and would
    // break the sort's ordering, so it counts as 0.
    if (error != std::errc() || std::isnan(value)) {
        return 0.0;
    }
    return value;
}

// The real number of a text of 16-bit units (each a byte of the code page).
double LeadingReal(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(std::min<std::size_t>(text.size(), 64));
    // At most 400 units are copied. A unit of 0x100 or more becomes 0x7F, which is no part of a
    // number, so reading ends there.
    for (std::size_t i = 0; i < text.size() && bytes.size() < 400; ++i) {
        bytes.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : '\x7F');
    }
    return LeadingReal(std::string_view(bytes));
}

// Reads "<n0><sep0><n1>..." after a literal prefix; stops at the first part
// that does not match, leaving the rest 0.
template <std::size_t N, class C>
std::array<long long, N> ReadNumbers(std::basic_string_view<C> text, std::string_view prefix, char separator)
{
    // Starts as all zeros, and a part that fails to read keeps its zero. With prefix "Group" and
    // separator '-', "Group3-12" gives {3, 12}, "Group3" gives {3, 0} and "Port3-12" gives {0, 0}.
    std::array<long long, N> numbers{};
    if (text.size() > kMaxFormLength || text.size() < prefix.size() ||
        !std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, C t) { return static_cast<unsigned char>(p) == static_cast<unsigned>(t); })) {
        return numbers;
    }
    std::size_t pos = prefix.size();
    for (std::size_t k = 0; k < N; ++k) {
        if (k > 0) {
            if (pos >= text.size() || text[pos] != static_cast<C>(separator)) {
                break;
            }
            ++pos;
        }
        if (!ReadInt(text, pos, numbers[k])) {
            break;
        }
    }
    return numbers;
}

// The first differing position decides, so {1, 9} comes before {2, 1}.
template <std::size_t N>
int CompareNumbers(const std::array<long long, N>& a, const std::array<long long, N>& b)
{
    for (std::size_t k = 0; k < N; ++k) {
        if (a[k] != b[k]) {
            return a[k] < b[k] ? -1 : 1;
        }
    }
    return 0;
}

template <class C>
int Compare(SortKind kind, std::basic_string_view<C> a, std::basic_string_view<C> b)
{
    switch (kind) {
    case SortKind::Integer: {
        const long long x = LeadingInteger(a);
        const long long y = LeadingInteger(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case SortKind::Real: {
        const double x = LeadingReal(a);
        const double y = LeadingReal(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case SortKind::GroupNumber:
        return CompareNumbers(ReadNumbers<2>(a, "Group", '-'), ReadNumbers<2>(b, "Group", '-'));
    case SortKind::IpAddress:
        return CompareNumbers(ReadNumbers<4>(a, "", '.'), ReadNumbers<4>(b, "", '.'));
    case SortKind::Text:
    default:
        // Both compare as unsigned units, so as the bytes they stand for.
        return Sign(a.compare(b));
    }
}

}  // namespace

int CompareCellTexts(SortKind kind, std::string_view a, std::string_view b)
{
    return Compare(kind, a, b);
}

// Overload resolution picks the 16-bit LeadingReal here; the other readers are templates and work
// on the units directly.
int CompareCellTexts(SortKind kind, std::u16string_view a, std::u16string_view b)
{
    return Compare(kind, a, b);
}

}  // namespace korvo
