// korvoctl: the setup tool's command-line companion.
#include <iostream>
#include <string>
#include <vector>

#include "tools/korvoctl/CtlCommands.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = korvo::ctl::RunKorvoctl(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
