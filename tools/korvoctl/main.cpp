// korvoctl: the setup tool's command-line companion.
#include <iostream>
#include <string>
#include <vector>

#include "platform/Terminal.h"
#include "tools/korvoctl/CtlCommands.h"

int main(int argc, char** argv)
{
    // Ctrl+C ends the current wait; the command then writes what it has and
    // exits with 130.
    platform::CatchInterrupt();
    // List and table files go to standard output and come from standard
    // input with their CR LF as they are.
    platform::UseBinaryStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = korvo::ctl::RunKorvoctl(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
