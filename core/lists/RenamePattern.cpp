#include "lists/RenamePattern.h"

#include "validation/Validator.h"

namespace korvo {

namespace {

// The widest counter: more digits than a name may hold are no counter.
constexpr int kMaxCounterWidth = 8;

}  // namespace

RenamePattern ParseRenamePattern(const std::string& text, RenamePatternError& error)
{
    RenamePattern pattern;
    error = RenamePatternError::None;
    if (text.empty()) {
        error = RenamePatternError::Empty;
        return pattern;
    }
    std::string* out = &pattern.before;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            *out += c;  // "{{" or "}}"
            ++i;
            continue;
        }
        if (c == '}') {
            error = RenamePatternError::MalformedCounter;
            return pattern;
        }
        if (c != '{') {
            *out += c;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string::npos) {
            error = RenamePatternError::MalformedCounter;
            return pattern;
        }
        const std::string digits = text.substr(i + 1, close - i - 1);
        if (digits.empty() || digits.size() > static_cast<std::size_t>(kMaxCounterWidth) ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            error = RenamePatternError::MalformedCounter;
            return pattern;
        }
        if (pattern.hasCounter) {
            error = RenamePatternError::TwoCounters;
            return pattern;
        }
        pattern.hasCounter = true;
        pattern.start = std::stoll(digits);
        pattern.width = static_cast<int>(digits.size());
        out = &pattern.after;
        i = close;
    }
    return pattern;
}

std::string RenamedName(const RenamePattern& pattern, long long step, int index)
{
    if (!pattern.hasCounter) {
        return pattern.before;
    }
    std::string number = std::to_string(pattern.start + step * index);
    if (number.size() < static_cast<std::size_t>(pattern.width)) {
        number.insert(0, static_cast<std::size_t>(pattern.width) - number.size(), '0');
    }
    return pattern.before + number + pattern.after;
}

RenameOutcome RenameRows(const std::string& text, long long step, int rowCount)
{
    RenameOutcome outcome;
    const RenamePattern pattern = ParseRenamePattern(text, outcome.error);
    if (!outcome.Ok()) {
        return outcome;
    }
    const Validator rule;
    for (int index = 0; index < rowCount; ++index) {
        if (pattern.hasCounter && pattern.start + step * index < 0) {
            outcome.error = RenamePatternError::BelowZero;
            outcome.refusedIndex = index;
            return outcome;
        }
        std::string name = RenamedName(pattern, step, index);
        if (rule.CheckName(name) != kJudgeValid) {
            outcome.error = RenamePatternError::NameRule;
            outcome.refusedIndex = index;
            outcome.refusedName = std::move(name);
            return outcome;
        }
        outcome.names.push_back(std::move(name));
    }
    return outcome;
}

}  // namespace korvo
