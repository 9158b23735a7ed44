#include "ui/qt/mainwindow/ParallelTableWait.h"

#include <QLabel>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/WaitLabels.h"

namespace korvo {

namespace {

// How often the writer is stepped while no answer arrives: well below any
// pause, so that no frame goes out later than a few milliseconds after it
// is due (a frame is never sent before: the writer decides).
constexpr int kStepMs = 2;
constexpr int kMargin = 24;

}  // namespace

ParallelTableWait::ParallelTableWait(QWidget* owner, ParallelTableWriter& writer, const QString& message,
                                     std::function<std::string(const TableWriteProgress&)> progressText)
    : HeldOpenDialog(owner),
      m_writer(writer),
      m_progressText(std::move(progressText))
{
    SetControlName(this, ControlId::WaitDialog);
    setModal(true);
    setWindowTitle(QString::fromUtf8(LoadText(TextId::AppTitle)));
    if (owner != nullptr) {
        setFont(owner->window()->font());
    }
    const WaitLabels labels = MakeWaitLabels(this, message);
    m_label = labels.message;
    m_progress = labels.progress;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin / 2);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
}

int ParallelTableWait::exec()
{
    StepWriter();
    if (m_writer.Finished()) {
        return 0;
    }
    m_timer = startTimer(kStepMs, Qt::PreciseTimer);
    return QDialog::exec();
}

void ParallelTableWait::StepWriter()
{
    m_writer.Step();
    if (m_progressText) {
        m_progress->setText(QString::fromUtf8(m_progressText(m_writer.Progress())));
    }
}

void ParallelTableWait::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QDialog::timerEvent(event);
        return;
    }
    StepWriter();
    if (m_writer.Finished()) {
        killTimer(m_timer);
        m_timer = 0;
        done(0);
    }
}

}  // namespace korvo
