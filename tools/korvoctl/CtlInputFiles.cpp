#include "tools/korvoctl/CtlInputFiles.h"

#include <fstream>
#include <sstream>

#include "files/CsvText.h"
#include "platform/FilePath.h"

namespace korvo::ctl {

bool ReadFile(const std::string& path, std::string& content, std::string& error)
{
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return true;
}


bool ReadInputLines(const char* command, const std::string& path, std::vector<std::string>& lines, std::ostream& err)
{
    std::string content;
    std::string error;
    if (!ReadFile(path, content, error)) {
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
    std::ofstream outFile(platform::PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    outFile << content;
    outFile.close();
    if (!outFile) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace korvo::ctl
