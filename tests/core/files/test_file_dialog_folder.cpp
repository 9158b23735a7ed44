// Where the Import and Export file dialogs start: the program's folder when
// the program may write there, else the documents folder, else home.
#include "files/FileDialogFolder.h"
#include "platform/fs/FilePath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>


#include <string>

using korvo::FileDialogFolderSources;

namespace {

struct FolderCase {
    const char* name;
    FileDialogFolderSources sources;
    const char* expected;
};

FileDialogFolderSources Sources(const char* program, bool writable, const char* documents, bool documentsExist,
                                const char* home)
{
    FileDialogFolderSources s;
    s.programFolder = program;
    s.programFolderWritable = writable;
    s.documentsFolder = documents;
    s.documentsFolderExists = documentsExist;
    s.homeFolder = home;
    return s;
}

class ChooseFileDialogFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseFileDialogFolderTest, ChoosesTheFolder)
{
    const FolderCase& c = GetParam();
    EXPECT_EQ(korvo::ChooseFileDialogFolder(c.sources), c.expected);
}

const FolderCase kCases[] = {
    {"WritableProgramFolder", Sources("/opt/k/bin/", true, "/home/u/Documents", true, "/home/u"), "/opt/k/bin/"},
    {"InstalledProgramTakesDocuments", Sources("/usr/bin/", false, "/home/u/Documents", true, "/home/u"),
     "/home/u/Documents/"},
    {"DocumentsMissingTakesHome", Sources("/usr/bin/", false, "/home/u/Documents", false, "/home/u"), "/home/u/"},
    {"DocumentsUnknownTakesHome", Sources("/usr/bin/", false, "", false, "/home/u/"), "/home/u/"},
    {"UnknownProgramFolderTakesDocuments", Sources("", true, "/home/u/Docs/", true, "/home/u"), "/home/u/Docs/"},
    {"NothingKnown", Sources("/usr/bin/", false, "", false, ""), ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChooseFileDialogFolderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The sources come from the disk: the settings file's writability test for
// the program folder, a stat for the documents folder.
TEST(FileDialogFolderSourcesTest, ReadFromTheDisk)
{
    korvotest::TempFolder temp;
    const std::string documents = temp.Path() + "Documents";

    FileDialogFolderSources s = korvo::FileDialogFolderSourcesFor(temp.Path(), documents, "/home/u");
#ifdef _WIN32
    // A writable folder without the portable marker is an installed
    // program's (run as administrator): the dialogs start elsewhere.
    EXPECT_FALSE(s.programFolderWritable);
    korvotest::WriteBytes(temp.Path() + "portable", "");
    s = korvo::FileDialogFolderSourcesFor(temp.Path(), documents, "/home/u");
#endif
    EXPECT_TRUE(s.programFolderWritable);
    EXPECT_FALSE(s.documentsFolderExists);
    EXPECT_EQ(korvo::ChooseFileDialogFolder(s), temp.Path());

    ASSERT_TRUE(std::filesystem::create_directory(platform::PathFromUtf8(documents)));
    s = korvo::FileDialogFolderSourcesFor("/usr/bin/", documents, "/home/u");
    EXPECT_FALSE(s.programFolderWritable);  // also for root
    EXPECT_TRUE(s.documentsFolderExists);
    EXPECT_EQ(korvo::ChooseFileDialogFolder(s), documents + "/");
}

}  // namespace
