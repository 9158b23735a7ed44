// Edit > Rename ticked rows...: a pattern of text and at most one counter
// gives each ticked row a new name, in the order the rows are shown. The
// counter is written in braces with its first value, its digits giving the
// width: "LOBBY-{01}" names LOBBY-01, LOBBY-02, ...; "{{" and "}}" stand
// for a brace itself. Each step adds the step (negative counts down); the
// number is padded with zeros to the width and may grow beyond it. Every
// name must pass the name rule (Validator::CheckName); the first that does
// not refuses the whole rename.
// Tested in: tests/core/lists/test_rename_pattern.cpp.
#pragma once

#include <string>
#include <vector>

namespace korvo {

enum class RenamePatternError {
    None,
    Empty,             // no pattern
    MalformedCounter,  // a brace that opens no counter, closes none, or a counter without digits
    TwoCounters,       // more than one counter
    BelowZero,         // the counter would go below 0
    NameRule,          // a name breaks the name rule
};

struct RenamePattern {
    std::string before;  // text before the counter (or the whole text)
    std::string after;   // text after the counter
    bool hasCounter = false;
    long long start = 0;
    int width = 0;
};

// Reads a pattern; error tells why it cannot be one.
RenamePattern ParseRenamePattern(const std::string& text, RenamePatternError& error);

// The name of the index-th row (from 0) under the pattern; no check.
std::string RenamedName(const RenamePattern& pattern, long long step, int index);

struct RenameOutcome {
    RenamePatternError error = RenamePatternError::None;
    // The new names, one per row; on NameRule and BelowZero those before
    // the refused one (the refused name, if any, is refusedName).
    std::vector<std::string> names;
    std::string refusedName;
    int refusedIndex = -1;  // the row the error is about; -1 for the pattern itself

    bool Ok() const { return error == RenamePatternError::None; }
};

// The names of rowCount rows, each checked by the name rule.
RenameOutcome RenameRows(const std::string& pattern, long long step, int rowCount);

}  // namespace korvo
