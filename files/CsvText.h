// Small text helpers shared by the CSV files the tool writes and reads:
// lines and comma-separated fields without quoting, and dotted IPv4
// addresses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo::csv {

// The lines of a file's content without their line ends (CR LF or a lone
// LF). A line end at the very end gives no empty last line; an empty
// content gives no line.
std::vector<std::string> SplitLines(std::string_view content);

// Lines as the export produces them (each ending in "\n") with the line
// end removed, as the file layer reads them back.
std::vector<std::string> StripLineEnds(const std::vector<std::string>& lines);

// The fields of a line cut at every comma; n commas give n + 1 fields.
std::vector<std::string> SplitFields(std::string_view line);


}  // namespace korvo::csv
