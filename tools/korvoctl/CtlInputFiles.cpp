#include "tools/korvoctl/CtlInputFiles.h"

#include <iostream>
#include <string>

#include "files/CsvText.h"
#include "platform/ReplaceFile.h"
#include "platform/FilePath.h"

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

std::istream* g_standardInput = nullptr;

// Standard input to its end; false when it sends more than the limit (not
// read on) or fails.
bool ReadStandardInput(std::string& content, std::string& error)
{
    std::istream& in = g_standardInput != nullptr ? *g_standardInput : std::cin;
    content.clear();
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > kInputFileMaxBytes) {
            error = "standard input: more than " + std::to_string(kInputFileMaxBytes / (1024 * 1024)) +
                    " MB, which no list, plan or table file is; nothing was read";
            return false;
        }
    }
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

bool ReadInputLines(const char* command, const std::string& path, std::vector<std::string>& lines, std::ostream& err)
{
    std::string content;
    std::string error;
    if (path == "-" ? !ReadStandardInput(content, error) : !ReadFile(path, content, error)) {
        err << "korvoctl " << command << ": " << error << "\n";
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
