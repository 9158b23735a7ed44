#include "ui/qt/mainwindow/MainWindow.h"
#include "ui/qt/widgets/AccessibleName.h"
#include "ui/qt/mainwindow/SiteStation.h"
#include "sitefile/SiteFile.h"

#include "window/WindowFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>

#include <algorithm>
#include <cstdio>

#include "ui/qt/widgets/AboutDialog.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/AppIcon.h"
#include "ui/qt/app/Application.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "files/DiagLog.h"
#include "lists/InquiryCycles.h"
#include "messages/MessageArgs.h"
#include "store/DeviceStore.h"
#include "protocol/TimingDefaults.h"
#include "model/DottedAddress.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/QtMessageTransport.h"
#include "protocol/Simulation.h"
#include "platform/net/NetworkCards.h"
#include "protocol/NetworkCardChoice.h"
#include "protocol/UdpClient.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QDialog(parent), m_receiver(std::make_unique<platform::QtMessageReceiver>(this))
{
    SetControlName(this, ControlId::MainWindow);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_menuBar = new QMenuBar(this);
    m_tab = new QTabBar(this);
    SetControlName(m_tab, ControlId::PageTabs);
    NameForScreenReaders(m_tab, TextId::AccessiblePageTabs);
    m_tab->setExpanding(false);

    // Window creation: the pages in the order Camera, Controller, Camera
    // Table (the Camera page selects the UI language), then the status bar.
    m_cameraPage = new CameraListPage(Target(), this);
    m_controllerPage = new ControllerListPage(Target(), this);
    m_tablePage = new CameraTablePage(Target(), this);
    m_tablePage->SetJournal(
        [this](const DeviceRecord& controller, const std::vector<TableRowChange>& rows) {
            JournalTableRowsSending(controller, rows);
        },
        [this](const std::vector<TableRowSettled>& rows) { JournalTableRowsSettled(rows); });
    m_cameraPage->hide();
    m_controllerPage->hide();
    m_tablePage->hide();
    for (DeviceListPage* page : {static_cast<DeviceListPage*>(m_cameraPage), static_cast<DeviceListPage*>(m_controllerPage)}) {
        page->SetNothingFoundSource([this] {
            std::string text = NothingFoundText();
            // In short in the status bar, unless it tells already what went
            // wrong (a send that failed).
            if (!text.empty() && StatusText(2).isEmpty()) {
                SetStatusText(2, LoadText(TextId::NothingFoundShort));
            }
            return text;
        });
    }

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel(m_statusBar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        m_statusBar->addWidget(m_panes[i]);
    }
    MakeSimulationPane();
    MakeSiteFilePane();

    m_store = std::make_unique<DeviceStore>();
    m_udp = std::make_unique<CUdpClient>(Target(), m_store.get(), &m_replyQueueLock);
    m_simulation = std::make_unique<SimulationResponder>(&m_udp->Analysis());
    m_cycles = std::make_unique<InquiryCycles>(*m_store, m_replyQueueLock, static_cast<CycleWindow&>(*this));
    m_site = std::make_unique<SiteStation>(this, Target(), *m_udp, [this](int result) { ReportSend(result); });

    connect(m_tab, &QTabBar::currentChanged, this, &MainWindow::OnTabChanged);
    InstallKeys();
}

MainWindow::~MainWindow()
{
    // No more messages: posts are dropped, a receive thread waiting in a
    // send is released.
    m_receiver->Close();
    CloseSiteFile();
    m_site.reset();
    m_activePage = nullptr;
    delete m_tablePage;
    delete m_controllerPage;
    delete m_cameraPage;
    m_tablePage = nullptr;
    m_controllerPage = nullptr;
    m_cameraPage = nullptr;
    if (m_udp) {
        m_udp->StopReceiving();
    }
    m_simulation.reset();
    m_udp.reset();
    m_cycles.reset();
    m_store.reset();
}

platform::MessageTarget* MainWindow::Target() const
{
    return m_receiver.get();
}

int MainWindow::ActivePageIndex() const
{
    return static_cast<int>(ShownPage());
}

PageKind MainWindow::ShownPage() const
{
    return m_activePage != nullptr ? m_activePage->Kind() : PageKind::None;
}

int MainWindow::PendingSettingKind() const
{
    return static_cast<int>(m_cycles->Pending());
}

bool MainWindow::AcceptAllDeviceKinds() const
{
    return m_cycles->AcceptAllDeviceKinds();
}

bool MainWindow::ControllerChoiceStale() const
{
    return m_cycles->ControllerChoiceStale();
}

// ---- initialisation ----

bool MainWindow::Initialize()
{
    // A repeated call reports success without opening the socket or adding the tabs again.
    if (m_initialized) {
        return true;
    }
    m_initialized = true;

    // UI language and menu.
    const UiLanguage language = LanguageFromSetting(Application::Instance().Language());
    // The language is set before the menu, the title and the tabs load their texts.
    SetUiLanguage(language);
    BuildMenu(language);

    // Icon.
    setWindowIcon(AppIcon());

    // Socket and receive thread.
    m_udp->Open();
    m_udp->StartReceiving();

    // The computer's own addresses.
    m_store->SetHostAddress(AddressFromText(m_udp->HostAddress()));
    m_store->SetPcAddresses(PcAddressList(m_udp->HostAddress()));

    SetTitle();

    // Tabs.
    {
        // Adding the first tab to an empty bar makes it current and emits currentChanged. The
        // blocker keeps OnTabChanged from switching pages before m_activePage is set below.
        const QSignalBlocker blocker(m_tab);
        m_tab->addTab(Text(TextId::CameraTab));
        m_tab->addTab(Text(TextId::ControllerTab));
        m_tab->addTab(Text(TextId::CameraTableTab));
        m_tab->setCurrentIndex(0);
    }
    m_cameraPage->show();
    m_controllerPage->hide();
    m_tablePage->hide();
    m_activePage = m_cameraPage;
    ApplyPageState(PageState::Reset);
    SetStatusText(0, "0");
    SetStatusText(1, "0");
    SetStatusText(2, "");

    // Placement: at the work area's top left, as large as the design where
    // the work area holds it, else as large as it holds.
    QRect workArea;
    // Without a primary screen the rectangle stays empty, and FitToWorkArea then works with a size
    // of 0 x 0 and places the window at the origin.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        workArea = screen->availableGeometry();
    }
    FitToWorkArea(workArea);
    // Resize events up to here placed only the menu bar, the status bar and its panes. From now on
    // LayoutWindow places the tabs and pages too, and the call below does so for the size just
    // chosen.
    m_layoutSuspended = false;
    LayoutWindow();

    // The settings come before the inquiry so that it starts with the timings, the simulation flag
    // and the network card already in place.
    ReadSettings();
    ReadNetworkSetting();
    StartupInquiry();
    return true;
}

void MainWindow::FitToWorkArea(const QRect& workArea)
{
    const WindowFit fit = FitWindowToWorkArea(workArea.width(), workArea.height(), kAssumedWindowFrame);
    setMinimumSize(fit.minimumWidth, fit.minimumHeight);
    resize(fit.width, fit.height);
    move(workArea.isValid() ? workArea.topLeft() : QPoint(0, 0));
}

void MainWindow::SetTitle()
{
    // The one card's address, or how many cards are in use and theirs; the
    // host's address for the system's choice.
    const std::string shown = NetworkTitleText(m_udp->Interface(), platform::ListNetworkCards(),
                                               m_networkAddress.empty() ? m_udp->HostAddress() : m_networkAddress,
                                               LoadText(TextId::TitleCardCount));
    setWindowTitle(SiteTitlePrefix() + Text(TextId::AppTitle) + QStringLiteral(" (") + QString::fromUtf8(shown) + QStringLiteral(")") +
                   SimulationTitleSuffix());
}

void MainWindow::ReadSettings()
{
    Application& app = Application::Instance();
    m_timings = ReadWaitTimings([&app](const char* section, const char* key, unsigned fallback) {
        return app.GetProfileInt(section, key, fallback);
    });
    m_udp->SetSimulationFlag(app.GetProfileInt("DebugUdp", "DebugUdpFlg", 0) == 1 ? 1 : 0);
    ShowSimulation();
    if (m_site) {
        m_site->SetAnswerGrace(m_timings.answerGrace);
    }
    for (ListPage* page : {static_cast<ListPage*>(m_cameraPage),
                                  static_cast<ListPage*>(m_controllerPage),
                                  static_cast<ListPage*>(m_tablePage)}) {
        page->SetWaitTimings(m_timings);
    }
}

// ---- layout, keys, closing ----

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutWindow();
}

void MainWindow::LayoutWindow()
{
    const int menuHeight = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    // The client area lies below the menu bar.
    const int clientWidth = width();
    const int clientHeight = height() - menuHeight;
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, height() - statusHeight, clientWidth, statusHeight);
    m_panes[0]->setFixedWidth(200);
    m_panes[1]->setFixedWidth(200);
    m_panes[2]->setFixedWidth(std::max(0, clientWidth - 20 - 400 - SimulationPaneWidth() - SiteFilePaneWidth()));
    if (!m_layoutSuspended) {
        m_tab->setGeometry(10, menuHeight + 10, std::max(0, clientWidth - 20), m_tab->sizeHint().height());
        // Each page covers the client area less 20 pixels left and right and
        // 40 at the top and bottom, and lays itself out from there.
        const QRect pageRect(20, menuHeight + 40, std::max(0, clientWidth - 40), std::max(0, clientHeight - 80));
        for (QWidget* page : {static_cast<QWidget*>(m_cameraPage), static_cast<QWidget*>(m_controllerPage),
                              static_cast<QWidget*>(m_tablePage)}) {
            page->setGeometry(pageRect);
        }
    }
}

QLabel* MainWindow::StatusPane(int pane) const
{
    // A number outside 0 to 2 gives null, which StatusText turns into an empty string.
    return (pane >= 0 && pane < 3) ? m_panes[static_cast<std::size_t>(pane)] : nullptr;
}

QString MainWindow::StatusText(int pane) const
{
    QLabel* label = StatusPane(pane);
    return label != nullptr ? label->text() : QString();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would press a default button on Return or Enter and call reject on Escape. These
    // keys are consumed here so that they do nothing in the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void MainWindow::reject() {}

bool MainWindow::ConfirmClose()
{
    // One page with pending edits is enough to ask; the question is put once for all three.
    const bool pending = m_cameraPage->UpdatesPending() || m_controllerPage->UpdatesPending() ||
                         m_tablePage->UpdatesPending();
    if (!pending) {
        return true;
    }
    return platform::Dialogs().MessageBox(this, Text(TextId::ExitDiscardsUpdates), platform::MsgBoxButtons::OkCancel,
                                          platform::MsgBoxIcon::Exclamation) == platform::MsgBoxResult::Ok;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
    CloseSiteFile();
    QDialog::done(QDialog::Rejected);
}

// ---- status bar ----

void MainWindow::SetStatusText(int pane, const std::string& text)
{
    char buffer[512];
    switch (pane) {
    case 0:
    case 1:
        std::snprintf(buffer, sizeof buffer, "%s:%.3s", LoadText(pane == 0 ? TextId::CameraTab : TextId::ControllerTab).c_str(), text.c_str());
        m_panes[static_cast<std::size_t>(pane)]->setText(QString::fromUtf8(buffer));
        return;
    case 2:
        // It may name devices: shown as every device text is.
        m_panes[2]->setText(QString::fromUtf8(ShownUtf8(text, TextOutput::Screen)));
        m_panes[2]->setToolTip(QString());  // a new outcome's counts follow it
        return;
    default:
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[StatsBar]string error.");
        m_panes[2]->setText(QString());
        return;
    }
}

// ---- tabs ----

void MainWindow::ShowPage(ListPage* page)
{
    for (ListPage* other : {static_cast<ListPage*>(m_cameraPage),
                                   static_cast<ListPage*>(m_controllerPage),
                                   static_cast<ListPage*>(m_tablePage)}) {
        if (other != page) {
            other->hide();
        }
    }
    page->show();
    m_activePage = page;
}

bool MainWindow::AskChangeList()
{
    return platform::Dialogs().MessageBox(this, Text(TextId::ChangeListDiscardsUpdates), platform::MsgBoxButtons::OkCancel,
                                          platform::MsgBoxIcon::Exclamation) == platform::MsgBoxResult::Ok;
}

bool MainWindow::SettleActivePage()
{
    if (m_activePage != nullptr && m_activePage->UpdatesPending()) {
        if (!AskChangeList()) {
            return false;
        }
        m_activePage->SetUpdatesPending(false);
        ApplyPageState(PageState::Settled);
    }
    return true;
}

void MainWindow::SelectTabSilently(int index)
{
    // Without the blocker, putting the tab back would run OnTabChanged again, as if the operator
    // had chosen that tab.
    const QSignalBlocker blocker(m_tab);
    m_tab->setCurrentIndex(index);
}

void MainWindow::OnTabChanged(int index)
{
    // Other values are ignored, such as the -1 that Qt sends when the bar has no current tab.
    if (index == 0 || index == 1) {
        SwitchToListPage(index);
    } else if (index == 2) {
        SwitchToTablePage();
    }
}

void MainWindow::SwitchToListPage(int index)
{
    // For index 0 the target is the Camera page, the other list is the Controller page and
    // otherTab is 1; for index 1 the roles are swapped.
    DeviceListPage* target = index == 0 ? static_cast<DeviceListPage*>(m_cameraPage)
                                        : static_cast<DeviceListPage*>(m_controllerPage);
    DeviceListPage* other = index == 0 ? static_cast<DeviceListPage*>(m_controllerPage)
                                       : static_cast<DeviceListPage*>(m_cameraPage);
    const int otherTab = index == 0 ? 1 : 0;
    // The tab bar has already moved, but the page has not. Declining therefore only puts the tab
    // back, while agreeing clears the pending flag and goes on to the switch.
    if (other->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(otherTab);
            return;
        }
        other->SetUpdatesPending(false);
    } else if (m_tablePage->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(2);
            return;
        }
        m_tablePage->SetUpdatesPending(false);
        // m_activePage still names the page being left, so this state applies to it and not to the
        // target.
        ApplyPageState(PageState::Settled);
    }
    // When the target is already shown, its state, rows and focus stay as they are.
    if (m_activePage != target) {
        ShowPage(target);
        ApplyPageState(PageState::Reset);
        target->Refresh();
        target->setFocus();
    }
}

void MainWindow::LoadTablePage(bool reloadControllers)
{
    // With no controllers there is nothing to choose or read: the grid is rebuilt empty, the page
    // goes back to Reset and the status bar says why. The old choices are cleared only when a
    // reload was asked for.
    if (m_store->ControllerCount() == 0) {
        if (reloadControllers) {
            m_tablePage->ClearControllerChoices();
        }
        Send<msg::RebuildTableGrid>(m_tablePage->Target(), TableGridSource::Empty);
        ApplyPageState(PageState::Reset);
        SetStatusText(2, LoadText(TextId::NoControllerFound));
        return;
    }
    ApplyPageState(PageState::Loaded);
    // The choices are rebuilt only on request or when marked stale, so going to another tab and
    // back keeps them. Clearing the mark here stops the next visit from rebuilding them again.
    if (reloadControllers || m_cycles->ControllerChoiceStale()) {
        m_cycles->ClearControllerChoiceStale();
        std::vector<DeviceRecord> controllers;
        m_store->CopyControllers(controllers);
        // Controllers beyond the shown limit are dropped from this copy only; the store keeps
        // them.
        if (controllers.size() > InquiryCycles::kShownControllers) {
            controllers.resize(InquiryCycles::kShownControllers);
        }
        // Taking the first record relies on the early return above for an empty store. The MAC
        // field thus starts with the first controller of the list.
        m_tablePage->SetMacField(controllers.front().mac);
        m_tablePage->SetControllerChoices(controllers);
        m_tablePage->Refresh();
    }
}

void MainWindow::SwitchToTablePage()
{
    // A declined question returns to tab 0 or 1, whichever list holds the edits, and leaves the
    // shown page alone. After consent that list is refreshed while it is still the active page.
    if (m_cameraPage->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(0);
            return;
        }
        m_cameraPage->SetUpdatesPending(false);
        m_cameraPage->Refresh();
    } else if (m_controllerPage->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(1);
            return;
        }
        m_controllerPage->SetUpdatesPending(false);
        m_controllerPage->Refresh();
    }
    if (m_activePage != m_tablePage) {
        // The page is made active first because LoadTablePage applies page states, which act on
        // the active page.
        ShowPage(m_tablePage);
        LoadTablePage(false);
    }
    // The focus is set even when the page was already showing, unlike in SwitchToListPage.
    m_tablePage->setFocus();
}

}  // namespace korvo
