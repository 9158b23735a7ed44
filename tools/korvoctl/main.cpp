// korvoctl: the setup tool's command-line companion.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/process/ProcessExit.h"
#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlCommands.h"

int main(int argc, char** argv)
{
    // Ctrl+C, SIGTERM and SIGHUP end the current wait; the command then
    // writes what it has and exits with 128 + the signal (130 for Ctrl+C).
    platform::CatchInterrupt();
    // A socket failure ends korvoctl with its own code for the network (3)
    // and says why, from whichever thread met it.
    korvo::ctl::RouteSocketFailures(std::cerr, [](int code) {
        platform::RestoreConsoleOutput();
        platform::EndProcessNow(code);
    });
    // List and table files go to standard output and come from standard
    // input with their CR LF as they are; a Windows console shows the UTF-8
    // text and, where it can, redraws the countdown in place.
    platform::UseBinaryStandardStreams();
    platform::PrepareConsoleOutput();
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    const int code = korvo::ctl::RunKorvoctl(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
