// Texts as they are shown: the one place where device bytes and UTF-8 texts
// become text for the window, the handover report, the terminal and JSON.
//
// Device texts (names, MAC addresses, versions, a device's notes) are bytes
// shown as Latin-1, byte for byte. A text that joins the text table's UTF-8
// with device bytes (a finding's sentence) is built with DeviceBytesAsUtf8,
// so that it is UTF-8 throughout; it is never guessed which bytes are which.
//
// What is shown never acts instead of showing: every C0 and C1 control, DEL,
// the line and paragraph separators (U+2028, U+2029) and the invisible
// format characters that reorder or hide text (U+061C, U+200B-U+200F,
// U+202A-U+202E, U+2066-U+2069, U+FEFF) are written escaped, each output
// in its own way (TextOutput). A UTF-8 text is read strictly: an invalid
// sequence, a surrogate's form (ED A0 80) or an overlong form becomes
// U+FFFD (one for each maximal invalid part, as Unicode advises), so what
// comes out is always valid UTF-8.
// Tested in: tests/core/texts/test_shown_text.cpp.
#pragma once

#include <string>
#include <string_view>

namespace korvo {

enum class TextOutput {
    Screen,    // the window: U+FFFD for each unshown character; line ends stay
    Document,  // the report: U+FFFD for each unshown character, line ends too
    Terminal,  // korvoctl's text: "\x1B" below U+0100, "\u202E" above
    Json,      // the inside of a JSON string: "\u001b", "\u0085", "\u202e"; '"' and '\' escaped
};

// True for a character that acts rather than shows (see above).
bool IsUnshownCharacter(char32_t c);

// Device bytes as UTF-8 (each byte the Latin-1 character), nothing escaped:
// for joining device bytes into a UTF-8 text that is shown later.
std::string DeviceBytesAsUtf8(std::string_view bytes);

// Device bytes (Latin-1) as shown in the output.
std::string ShownDeviceBytes(std::string_view bytes, TextOutput output);

// A UTF-8 text (the text table's, a finding's sentence) as shown in the
// output; bytes that are no valid UTF-8 become U+FFFD.
std::string ShownUtf8(std::string_view text, TextOutput output);

// Bytes with every byte outside printable ASCII, and the backslash and the
// double quote, written as \xNN: a message about a file's bytes (the device
// list's, the site plan's problems) never carries a control byte.
std::string AsciiEscaped(std::string_view bytes);

// A file's problem in one line: `line N[, where]: what[ "text"][ (reason)]
// [, as on line M]`, where and text written with AsciiEscaped; the quoted
// text only when quoteText; reason null for none, otherLine 0 for none.
std::string FileProblemText(int line, const std::string& where, const char* what, const std::string& text,
                            bool quoteText, const char* reason, int otherLine);

}  // namespace korvo
