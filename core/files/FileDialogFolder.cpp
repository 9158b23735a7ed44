#include "files/FileDialogFolder.h"

#include "platform/fs/AppFolders.h"
#include "platform/fs/FileAccess.h"

namespace korvo {

std::string ChooseFileDialogFolder(const FileDialogFolderSources& sources)
{
    if (!sources.programFolder.empty() && sources.programFolderWritable)
        return platform::WithSlash(sources.programFolder);
    if (!sources.documentsFolder.empty() && sources.documentsFolderExists)
        return platform::WithSlash(sources.documentsFolder);
    // The last resort is not checked for existence, unlike the documents folder.
    return platform::WithSlash(sources.homeFolder);
}

bool FolderExists(const std::string& folder)
{
    platform::PathStatus status;
    // The order matters: status is read only after StatPath succeeded, and a plain file at the
    // path gives false.
    return !folder.empty() && platform::StatPath(folder, status) && status.folder;
}

FileDialogFolderSources FileDialogFolderSourcesFor(const std::string& programFolder,
                                                   const std::string& documentsFolder,
                                                   const std::string& homeFolder)
{
    FileDialogFolderSources sources;
    sources.programFolder = programFolder;
    sources.programFolderWritable = platform::ProgramKeepsFilesIn(programFolder);
    sources.documentsFolder = documentsFolder;
    // Checked once here; a folder removed later still counts as existing in this struct.
    sources.documentsFolderExists = FolderExists(documentsFolder);
    sources.homeFolder = homeFolder;
    return sources;
}

}  // namespace korvo
