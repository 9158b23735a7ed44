// The wait window of the tables written side by side (Site > Commission
// from plan...): while it is open the main thread steps the writer
// (plan/ParallelTableWriter.h), which sends each controller's next frame
// when it is due; answers reach the writer from the main window as they
// are taken. Under the message, the rows done so far ("37 of 120 done").
// It closes by itself once every table has ended; Enter, Escape and close
// requests leave it open.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

#include "plan/ParallelTableWriter.h"
#include "ui/qt/widgets/HeldOpenDialog.h"

class QLabel;

namespace korvo {

class ParallelTableWait : public HeldOpenDialog {
    Q_OBJECT

public:
    ParallelTableWait(QWidget* owner, ParallelTableWriter& writer, const QString& message,
                      std::function<std::string(const TableWriteProgress&)> progressText);

    // Modal run until the writer has finished.
    int exec() override;
    QLabel* ProgressLabel() const { return m_progress; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void StepWriter();

    ParallelTableWriter& m_writer;
    std::function<std::string(const TableWriteProgress&)> m_progressText;
    QLabel* m_label = nullptr;
    QLabel* m_progress = nullptr;
    int m_timer = 0;
};

}  // namespace korvo
