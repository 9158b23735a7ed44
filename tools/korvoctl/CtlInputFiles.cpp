#include "tools/korvoctl/CtlInputFiles.h"

#include <iostream>
#include <string>

#include "files/CsvText.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/fs/FilePath.h"

namespace korvo::ctl {

bool ReadFile(const std::string& path, std::string& content, std::string& error)
{
    switch (platform::ReadFileContent(path, kInputFileMaxBytes, content)) {
    case platform::ReadFileResult::Ok:
        return true;
    case platform::ReadFileResult::TooLarge:
        error = path + ": larger than " + std::to_string(kInputFileMaxBytes / (1024 * 1024)) +
                " MB, which no list, plan or table file is; nothing was read";
        return false;
    case platform::ReadFileResult::CannotOpen:
    case platform::ReadFileResult::ReadError:
        break;
    }
    error = path + ": cannot be read";
    return false;
}


namespace {

// Not owned: a stream set here must outlive each read of "-".
std::istream* g_standardInput = nullptr;

// Standard input to its end; false when it sends more than the limit (not
// read on) or fails.
bool ReadStandardInput(std::string& content, std::string& error)
{
    std::istream& in = g_standardInput != nullptr ? *g_standardInput : std::cin;
    content.clear();
    char buffer[64 * 1024];
    // The last block is usually short: read() then fails, but gcount() still tells how many bytes
    // came. With 100000 bytes the rounds give 65536 and 34464, and the next read on the failed
    // stream gives 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so content passes the limit by at most one buffer before the
        // input is refused.
        if (content.size() > kInputFileMaxBytes) {
            error = "standard input: more than " + std::to_string(kInputFileMaxBytes / (1024 * 1024)) +
                    " MB, which no list, plan or table file is; nothing was read";
            return false;
        }
    }
    // A normal end sets eofbit and failbit too, so only badbit tells a read error from the end of
    // the input.
    if (in.bad()) {
        error = "standard input: cannot be read";
        return false;
    }
    return true;
}

}  // namespace

void SetStandardInputForTesting(std::istream* in)
{
    g_standardInput = in;
}

bool DecodeUtf16Input(std::string& content, std::string& error)
{
    const bool littleEndian = content.rfind("\xFF\xFE", 0) == 0;
    const bool bigEndian = content.rfind("\xFE\xFF", 0) == 0;
    if (!littleEndian && !bigEndian)
        return true;
    // The mark itself takes two bytes, so an even size means that i + 1 in the loop below stays
    // inside the content.
    if (content.size() % 2 != 0) {
        error = "a UTF-16 file with an odd number of bytes (cut short?)";
        return false;
    }
    std::string text;
    text.reserve(content.size() / 2);
    std::size_t line = 1;
    for (std::size_t i = 2; i < content.size(); i += 2) {
        // The mark decides which byte of a pair comes first: "A" is 41 00 in little endian and 00
        // 41 in big endian, and both give low 0x41 and high 0.
        const auto low = static_cast<unsigned char>(content[littleEndian ? i : i + 1]);
        const auto high = static_cast<unsigned char>(content[littleEndian ? i + 1 : i]);
        if (high != 0) {
            error = "line " + std::to_string(line) +
                    " holds a character no device name or address can hold; save the file as UTF-8 or ANSI, "
                    "or write it with discover --out";
            return false;
        }
        if (low == '\n')
            ++line;
        text += static_cast<char>(low);
    }
    content = std::move(text);
    return true;
}

bool ReadInputLines(const char* command, const std::string& path, std::vector<std::string>& lines, std::ostream& err)
{
    std::string content;
    std::string error;
    if (path == "-" ? !ReadStandardInput(content, error) : !ReadFile(path, content, error)) {
        err << "korvoctl " << command << ": " << error << "\n";
        return false;
    }
    // Decoding must come before the split, as the zero byte of each UTF-16 pair would otherwise
    // stay in the lines.
    if (!DecodeUtf16Input(content, error)) {
        err << "korvoctl " << command << ": " << (path == "-" ? std::string("standard input") : path) << ": "
            << error << "\n";
        return false;
    }
    // Spreadsheet programs start a UTF-8 file with a byte-order mark.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) {
        content.erase(0, 3);
    }
    lines = csv::StripLineEnds(csv::SplitLines(content));
    return true;
}

bool WriteFile(const std::string& path, const std::string& content, std::string& error)
{
    // Written beside and renamed over: a failure (a full disk, SIGKILL, a
    // lost network folder) leaves the previous file as it was.
    std::string why;
    if (!platform::ReplaceFileContent(path, content, why)) {
        error = path + ": cannot be written: " + why;
        return false;
    }
    return true;
}

}  // namespace korvo::ctl
