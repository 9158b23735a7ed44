/*
 * Picks the folder a file dialog starts in. FileDialogFolderSourcesFor examines the disk and
 * records what it finds, while ChooseFileDialogFolder decides from that record alone, so the order
 * of preference can be exercised without real folders.
 */
#include "platform/FileDialogFolder.h"

#include "platform/AppFolders.h"

#include "platform/FileAccess.h"

namespace platform {
std::string ChooseFileDialogFolder(const FileDialogFolderSources& sources)
{
    if (!sources.programFolder.empty() && sources.programFolderWritable)
        return WithSlash(sources.programFolder);
    if (!sources.documentsFolder.empty() && sources.documentsFolderExists)
        return WithSlash(sources.documentsFolder);
    // The last resort is not examined: no flag tells whether the home folder exists.
    return WithSlash(sources.homeFolder);
}

bool FolderExists(const std::string& folder)
{
    PathStatus status;
    // StatPath also succeeds for plain files, hence the extra test of status.folder.
    return !folder.empty() && StatPath(folder, status) && status.folder;
}

FileDialogFolderSources FileDialogFolderSourcesFor(const std::string& programFolder,
                                                   const std::string& documentsFolder,
                                                   const std::string& homeFolder)
{
    FileDialogFolderSources sources;
    sources.programFolder = programFolder;
    sources.programFolderWritable = FolderWritableForProgram(programFolder);
    sources.documentsFolder = documentsFolder;
    sources.documentsFolderExists = FolderExists(documentsFolder);
    sources.homeFolder = homeFolder;
    return sources;
}

}  // namespace platform
