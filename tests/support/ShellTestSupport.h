// Helpers for the application shell's tests.
#pragma once

#include "tests/support/PrivateNetwork.h"
#include "tests/support/WindowTestMain.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace korvotest {


inline bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(content) == content.size();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The connection log files of a program folder, oldest name first.
inline QStringList ConnectionLogs(const QString& programFolder)
{
    QDir dir(programFolder + QStringLiteral("/log"));
    QStringList names = dir.entryList({QStringLiteral("connectlog_*.log")}, QDir::Files, QDir::Name);
    for (QString& name : names) {
        name = dir.filePath(name);
    }
    return names;
}

}  // namespace korvotest
