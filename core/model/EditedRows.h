// Edits not yet written, and what an Apply did with each row.
//
// A row is edited while the cells Apply would write differ from what the
// device last reported for them (or last acknowledged): such a row keeps a
// mark in its Message column until it is written or the list is read anew,
// and while any row is edited the page's updates stay pending, whether the
// row is ticked or not. After an Apply each row sent is written, refused or
// without answer; the ticked rows after a failed frame are not sent. The
// outcome counts them, and a failed row's tool tip says why it failed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "texts/StringTable.h"

namespace korvo {

// The cells of one row that an Apply writes, in column order.
using RowCells = std::vector<std::string>;

// What the device last reported for each row (by the row's key: a table
// index or a record index). A row never reported counts as reported empty.
class ReportedRows {
public:
    void Clear() { m_rows.clear(); }
    void Report(int key, RowCells cells) { m_rows[key] = std::move(cells); }
    // True when the shown cells differ from the reported ones.
    bool IsEdited(int key, const RowCells& shown) const;
    // The cells last reported for the row (empty: never reported).
    RowCells Reported(int key) const;

private:
    std::map<int, RowCells> m_rows;
};

// The Message column's text with or without the edited mark in front;
// a mark already there (in either language) is not doubled.
std::string MarkedMessage(const std::string& shown, bool edited, UiLanguage language);
std::string MarkedMessage(const std::string& shown, bool edited);

// What one Apply did with a row.
enum class RowOutcome { Written, Refused, NoAnswer, NotSent };

// A failed row's tool tip: the device's own note for a refusal ("Refused",
// "Write protected"; a refusal without note says so), "no answer within
// N s" (response time rounded up to whole seconds), or that the row was not
// sent because an earlier frame failed. Empty for a written row. UTF-8 (the
// device's note is bytes, joined as Latin-1): shown with ShownUtf8.
std::string FailedRowNote(RowOutcome outcome, const std::string& deviceNote, int responseMs, UiLanguage language);
std::string FailedRowNote(RowOutcome outcome, const std::string& deviceNote, int responseMs);

// The rows of one Apply, counted.
struct ApplyTally {
    int written = 0;
    int refused = 0;
    int noAnswer = 0;
    int notSent = 0;  // ticked, after the failed frame
    // Rows edited before the Apply: written by it, and left unwritten
    // (unticked, refused, unanswered or not sent).
    int editedWritten = 0;
    int editedNotWritten = 0;

    void Count(RowOutcome outcome, bool edited);
    // Edited rows that were not ticked: they were not sent.
    void CountUnticked(int editedRows) { editedNotWritten += editedRows; }
};

// The status bar text: the page's own outcome text (may be empty), followed
// by how many edited rows were left unwritten when there are any.
std::string ApplyOutcomeText(const std::string& designText, const ApplyTally& tally, UiLanguage language);
std::string ApplyOutcomeText(const std::string& designText, const ApplyTally& tally);
// The status bar's tool tip: the edited rows written and not written, and
// the rows written, refused and without answer.
std::string ApplyOutcomeSummary(const ApplyTally& tally, UiLanguage language);
std::string ApplyOutcomeSummary(const ApplyTally& tally);

}  // namespace korvo
