// How the grid compares two cell texts when it sorts a column. The texts are
// the cells' bytes (device texts in the single-byte code page).
#pragma once

#include <string_view>

namespace korvo {

// How the cells of a column compare. Values are the grid's sort kind codes.
enum class SortKind : int {
    Text = 0,         // byte-wise, case-sensitive
    Integer = 1,      // leading decimal integer (blanks, sign, digits; none: 0)
    Real = 2,         // leading decimal number (none: 0)
    GroupNumber = 3,  // "Group<g>-<n>": group first, then number
    IpAddress = 4,    // "<a>.<b>.<c>.<d>": the four numbers in order
};

// -1, 0 or 1 as a sorts before, together with or after b in ascending order.
// Every kind is a consistent ordering (usable with a stable sort):
// - Integer and Real read the leading number as far as it goes; texts
//   without one count as 0 (a value beyond the 64-bit range is held at the
//   largest one).
// - GroupNumber and IpAddress read as much of their form as the text holds;
//   the missing numbers count as 0, so texts that are not in the form at all
//   (an empty cell, or a text longer than 255 characters) count as group 0
//   number 0, or address 0.0.0.0, and sort before every real one.
// A kind outside the table compares as Text.
int CompareCellTexts(SortKind kind, std::string_view a, std::string_view b);
// The same for texts of 16-bit units that each stand for one byte (cell
// texts as the window shows them), without converting them first.
int CompareCellTexts(SortKind kind, std::u16string_view a, std::u16string_view b);

}  // namespace korvo
