// Paths inside the program are UTF-8 text with '/' between the names (on
// Windows also "C:/..." and "//server/share/..."). These turn such a text
// into the path the system's file functions take, and back.
//
// Linux: the bytes as they are, both ways.
// Windows: UTF-8 to UTF-16 and back, '/' as '\' in the system's path and '\'
// as '/' in the text. A narrow std::string given to std::fstream, fopen or
// std::filesystem::path directly would be read in the ANSI code page there,
// so every file the core opens, creates, examines or removes by a text path
// goes through PathFromUtf8.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Never throws; bytes that are not UTF-8 become U+FFFD on Windows.
std::filesystem::path PathFromUtf8(const std::string& utf8);

// Never throws; on Windows an unpaired surrogate becomes U+FFFD.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace platform
