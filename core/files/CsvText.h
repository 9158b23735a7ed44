// Small text helpers shared by the CSV files the tool writes and reads:
// lines, comma-separated fields (cut at every comma, or read with quoting
// as other programs write them), and dotted IPv4 addresses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo::csv {

// The lines of a file's content without their line ends (CR LF, a lone LF,
// or a lone CR as older spreadsheets save). A line end at the very end gives
// no empty last line; an empty content gives no line.
std::vector<std::string> SplitLines(std::string_view content);

// Lines as the export produces them (each ending in "\n") with the line
// end removed, as the file layer reads them back.
std::vector<std::string> StripLineEnds(const std::vector<std::string>& lines);

// The fields of a line cut at every comma; n commas give n + 1 fields.
std::vector<std::string> SplitFields(std::string_view line);

// The line without a UTF-8 byte-order mark (EF BB BF) in front.
std::string_view WithoutBom(std::string_view line);

// True for a line of nothing but spaces and tabs (or nothing at all).
bool IsBlank(std::string_view line);

enum class QuotedSplit {
    Ok,
    Unterminated,    // a quoted field without its closing quote
    TextAfterQuote,  // a closing quote followed by more than a comma
};

// The fields of a line as spreadsheet programs write them: a field that
// starts with a double quote runs to its closing quote, "" inside stands
// for one quote and commas inside are data; the quotes are not part of the
// value. A quote inside an unquoted field is data. On a result other than
// Ok, `fields` holds what was read so far.
QuotedSplit SplitQuotedFields(std::string_view line, std::vector<std::string>& fields);

// One cell as the tool writes it, so that every file reads back to the
// values written, whatever bytes a device sent, and no spreadsheet takes a
// cell for a formula:
//   - a value that starts with "=", "+", "-", "@", TAB or CR (after any
//     apostrophes) gets one apostrophe in front, which CellValue takes off
//     again (spreadsheets show such a cell as the text it is);
//   - a value holding a comma, a double quote, CR or LF is enclosed in double
//     quotes, each quote inside doubled (RFC 4180).
// Every other value, all the values of a normal site, is written as it is.
// Tested in: tests/core/files/test_csv_writers.cpp (CsvCell.*).
std::string Cell(std::string_view value);

// The value of a field read from a file (after SplitQuotedFields): the
// apostrophe that Cell put in front of a formula-like value is taken off.
std::string CellValue(std::string_view field);

}  // namespace korvo::csv
