// korvoctl's input and output files: read whole, read as lines, written whole.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvo::ctl {

// The file's bytes; false with the reason in `error` when it cannot be read.
bool ReadFile(const std::string& path, std::string& content, std::string& error);

// The lines of an input file (line ends taken off); false with the reason
// on err, prefixed by the command, when the file cannot be read.
bool ReadInputLines(const char* command, const std::string& path, std::vector<std::string>& lines, std::ostream& err);

// Writes the file anew; false with the reason in `error` when it cannot.
bool WriteFile(const std::string& path, const std::string& content, std::string& error);

}  // namespace korvo::ctl
