// korvoctl's checks of a camera table file beyond the window tool's Import:
// what kind of file it is, and values a controller's table cannot keep.
#pragma once

#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"

namespace korvo::ctl {

struct TableFileProblem {
    int line = 0;        // 1-based line of the file
    std::string field;   // "" for the whole line
    std::string text;    // the reason in words, the file's bytes in it as the terminal shows them
};

// Every problem of the file's lines (line ends removed) in line order:
// a camera or controller list file given instead of a camera table file,
// and a subnet mask other than 255.255.255.0 (a camera table keeps that
// mask for every camera, so such an edit would be lost without a word).
std::vector<TableFileProblem> CheckTableFileLines(const std::vector<std::string>& lines);
std::string DescribeTableFileProblem(const TableFileProblem& problem);

// The reason in words behind an Import failure ("" on success), shown after
// the window tool's own text.
std::string ImportFailureReason(const CameraTableImportOutcome& outcome);

}  // namespace korvo::ctl
