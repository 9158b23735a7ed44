// Simulation ([DebugUdp] DebugUdpFlg=1): what the window says of it (the
// title and a status bar pane name the simulated devices) and the Network
// menu's switch, which writes the setting for the next start, as the
// Language menu does.
#include "ui/qt/mainwindow/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "files/DiagLog.h"
#include "protocol/UdpClient.h"
#include "texts/StringTable.h"
#include "ui/qt/app/Application.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";
constexpr const char* kSimulationSection = "DebugUdp";
constexpr const char* kSimulationKey = "DebugUdpFlg";

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

}  // namespace

bool MainWindow::Simulated() const
{
    return m_udp->SimulationFlag() == 1;
}

bool MainWindow::SimulationAtNextStart() const
{
    return Application::Instance().GetProfileInt(kSimulationSection, kSimulationKey, 0) == 1;
}

QString MainWindow::SimulationTitleSuffix() const
{
    return Simulated() ? QStringLiteral(" - ") + Text(TextId::SimulatedDevices) : QString();
}

void MainWindow::MakeSimulationPane()
{
    m_simulationPane = new QLabel(Text(TextId::SimulatedDevices), m_statusBar);
    SetControlName(m_simulationPane, ControlId::SimulationPane);
    m_simulationPane->setAlignment(Qt::AlignCenter);
    m_simulationPane->setFrameShape(QFrame::Panel);
    m_simulationPane->setFrameShadow(QFrame::Sunken);
    m_simulationPane->setFixedWidth(m_simulationPane->fontMetrics().horizontalAdvance(m_simulationPane->text()) + 16);
    m_statusBar->addPermanentWidget(m_simulationPane);
    m_simulationPane->setVisible(false);
}

void MainWindow::ShowSimulation()
{
    if (m_simulationPane != nullptr) {
        m_simulationPane->setVisible(Simulated());
    }
    SetTitle();
    LayoutWindow();
}

int MainWindow::SimulationPaneWidth() const
{
    return m_simulationPane != nullptr && !m_simulationPane->isHidden() ? m_simulationPane->width() : 0;
}

void MainWindow::AddSimulationItem()
{
    m_networkMenu->addSeparator();
    QAction* item = m_networkMenu->addAction(Text(TextId::SimulationMenuItem));
    item->setObjectName(ControlName(ControlId::SimulationItem));
    item->setCheckable(true);
    // The setting the next start takes; the title says what this run does.
    item->setChecked(SimulationAtNextStart());
    connect(item, &QAction::triggered, this, [this, item](bool on) {
        if (!ChooseSimulation(on)) {
            item->setChecked(!on);  // the check mark shows the setting as it is
        }
    });
}

bool MainWindow::ChooseSimulation(bool on)
{
    Application& app = Application::Instance();
    if (!app.WriteProfileString(kSimulationSection, kSimulationKey, on ? "1" : "0")) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Simulation setting could not be written: %s",
                        app.SettingsPath().c_str());
        const QString text =
            Text(TextId::SimulationNotSaved).replace(QStringLiteral("%s"), platform::QStringFromPath(app.SettingsPath()));
        platform::Dialogs().MessageBox(this, text, platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Exclamation);
        return false;
    }
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSuccess), "Simulation setting for the next start: DebugUdpFlg=%s",
                    on ? "1" : "0");
    platform::Dialogs().MessageBox(this, Text(on ? TextId::SimulationOnNextStart : TextId::SimulationOffNextStart),
                                   Text(TextId::InformationCaption), platform::MsgBoxButtons::Ok,
                                   platform::MsgBoxIcon::Information);
    return true;
}

}  // namespace korvo
