// UI text tables: every text the program shows, by numeric identifier, in
// English (1033) and Chinese (2052). Both tables hold the same identifiers.
// Texts are UTF-8; the English ones are plain ASCII.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/TextIds.h"

namespace korvo {

enum class UiLanguage { English = 1033, Chinese = 2052 };

// "cn" (exactly, case-sensitive) selects Chinese; any other value English.
UiLanguage LanguageFromSetting(const std::string& value);

// Value written to the Language setting for a language: "en" or "cn".
const char* LanguageSettingValue(UiLanguage language);

// UI language of every later LoadText(id); English until set.
void SetUiLanguage(UiLanguage language);
UiLanguage CurrentUiLanguage();

// Text of a name in the current UI language, or in the given one. The
// reference stays valid for the whole run.
const std::string& LoadText(TextId id);
const std::string& LoadText(TextId id, UiLanguage language);

// The same by number, for numbers that come from data (message tables, read
// results, every number of TextIds()); the empty text for a number without
// text.
const std::string& LoadText(int id);
const std::string& LoadText(int id, UiLanguage language);

// The text of a name in the current UI language with its first "%s"
// replaced by value (a text without "%s" as it is).
std::string LoadTextWith(TextId id, const std::string& value);

// The format with each "%s" in turn replaced by the next value (a value is
// not looked into again); "%s" beyond the values stay as they are.
std::string FilledText(std::string_view format, const std::vector<std::string>& values);

// The text of a name in the current UI language filled as FilledText does.
std::string LoadTextFilled(TextId id, const std::vector<std::string>& values);

// Every identifier of the tables, ascending.
std::span<const int> TextIds();

}  // namespace korvo
