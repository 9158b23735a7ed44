// The folder where the file dialogs of File > Import and File > Export
// start. The program's folder where the program may write there (a build or
// a copied program folder); otherwise (an installed program, /usr/bin) the
// user's documents folder, or the home folder when there is no documents
// folder. The program folder counts as writable by the same test that keeps
// the settings file beside the executable (FolderWritableForProgram).
// The same rule holds on Windows, where an installed program lies in a
// folder the user cannot write (Program Files) and the documents folder is
// the known folder Documents; there the writability test creates a file.
// Tested in: tests/core/files/test_file_dialog_folder.cpp and, on every
// page of the window, tests/ui/test_file_folders.cpp.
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

// The sources for this process: the program folder's writability by
// FolderWritableForProgram, the documents folder's existence on disk.
FileDialogFolderSources FileDialogFolderSourcesFor(const std::string& programFolder,
                                                   const std::string& documentsFolder,
                                                   const std::string& homeFolder);

}  // namespace korvo
