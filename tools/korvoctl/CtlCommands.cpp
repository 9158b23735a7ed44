#include "tools/korvoctl/CtlCommands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>

#include "files/DiagLog.h"
#include "files/LogFile.h"
#include "files/LogFolderCap.h"
#include "platform/fs/AppFolders.h"
#include "platform/fs/FilePath.h"
#include "platform/process/ProcessExit.h"
#include "platform/fs/Profile.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/process/Terminal.h"
#include "protocol/UdpClient.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlHelp.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlSteps.h"
#include "tools/korvoctl/CtlSubcommands.h"

#ifndef KORVO_VERSION_TEXT
// Used when the build defines no version; "--version" then prints "korvoctl unknown".
#define KORVO_VERSION_TEXT "unknown"
#endif

namespace korvo::ctl {

namespace {

// The log folder: the tool's own for "--log", else the one given, created
// with its parents when missing. False, with the reason, when it is no
// folder this program can write into.
bool PrepareLogFolder(const std::string& given, std::string& folder, std::string& error)
{
    folder = given.empty() ? platform::ProgramAppFolders().LogFolder() : given;
    if (folder.empty()) {
        error = "no log folder";
        return false;
    }
    // The overloads taking an error_code are used so that a file system failure becomes a message
    // instead of an exception.
    std::error_code ec;
    const std::filesystem::path dir = platform::PathFromUtf8(folder);
    if (!std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = folder + ": cannot be created (" + ec.message() + ")";
            return false;
        }
    } else if (!std::filesystem::is_directory(dir, ec)) {
        error = folder + ": is not a folder";
        return false;
    }
    // A file is made and removed, so a folder without the right to write in
    // it fails here and not silently later.
    // The file is created exclusively under a new name, so a link planted
    // in a shared folder (/tmp) is never written through.
    std::string why;
    // CanCreateBeside is given the path of a file inside the folder, as it is the folder around
    // that path that is tested.
    if (!platform::CanCreateBeside((dir / "korvoctl-write-check").string(), why)) {
        error = folder + ": no file can be written there";
        return false;
    }
    // The folder is handed on with a separator at its end: "logs" becomes "logs/", while "logs/"
    // stays as it is. back() is valid because an empty folder was turned away above.
    if (folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    return true;
}

bool IsCommandName(const std::string& word)
{
    return word == "discover" || word == "apply" || word == "table" || word == "diff" || word == "site" ||
           word == "undo" ||
           word == "commission" || word == "help";
}

// The command line read and the command run: how it ended.
CommandOutcome RunCommandLine(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err)
{
    CProgress progress(err, platform::TerminalTakesEscapes(platform::StandardStream::Error) && &err == &std::cerr);
    Io io{out, err, progress};
    std::vector<std::string> args;
    std::optional<std::string> logDir;
    // A --site-file before the command word, given to the command.
    std::vector<std::string> siteFile;
    for (std::size_t i = 0; i < argsIn.size(); ++i) {
        const std::string& a = argsIn[i];
        if (a == "--log") {
            // "--log DIR" was once taken as well; a word that is no command
            // is refused rather than guessed.
            if (args.empty() && i + 1 < argsIn.size() && !IsCommandName(argsIn[i + 1]) &&
                argsIn[i + 1].rfind("-", 0) != 0) {
                err << "korvoctl: --log takes its folder as --log=" << argsIn[i + 1] << " (\"" << argsIn[i + 1]
                    << "\" is no command)\n";
                return CommandOutcome::BadInput;
            }
            logDir = std::string();
        } else if (a.rfind("--log=", 0) == 0) {
            logDir = a.substr(6);
            if (logDir->empty()) {
                err << "korvoctl: --log= needs a folder\n";
                return CommandOutcome::BadInput;
            }
        } else if (args.empty() && a == "--site-file" && i + 1 < argsIn.size()) {
            siteFile = {a, argsIn[++i]};
        } else if (args.empty() && a.rfind("--site-file=", 0) == 0) {
            siteFile = {a};
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) {
        err << OverviewText();
        return CommandOutcome::BadInput;
    }
    if (args[0] == "--version") {
        out << "korvoctl " << KORVO_VERSION_TEXT << "\n";
        return CommandOutcome::Done;
    }
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        out << OverviewText();
        return CommandOutcome::Done;
    }
    if (args[0] == "help") {
        if (args.size() > 2 || !HasCommandHelp(args[1])) {
            err << "korvoctl help: no command \"" << args[1] << "\"\n" << OverviewText();
            return CommandOutcome::BadInput;
        }
        out << HelpText(args[1]);
        return CommandOutcome::Done;
    }
    std::string command = args[0];
    std::size_t from = 1;
    if (command == "table") {
        if (args.size() >= 2 && (args[1] == "read" || args[1] == "write")) {
            command = "table " + args[1];
        } else if (!(args.size() >= 2 && (args[1] == "--help" || args[1] == "-h"))) {
            err << "korvoctl table: read or write?\n" << HelpText("table");
            return CommandOutcome::BadInput;
        }
    }
    if (command == "site") {
        if (args.size() >= 2 && (args[1] == "new" || args[1] == "show")) {
            command = "site " + args[1];
            from = 2;
        } else if (!(args.size() >= 2 && (args[1] == "--help" || args[1] == "-h"))) {
            err << "korvoctl site: new or show?\n" << HelpText("site");
            return CommandOutcome::BadInput;
        }
    }
    if (std::find(args.begin() + 1, args.end(), "--help") != args.end() ||
        std::find(args.begin() + 1, args.end(), "-h") != args.end()) {
        out << HelpText(args[0]);
        return CommandOutcome::Done;
    }
    args.insert(args.end(), siteFile.begin(), siteFile.end());
    OptionNames known;
    CommandOutcome (*run)(const Options&, Io&) = nullptr;
    if (command == "discover") {
        known = {{"--timeout", "--format", "--out", "--interface"}, {"--wide"}};
        run = RunDiscover;
    } else if (command == "diff") {
        known = {{"--timeout", "--interface", "--site-file"}, {}};
        run = RunDiff;
    } else if (command == "apply") {
        known = {{"--timeout", "--answer-timeout", "--report", "--interface", "--site-file"},
                 {"--dry-run", "--skip-bad-rows", "--wide"}};
        run = RunApply;
    } else if (command == "table read") {
        known = {{"--timeout", "--out", "--interface"}, {}};
        run = RunTableRead;
    } else if (command == "table write") {
        known = {{"--timeout", "--pause", "--answer-timeout", "--interface", "--site-file"}, {"--dry-run"}};
        run = RunTableWrite;
    } else if (command == "replace") {
        known = {{"--timeout", "--answer-timeout", "--site", "--report", "--interface", "--site-file"}, {"--dry-run"}};
        run = RunReplace;
    } else if (command == "undo") {
        known = {{"--timeout", "--answer-timeout", "--pause", "--interface", "--site-file"}, {"--dry-run", "--force"}};
        run = RunUndo;
    } else if (command == "commission") {
        known = {{"--timeout", "--answer-timeout", "--pause", "--report", "--interface", "--site-file"},
                 {"--dry-run", "--serial"}};
        run = RunCommission;
    } else if (command == "report") {
        known = {{"--timeout", "--out", "--interface", "--site-file", "--language"}, {}};
        run = RunReport;
    } else if (command == "check") {
        known = {{"--timeout", "--format", "--site", "--interface", "--site-file", "--pause", "--answer-timeout"},
                 {"--grouped", "--fix-stale", "--dry-run"}};
        run = RunCheck;
    } else if (command == "site new") {
        known = {{"--name", "--customer", "--address", "--company", "--technician"}, {}};
        run = RunSiteNew;
    } else if (command == "site show") {
        known = {{"--format"}, {}};
        run = RunSiteShow;
    } else {
        err << "korvoctl: unknown command \"" << command << "\"\n" << OverviewText();
        return CommandOutcome::BadInput;
    }
    Options options;
    std::string error;
    if (!ParseOptions(args, from, known, options, error)) {
        err << "korvoctl " << command << ": " << error << "\n";
        return CommandOutcome::BadInput;
    }
    if (logDir) {
        std::string folder;
        if (!PrepareLogFolder(*logDir, folder, error)) {
            err << "korvoctl: --log: " << error << "; nothing was sent\n";
            return CommandOutcome::BadInput;
        }
        auto log = std::make_unique<LogFile>(folder);
        // The same limit as the window tool's, from the same settings file.
        const std::string settings = platform::ProgramAppFolders().settingsPath;
        log->SetMaxTotalBytes(LogFolderMaxBytes(
            settings.empty() ? kDefaultLogFolderMaxMB
                             : platform::GetProfileInt(settings, "Log", "MaxTotalMB", kDefaultLogFolderMaxMB)));
        CRLog::AddListener(std::move(log));
    }
    return run(options, io);
}

}  // namespace

int RunKorvoctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return ExitCodeFor(RunCommandLine(args, out, err));
}

// The case labels are qualified because they are the socket layer's codes, not this tool's exit
// codes. A code outside the list still gives a full message: 9 yields "unknown failure (code 9)".
std::string SocketFailureMessage(int socketExitCode)
{
    const char* what = "unknown failure";
    switch (socketExitCode) {
    case korvo::kExitCreateSocket:
        what = "it could not be created";
        break;
    case korvo::kExitSocketOption:
        what = "an option (broadcast, buffer size, receive timeout or network card) was refused";
        break;
    case korvo::kExitTimeToLive:
        what = "the time-to-live was refused, or no receive buffer could be had";
        break;
    case korvo::kExitBindOrReceive:
        what = "it could not be bound to its port, or receiving failed";
        break;
    case korvo::kExitCloseSocket:
        what = "it could not be closed";
        break;
    default:
        break;
    }
    return "korvoctl: the network socket failed: " + std::string(what) + " (code " + std::to_string(socketExitCode) +
           ")";
}

void RouteSocketFailures(std::ostream& err, std::function<void(int)> end)
{
    platform::SetExitHandler([&err, end = std::move(end)](int code) {
        err << SocketFailureMessage(code) << "\n" << std::flush;
        end(ExitCodeFor(CommandOutcome::Network));
    });
}

}  // namespace korvo::ctl
