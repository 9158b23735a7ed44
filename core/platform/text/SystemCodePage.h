// Text a program of this system saved in its own 8-bit code page, as UTF-8:
// on Windows the system's ANSI code page (936, GBK, on a Chinese system);
// elsewhere, where programs save UTF-8, the Chinese code page GB18030 that
// files from such systems arrive in. A byte sequence the code page does not
// know becomes U+FFFD, one for each byte.
// Tested in: tests/core/platform/text/test_system_code_page.cpp.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Utf8FromSystemCodePage(std::string_view bytes);

}  // namespace platform
