// korvoctl: the setup tool's command-line companion.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Terminal.h"
#include "tools/korvoctl/CtlCommands.h"

int main(int argc, char** argv)
{
    // Ctrl+C, SIGTERM and SIGHUP end the current wait; the command then
    // writes what it has and exits with 128 + the signal (130 for Ctrl+C).
    platform::CatchInterrupt();
    // A socket failure ends korvoctl with its own code for the network (3)
    // and says why, from whichever thread met it.
    korvo::ctl::RouteSocketFailures(std::cerr, [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    });
    // List and table files go to standard output and come from standard
    // input with their CR LF as they are.
    platform::UseBinaryStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = korvo::ctl::RunKorvoctl(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
