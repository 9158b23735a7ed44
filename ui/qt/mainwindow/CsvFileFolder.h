// The folder File > Import and File > Export start in (see
// files/FileDialogFolder.h): the program's folder when the program may
// write there, else the user's documents folder, else the home folder.
#pragma once

#include <string>

namespace korvo {

// Ends with '/'; empty when no folder is known.
std::string CsvFileFolder();

}  // namespace korvo
