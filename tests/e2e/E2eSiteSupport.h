// What the window tests of the Site menu share: their settings file, the
// window opened on them, korvoctl run to its end, a column of a list and a
// picture of a dialog.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/E2eWindow.h"
#include "ui/qt/mainwindow/MainWindow.h"

#ifndef KORVO_CTL_FROM_TEST
#error "KORVO_CTL_FROM_TEST names the command-line companion"
#endif

namespace korvotest {

// English, the network on, short answer times; tableSetWait is the pause
// between table writes (milliseconds).
inline QByteArray SiteTestSettings(int tableSetWait = 0)
{
    return "[Language]\r\nLanguage=en\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n[NetworkInq]\r\nResponsTime=1500\r\n"
           "[CameraTableInq]\r\nResponsTime=3000\r\nWaitTime=0\r\n"
           "[CameraTableSet]\r\nResponsTime=3000\r\nWaitTime=" +
           QByteArray::number(tableSetWait) + "\r\n";
}

// The window opened with settings, once its Camera page shows cameraStatus
// ("Camera:<count>").
inline void OpenWindow(std::unique_ptr<E2eWindow>& window, const QByteArray& settings, const QString& cameraStatus)
{
    window = std::make_unique<E2eWindow>(settings);
    QVERIFY(window->Ready());
    QTRY_COMPARE_WITH_TIMEOUT((**window).StatusText(0), cameraStatus, 15000);
}

// korvoctl run to its end (RunProgram: not QProcess, which would leave
// ThreadSanitizer blind to this process from then on).
inline int RunKorvoctl(const std::vector<std::string>& args, std::string* out = nullptr)
{
    std::string output;
    const int status = RunProgram(BuiltProgram(KORVO_CTL_FROM_TEST), args, &output, std::chrono::seconds(60));
    if (out != nullptr) {
        *out = output;
    }
    return status;
}

inline int RunKorvoctl(const QStringList& arguments, QByteArray* out = nullptr)
{
    std::vector<std::string> args;
    for (const QString& argument : arguments) {
        args.push_back(argument.toStdString());
    }
    std::string output;
    const int status = RunKorvoctl(args, &output);
    if (out != nullptr) {
        *out = QByteArray::fromStdString(output);
    }
    return status;
}

// The texts of one column, top to bottom.
inline QStringList TreeColumn(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        texts << list.topLevelItem(row)->text(column);
    }
    return texts;
}

// The widget at least as large as it wishes, saved as a picture.
inline void SavePicture(QWidget& widget, const QString& path)
{
    widget.resize(widget.sizeHint().expandedTo(widget.size()));
    QVERIFY2(widget.grab().save(path), qPrintable(path));
}

}  // namespace korvotest
