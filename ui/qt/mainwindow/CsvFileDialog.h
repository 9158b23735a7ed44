// The file dialogs of File > Import and File > Export: CSV files first, any
// file on request, ".CSV" added to a name typed without an extension.
#pragma once

#include <QString>

#include "ui/qt/platform/DialogService.h"

namespace korvo {

inline platform::FileDialogRequest CsvFileDialogRequest(const QString& initialPath)
{
    platform::FileDialogRequest request;
    request.initialPath = initialPath;
    request.filters = {QStringLiteral("CSV File (*.CSV)"), QStringLiteral("All File (*.*)")};
    request.defaultSuffix = QStringLiteral("CSV");
    return request;
}

}  // namespace korvo
