// The program folder answers both systems share: a temporary folder holding
// a file named "file" is writable with or without its last '/', and a
// missing, a file, a relative or an empty path is not.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/AppFolders.h"

namespace korvotest {

inline void ExpectWritableFolderAnswers(const std::string& folder)
{
    EXPECT_TRUE(platform::FolderWritableForProgram(folder));
    EXPECT_TRUE(platform::FolderWritableForProgram(folder.substr(0, folder.size() - 1)));
    EXPECT_FALSE(platform::FolderWritableForProgram(folder + "missing/"));
    EXPECT_FALSE(platform::FolderWritableForProgram(folder + "file"));
    EXPECT_FALSE(platform::FolderWritableForProgram("relative/"));
    EXPECT_FALSE(platform::FolderWritableForProgram(""));
}

}  // namespace korvotest
