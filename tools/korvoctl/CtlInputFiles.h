// korvoctl's input and output files: read whole, read as lines, written whole.
#pragma once

#include <istream>
#include <ostream>
#include <cstddef>
#include <string>
#include <vector>

namespace korvo::ctl {

// The largest input file read: a list of every device a network inquiry can
// list, or a camera table file, is a few hundred kilobytes at most.
inline constexpr std::size_t kInputFileMaxBytes = 16u * 1024 * 1024;

// The file's bytes (at most kInputFileMaxBytes; a larger file or a pipe that
// sends more is refused without reading on); false with the reason in
// `error` when it cannot be read.
bool ReadFile(const std::string& path, std::string& content, std::string& error);

// The lines of an input file (line ends taken off); false with the reason
// on err, prefixed by the command, when the file cannot be read. The path
// "-" reads standard input (to its end, at most kInputFileMaxBytes).
bool ReadInputLines(const char* command, const std::string& path, std::vector<std::string>& lines, std::ostream& err);

// Input that starts with a UTF-16 byte-order mark (little or big endian;
// Windows PowerShell 5.1 writes one with '>'): turned into the 8-bit text
// every other input is, each character one byte. Other input is left as it
// is. False, with the reason in `error`, for a character beyond U+00FF (no
// device text holds one) or an odd number of bytes.
bool DecodeUtf16Input(std::string& content, std::string& error);

// The stream "-" reads (std::cin unless a test gives another; nullptr: std::cin).
void SetStandardInputForTesting(std::istream* in);

// Writes the file anew; false with the reason in `error` when it cannot.
bool WriteFile(const std::string& path, const std::string& content, std::string& error);

}  // namespace korvo::ctl
