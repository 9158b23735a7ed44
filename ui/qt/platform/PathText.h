// File paths between the windows and the core. The core's paths are UTF-8 on
// every system (platform/fs/FilePath.h); a QString path is turned into UTF-8 and
// back, never into the system's 8-bit code page, which on Windows cannot
// hold every name (a folder named in Chinese on an English system) and would
// make the core open another file or none.
#pragma once

#include <QString>
#include <string>

namespace platform {

inline QString QStringFromPath(const std::string& utf8Path)
{
    return QString::fromUtf8(utf8Path.data(), static_cast<qsizetype>(utf8Path.size()));
}

inline std::string PathFromQString(const QString& path)
{
    return path.toUtf8().toStdString();
}

}  // namespace platform
