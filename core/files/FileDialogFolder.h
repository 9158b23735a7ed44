// The folder where the file dialogs of File > Import and File > Export
// start. The program's folder where the program keeps its files there (a
// build or a copied program folder); otherwise (an installed program,
// /usr/bin) the user's documents folder, or the home folder when there is no
// documents folder. The program folder counts by the same rule that keeps
// the settings file beside the executable (ProgramKeepsFilesIn): on Linux a
// folder the program may write; on Windows a portable copy (its marker file
// beside it) in a writable folder, so an installed program run once as
// administrator still starts in Documents.
// Tested in: tests/core/files/test_file_dialog_folder.cpp and, on every
// page of the window, tests/ui/mainwindow/test_file_folders.cpp.
#pragma once

#include <string>

namespace korvo {

// What the choice depends on; every text as found (empty = unknown).
struct FileDialogFolderSources {
    std::string programFolder;
    bool programFolderWritable = false;
    std::string documentsFolder;
    bool documentsFolderExists = false;
    std::string homeFolder;
};

// The chosen folder, ending with '/'; empty when none is known. Touches
// nothing.
std::string ChooseFileDialogFolder(const FileDialogFolderSources& sources);

// True when the path names an existing folder.
bool FolderExists(const std::string& folder);

// The sources for this process: the program folder by ProgramKeepsFilesIn,
// the documents folder's existence on disk.
FileDialogFolderSources FileDialogFolderSourcesFor(const std::string& programFolder,
                                                   const std::string& documentsFolder,
                                                   const std::string& homeFolder);

}  // namespace korvo
