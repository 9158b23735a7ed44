// What each system's AppFolders source gives the code shared by both
// (AppFolders.cpp): making a folder of the program's own with its parents.
#pragma once

#include <string>

namespace platform {

// The folder and its missing parents made (POSIX: mode 0700 for the levels
// it makes; Windows: the rights they inherit). True when it is a folder.
bool MakeOwnFolders(const std::string& folder);

}  // namespace platform
