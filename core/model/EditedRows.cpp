#include "model/EditedRows.h"

#include <algorithm>
#include <initializer_list>

#include "texts/ShownText.h"

namespace korvo {

namespace {

// A text with one or more %d, filled in order.
std::string Filled(TextId id, UiLanguage language, std::initializer_list<int> numbers)
{
    const std::string& pattern = LoadText(id, language);
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The shown text without a leading mark of either language.
std::string WithoutMark(const std::string& shown)
{
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        const std::string& mark = LoadText(TextId::EditedRowMark, language);
        if (shown == mark) {
            return {};
        }
        if (shown.size() > mark.size() && shown.compare(0, mark.size(), mark) == 0 && shown[mark.size()] == ' ') {
            return shown.substr(mark.size() + 1);
        }
    }
    return shown;
}

}  // namespace

RowCells ReportedRows::Reported(int key) const
{
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? RowCells{} : found->second;
}

bool ReportedRows::IsEdited(int key, const RowCells& shown) const
{
    const auto found = m_rows.find(key);
    if (found == m_rows.end()) {
        for (const std::string& cell : shown) {
            if (!cell.empty()) {
                return true;
            }
        }
        return false;
    }
    return found->second != shown;
}

std::string MarkedMessage(const std::string& shown, bool edited, UiLanguage language)
{
    const std::string message = WithoutMark(shown);
    if (!edited) {
        return message;
    }
    const std::string& mark = LoadText(TextId::EditedRowMark, language);
    return message.empty() ? mark : mark + " " + message;
}

std::string MarkedMessage(const std::string& shown, bool edited)
{
    return MarkedMessage(shown, edited, CurrentUiLanguage());
}

std::string FailedRowNote(RowOutcome outcome, const std::string& deviceNote, int responseMs, UiLanguage language)
{
    switch (outcome) {
    case RowOutcome::Written:
        return {};
    case RowOutcome::Refused:
        return deviceNote.empty() ? LoadText(TextId::RowRefusedWithoutNote, language) : DeviceBytesAsUtf8(deviceNote);
    case RowOutcome::NoAnswer:
        return Filled(TextId::RowNoAnswerWithin, language, {(std::max(responseMs, 0) + 999) / 1000});
    case RowOutcome::NotSent:
        return LoadText(TextId::RowNotSentAfterFailure, language);
    }
    return {};
}

std::string FailedRowNote(RowOutcome outcome, const std::string& deviceNote, int responseMs)
{
    return FailedRowNote(outcome, deviceNote, responseMs, CurrentUiLanguage());
}

void ApplyTally::Count(RowOutcome outcome, bool edited)
{
    switch (outcome) {
    case RowOutcome::Written:
        ++written;
        break;
    case RowOutcome::Refused:
        ++refused;
        break;
    case RowOutcome::NoAnswer:
        ++noAnswer;
        break;
    case RowOutcome::NotSent:
        ++notSent;
        break;
    }
    if (edited) {
        ++(outcome == RowOutcome::Written ? editedWritten : editedNotWritten);
    }
}

std::string ApplyOutcomeText(const std::string& designText, const ApplyTally& tally, UiLanguage language)
{
    if (tally.editedNotWritten == 0) {
        return designText;
    }
    const std::string left = Filled(TextId::EditedRowsNotWritten, language, {tally.editedNotWritten});
    return designText.empty() ? left : designText + " " + left;
}

std::string ApplyOutcomeText(const std::string& designText, const ApplyTally& tally)
{
    return ApplyOutcomeText(designText, tally, CurrentUiLanguage());
}

std::string ApplyOutcomeSummary(const ApplyTally& tally, UiLanguage language)
{
    return Filled(TextId::EditedRowsSummary, language, {tally.editedWritten, tally.editedNotWritten}) + "\n" +
           Filled(TextId::ApplyRowsSummary, language, {tally.written, tally.refused, tally.noAnswer, tally.notSent});
}

std::string ApplyOutcomeSummary(const ApplyTally& tally)
{
    return ApplyOutcomeSummary(tally, CurrentUiLanguage());
}

}  // namespace korvo
