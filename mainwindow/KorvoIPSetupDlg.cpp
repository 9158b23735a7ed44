/*
 * Runs the main window: it owns the three list pages, the device store, the UDP client and the
 * inquiry cycles, and carries requests and results between them. Pages and the UDP client reach it
 * through one message target; HandleMessage decodes each message and hands the work to the cycles,
 * the store or the client. The cycles answer through the small methods at the end, which pass
 * results on to a page. m_activePage decides where menu commands, page states and answers go, and
 * it is null until Initialize has run, so code that uses it has to allow for null. The constructor
 * only builds hidden parts; Initialize opens the socket, shows the first page and sends the first
 * inquiry.
 */
#include "mainwindow/KorvoIPSetupDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "app/KorvoIPSetup.h"
#include "app/StringTable.h"
#include "camtable/ControllerSettingDlg.h"
#include "files/DiagLog.h"
#include "mainwindow/InquiryCycles.h"
#include "mainwindow/MessageArgs.h"
#include "model/DataCommon.h"
#include "model/DottedAddress.h"
#include "pages/CameraListDlg.h"
#include "pages/ControllerListDlg.h"
#include "platform/qt/DialogService.h"
#include "platform/qt/QtMessageTransport.h"
#include "protocol/Frames.h"
#include "protocol/Simulation.h"
#include "protocol/UdpClient.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

// Qt needs UTF-16 text, so the string table entry is converted from UTF-8 here. SetStatusText uses
// LoadText directly because it formats in bytes first.
QString Text(int id)
{
    return QString::fromUtf8(LoadText(id));
}

}  // namespace

// The message receiver is made in the initialiser list because the pages and the UDP client take
// its target while they are being built in the body.
CKorvoIPSetupDlg::CKorvoIPSetupDlg(QWidget* parent)
    : QDialog(parent), m_receiver(std::make_unique<platform::QtMessageReceiver>(this))
{
    setObjectName(QString::number(IDD_KORVOIPSETUP_DIALOG));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // There is no layout manager: the child widgets are placed by LayoutWindow, so a new child has
    // to be placed there too.
    m_menuBar = new QMenuBar(this);
    m_tab = new QTabBar(this);
    m_tab->setObjectName(QString::number(IDC_TAB));
    m_tab->setExpanding(false);

    // Window creation: the pages in the order Camera, Controller, Camera
    // Table (the Camera page selects the UI language), then the status bar.
    m_cameraPage = new CCameraListDlg(Target(), this);
    m_controllerPage = new CControllerListDlg(Target(), this);
    m_tablePage = new CControllerSettingDlg(Target(), this);
    m_cameraPage->hide();
    m_controllerPage->hide();
    m_tablePage->hide();

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel(m_statusBar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        m_statusBar->addWidget(m_panes[i]);
    }

    // The order follows the dependencies: the client keeps a pointer to the store and the lock,
    // the simulation a pointer into the client, and the cycles references to the store, the lock
    // and this window. The destructor takes them down with the store last.
    m_store = std::make_unique<CDataCommon>();
    m_udp = std::make_unique<CUdpClient>(Target(), m_store.get(), &m_replyQueueLock);
    m_simulation = std::make_unique<CSimulationResponder>(&m_udp->Analysis());
    m_cycles = std::make_unique<CInquiryCycles>(*m_store, m_replyQueueLock, static_cast<CycleWindow&>(*this));

    // The tab bar is still empty here. Initialize adds the tabs with signals blocked, so the first
    // call of OnTabChanged comes from a later tab change.
    connect(m_tab, &QTabBar::currentChanged, this, &CKorvoIPSetupDlg::OnTabChanged);
}

CKorvoIPSetupDlg::~CKorvoIPSetupDlg()
{
    // No more messages: posts are dropped, a receive thread waiting in a
    // send is released.
    m_receiver->Close();
    // Cleared before the pages go, so that code running during their deletion finds no page
    // instead of a dangling pointer.
    m_activePage = nullptr;
    // The pages are deleted by hand although they are children of this dialog. Qt would delete
    // them only in the base class destructor, after m_receiver, whose target they were given, is
    // already destroyed.
    delete m_tablePage;
    delete m_controllerPage;
    delete m_cameraPage;
    m_tablePage = nullptr;
    m_controllerPage = nullptr;
    m_cameraPage = nullptr;
    // The receive thread is stopped before any object it may work with is released; the resets
    // below rely on that.
    if (m_udp) {
        m_udp->StopReceiving();
    }
    // Users go before what they use: the simulation points into the client, and both the client
    // and the cycles refer to the store, which therefore goes last.
    m_simulation.reset();
    m_udp.reset();
    m_cycles.reset();
    m_store.reset();
}

platform::MessageTarget* CKorvoIPSetupDlg::Target() const
{
    return m_receiver.get();
}

int CKorvoIPSetupDlg::ActivePageIndex() const
{
    return static_cast<int>(ShownPage());
}

// Gives PageKind::None until Initialize has chosen the first page. ActivePageIndex returns the
// same value as a plain int.
PageKind CKorvoIPSetupDlg::ShownPage() const
{
    return m_activePage != nullptr ? m_activePage->Kind() : PageKind::None;
}

int CKorvoIPSetupDlg::PendingSettingKind() const
{
    return static_cast<int>(m_cycles->Pending());
}

bool CKorvoIPSetupDlg::AcceptAllDeviceKinds() const
{
    return m_cycles->AcceptAllDeviceKinds();
}

bool CKorvoIPSetupDlg::ControllerChoiceStale() const
{
    return m_cycles->ControllerChoiceStale();
}

// ---- initialisation ----

bool CKorvoIPSetupDlg::Initialize()
{
    // A second call does nothing and reports success, so the socket is opened and the tabs are
    // added just once.
    if (m_initialized) {
        return true;
    }
    m_initialized = true;

    // UI language and menu.
    const UiLanguage language = LanguageFromSetting(CKorvoIPSetupApp::Instance().Language());
    // Set before the menu, title, tabs and status texts are made, since those load their strings
    // at that moment and are not reloaded here.
    SetUiLanguage(language);
    BuildMenu(language);

    // Icon.
    setWindowIcon(AppIcon());

    // Socket and receive thread.
    m_udp->Open();
    m_udp->StartReceiving();

    // The computer's own address.
    m_store->SetHostAddress(AddressFromText(m_udp->HostAddress()));

    // Comes after Open because the title shows the client's host address.
    SetTitle();

    // Tabs.
    {
        // QTabBar emits currentChanged when its first tab is added. Unblocked, that would run the
        // page switch with its refresh before the first page is set up below.
        const QSignalBlocker blocker(m_tab);
        m_tab->addTab(Text(10011));
        m_tab->addTab(Text(10012));
        m_tab->addTab(Text(10013));
        m_tab->setCurrentIndex(0);
    }
    m_cameraPage->show();
    m_controllerPage->hide();
    m_tablePage->hide();
    // Has to be set before ApplyPageState, which returns at once while there is no active page.
    m_activePage = m_cameraPage;
    ApplyPageState(PageState::Reset);
    SetStatusText(0, "0");
    SetStatusText(1, "0");
    SetStatusText(2, "");

    // Placement.
    setMinimumSize(m_windowWidth, m_windowHeight);
    resize(m_windowWidth, m_windowHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().topLeft());
    } else {
        move(0, 0);
    }
    // The resize above may already have caused a layout pass, but one without tab bar and pages.
    // Clearing the flag and laying out again places them for the first time.
    m_layoutSuspended = false;
    LayoutWindow();

    // Settings are read before the first inquiry so that the simulation flag and the response
    // times already apply to it.
    ReadSettings();
    StartupInquiry();
    return true;
}

void CKorvoIPSetupDlg::SetTitle()
{
    char address[32];
    std::snprintf(address, sizeof address, "%.15s", m_udp->HostAddress().c_str());
    setWindowTitle(Text(10001) + QStringLiteral(" (") + QString::fromLatin1(address) + QStringLiteral(")"));
}

void CKorvoIPSetupDlg::ReadSettings()
{
    CKorvoIPSetupApp& app = CKorvoIPSetupApp::Instance();
    // The section and key names, including the spelling "ResponsTime", are what is looked up in
    // the settings. If one is changed, a stored value is no longer found and the default in the
    // third argument applies.
    m_timings.networkSettingResponse = TimingFromSetting(app.GetProfileInt("NetworkInq", "ResponsTime", 5000));
    m_timings.tableInquiryResponse = TimingFromSetting(app.GetProfileInt("CameraTableInq", "ResponsTime", 2000));
    m_timings.tableInquiryWait = TimingFromSetting(app.GetProfileInt("CameraTableInq", "WaitTime", 0));
    m_timings.tableSettingResponse = TimingFromSetting(app.GetProfileInt("CameraTableSet", "ResponsTime", 10000));
    m_timings.tableSettingWait = TimingFromSetting(app.GetProfileInt("CameraTableSet", "WaitTime", 5000));
    // Exactly 1 switches the flag on; a stored 2 or -1 gives 0, the same as a missing entry.
    m_udp->SetSimulationFlag(app.GetProfileInt("DebugUdp", "DebugUdpFlg", 0) == 1 ? 1 : 0);
    for (CBaseListDialog* page : {static_cast<CBaseListDialog*>(m_cameraPage),
                                  static_cast<CBaseListDialog*>(m_controllerPage),
                                  static_cast<CBaseListDialog*>(m_tablePage)}) {
        page->SetWaitTimings(m_timings);
    }
}

// ---- menu ----

void CKorvoIPSetupDlg::BuildMenu(UiLanguage language)
{
    // Rebuilds the menu bar from the language's menu description. The command id is stored in each
    // action's data, which is how UpdatePopup and ActionFor find it again.
    m_menuBar->clear();
    for (const MenuPopup& popup : MenuFor(language).popups) {
        QMenu* menu = m_menuBar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItem& item : popup.items) {
            if (item.kind == MenuItemKind::Separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setData(item.commandId);
            // Copied into a local so that the lambda captures the number and not a reference to
            // the loop's item.
            const int id = item.commandId;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
        // The enabled state is brought up to date when a popup is about to open, so a changed menu
        // flag shows in the actions from the next opening on.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdatePopup(menu); });
    }
}

void CKorvoIPSetupDlg::UpdatePopup(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        // A negative flag means the command has no menu flag; such an action stays enabled in
        // every page state.
        const int flag = MenuFlagForCommand(action->data().toInt());
        action->setEnabled(flag < 0 || m_menuFlags[static_cast<std::size_t>(flag)]);
    }
}

QList<QMenu*> CKorvoIPSetupDlg::Popups() const
{
    QList<QMenu*> menus;
    for (QAction* action : m_menuBar->actions()) {
        if (action->menu() != nullptr) {
            menus.push_back(action->menu());
        }
    }
    return menus;
}

// Returns the first action with this id in menu order, or null if no popup has it. Separators are
// skipped because they carry no command id.
QAction* CKorvoIPSetupDlg::ActionFor(int commandId) const
{
    for (QMenu* menu : Popups()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->data().toInt() == commandId) {
                return action;
            }
        }
    }
    return nullptr;
}

void CKorvoIPSetupDlg::OnCommand(int commandId)
{
    // These are the commands whose cases below use m_activePage without a check. A new command
    // that is forwarded to the page has to be added here as well.
    const bool routed = commandId == ID_EDIT_REFRESH || commandId == ID_EDIT_IP_ASSIGN ||
                        commandId == ID_EDIT_AUTO_ASSIGN || commandId == ID_EDIT_COPY || commandId == ID_EDIT_CLEAR ||
                        commandId == ID_EDIT_APPLY;
    if (routed && m_activePage == nullptr) {
        return;  // not initialised yet
    }
    switch (commandId) {
    case ID_FILE_IMPORT:
    case ID_FILE_EXPORT:
        // CSV import and export are not part of this build yet.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s",
                        commandId == ID_FILE_IMPORT ? "Import is not available in this build."
                                                    : "Export is not available in this build.");
        return;
    case ID_APP_EXIT:
        // Goes through closeEvent, so leaving by the menu asks about unsaved changes just as the
        // window's close button does.
        close();
        return;
    case ID_EDIT_REFRESH:
        // The edit commands are posted to the page, not sent, so the page carries them out after
        // this menu handler has returned.
        Post<msg::CmdRefresh>(m_activePage->Target());
        return;
    case ID_EDIT_IP_ASSIGN:
        Post<msg::CmdIpAssign>(m_activePage->Target());
        return;
    case ID_EDIT_AUTO_ASSIGN:
        Post<msg::CmdAutoAssign>(m_activePage->Target());
        return;
    case ID_EDIT_COPY:
        Post<msg::CmdCopy>(m_activePage->Target());
        return;
    case ID_EDIT_CLEAR:
        Post<msg::CmdClear>(m_activePage->Target());
        return;
    case ID_EDIT_APPLY:
        Post<msg::CmdApply>(m_activePage->Target());
        return;
    case ID_LANGUAGE_ENGLISH:
        CKorvoIPSetupApp::Instance().OnLanguageEnglish(this);
        return;
    case ID_LANGUAGE_CHINESE:
        CKorvoIPSetupApp::Instance().OnLanguageChinese(this);
        return;
    case ID_HELP_ABOUT:
        ShowAbout();
        return;
    default:
        return;
    }
}

void CKorvoIPSetupDlg::OnSysCommand(int commandId)
{
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0x0012 counts as 0x0010.
    if ((commandId & 0xFFF0) == IDM_ABOUTBOX) {
        ShowAbout();
    }
}

void CKorvoIPSetupDlg::ShowAbout()
{
    CAboutDlg about(this);
    platform::Dialogs().ExecDialog(about);
}

// ---- layout, keys, closing ----

void CKorvoIPSetupDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutWindow();
}

// Places everything by hand from the current window size. Menu bar and status bar are placed on
// each call, the tab bar and pages only once Initialize has lifted the suspension.
void CKorvoIPSetupDlg::LayoutWindow()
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
    // The last pane takes what the two fixed panes of 200 and a margin of 20 leave: a width of 800
    // gives 380. The lower bound of 0 keeps narrow windows from giving a negative width.
    m_panes[2]->setFixedWidth(std::max(0, clientWidth - 20 - 400));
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

// Gives null for an index outside 0 to 2; StatusText turns that into an empty string.
QLabel* CKorvoIPSetupDlg::StatusPane(int pane) const
{
    return (pane >= 0 && pane < 3) ? m_panes[static_cast<std::size_t>(pane)] : nullptr;
}

QString CKorvoIPSetupDlg::StatusText(int pane) const
{
    QLabel* label = StatusPane(pane);
    return label != nullptr ? label->text() : QString();
}

void CKorvoIPSetupDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // QDialog would press the default button on Enter and call reject on Escape. Both keys are
    // accepted here without effect so that neither can trigger a button or close the window.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Left empty so that no QDialog path that ends in reject can close the window past ConfirmClose.
// Closing goes through closeEvent.
void CKorvoIPSetupDlg::reject() {}

// Returns true when closing may go on: either no page has pending updates, or the user answered
// OK.
bool CKorvoIPSetupDlg::ConfirmClose()
{
    const bool pending = m_cameraPage->UpdatesPending() || m_controllerPage->UpdatesPending() ||
                         m_tablePage->UpdatesPending();
    if (!pending) {
        return true;
    }
    return platform::Dialogs().MessageBox(this, Text(10120), platform::MsgBoxButtons::OkCancel,
                                          platform::MsgBoxIcon::Exclamation) == platform::MsgBoxResult::Ok;
}

void CKorvoIPSetupDlg::closeEvent(QCloseEvent* event)
{
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Called on the base class directly because the overridden reject does nothing; this ends the
    // dialog and sets its result.
    QDialog::done(QDialog::Rejected);
}

// ---- status bar ----

void CKorvoIPSetupDlg::SetStatusText(int pane, const std::string& text)
{
    char buffer[512];
    switch (pane) {
    case 0:
    case 1:
        // Panes 0 and 1 show the label of the Camera or Controller tab, a colon and at most three
        // bytes of the text: "12" gives the label followed by ":12".
        std::snprintf(buffer, sizeof buffer, "%s:%.3s", LoadText(pane == 0 ? 10011 : 10012).c_str(), text.c_str());
        m_panes[static_cast<std::size_t>(pane)]->setText(QString::fromUtf8(buffer));
        return;
    case 2:
        m_panes[2]->setText(QString::fromUtf8(text));
        return;
    default:
        // An unknown pane number is logged and empties pane 2, so a wrong index from a message
        // cannot reach outside the pane array.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "[StatsBar]string error.");
        m_panes[2]->setText(QString());
        return;
    }
}

// ---- tabs ----

void CKorvoIPSetupDlg::ShowPage(CBaseListDialog* page)
{
    for (CBaseListDialog* other : {static_cast<CBaseListDialog*>(m_cameraPage),
                                   static_cast<CBaseListDialog*>(m_controllerPage),
                                   static_cast<CBaseListDialog*>(m_tablePage)}) {
        if (other != page) {
            other->hide();
        }
    }
    page->show();
    m_activePage = page;
}

bool CKorvoIPSetupDlg::AskChangeList()
{
    return platform::Dialogs().MessageBox(this, Text(10123), platform::MsgBoxButtons::OkCancel,
                                          platform::MsgBoxIcon::Exclamation) == platform::MsgBoxResult::Ok;
}

// Puts the tab bar back after the user refused to leave a page. The signal is blocked because the
// old page is still showing and no switch is to run.
void CKorvoIPSetupDlg::SelectTabSilently(int index)
{
    const QSignalBlocker blocker(m_tab);
    m_tab->setCurrentIndex(index);
}

void CKorvoIPSetupDlg::OnTabChanged(int index)
{
    if (index == 0 || index == 1) {
        SwitchToListPage(index);
    } else if (index == 2) {
        SwitchToTablePage();
    }
}

// Switches to the Camera page (0) or the Controller page (1). The tab bar has already moved when
// this runs, so a refusal has to move it back. Example: a click on tab 1 with pending camera
// updates makes the Camera page "other" and otherTab 0; Cancel selects tab 0 again and the page
// stays as it was.
void CKorvoIPSetupDlg::SwitchToListPage(int index)
{
    CDeviceListDlg* target = index == 0 ? static_cast<CDeviceListDlg*>(m_cameraPage)
                                        : static_cast<CDeviceListDlg*>(m_controllerPage);
    CDeviceListDlg* other = index == 0 ? static_cast<CDeviceListDlg*>(m_controllerPage)
                                       : static_cast<CDeviceListDlg*>(m_cameraPage);
    const int otherTab = index == 0 ? 1 : 0;
    if (other->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(otherTab);
            return;
        }
        // The user agreed to give up the changes. Without clearing the mark, the next switch or
        // closing the window would ask again.
        other->SetUpdatesPending(false);
    } else if (m_tablePage->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(2);
            return;
        }
        m_tablePage->SetUpdatesPending(false);
        // Applied while the table page is still the active one, so it is the table page's controls
        // that are set to the settled state.
        ApplyPageState(PageState::Settled);
    }
    // If the page is already showing, nothing is reset or refreshed and its list stays as it is.
    if (m_activePage != target) {
        ShowPage(target);
        // Follows ShowPage because ApplyPageState acts on m_activePage; called earlier, it would
        // reset the page being left.
        ApplyPageState(PageState::Reset);
        target->Refresh();
        target->setFocus();
    }
}

// Switches to the Camera Table page. Pending changes of a list page are given up only after the
// user agrees; otherwise the tab bar returns to that page.
void CKorvoIPSetupDlg::SwitchToTablePage()
{
    if (m_cameraPage->UpdatesPending()) {
        if (!AskChangeList()) {
            SelectTabSilently(0);
            return;
        }
        m_cameraPage->SetUpdatesPending(false);
        // The list page is refreshed after its edits are given up, so that it does not keep
        // showing values that were never applied. It is still the active page at this point.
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
        ShowPage(m_tablePage);
        if (m_store->ControllerCount() == 0) {
            Send<msg::RebuildTableGrid>(m_tablePage->Target(), TableGridSource::Empty);
            ApplyPageState(PageState::Reset);
            // Has to follow the Reset state, which empties pane 2 on the table page and would wipe
            // this message.
            SetStatusText(2, LoadText(10136));
        } else {
            ApplyPageState(PageState::Loaded);
            // The controller choices are rebuilt only if the cycles have marked them stale;
            // otherwise returning to this page keeps the current choice and table. With an empty
            // store this branch is not reached, so the mark stays for a later visit.
            if (m_cycles->ControllerChoiceStale()) {
                m_cycles->ClearControllerChoiceStale();
                std::vector<DeviceRecord> controllers;
                m_store->CopyControllers(controllers);
                // Shortens the local copy only; the store keeps all its controllers.
                if (controllers.size() > CInquiryCycles::kShownControllers) {
                    controllers.resize(CInquiryCycles::kShownControllers);
                }
                // front() needs at least one record, which the ControllerCount test above
                // provides. The first controller is entered before the choices are set and the
                // page is refreshed.
                m_tablePage->SetMacField(controllers.front().mac);
                m_tablePage->SetControllerChoices(controllers);
                m_tablePage->Refresh();
            }
        }
    }
    m_tablePage->setFocus();
}

// ---- page states ----

void CKorvoIPSetupDlg::ApplyPageState(PageState state)
{
    // Before Initialize there is no page to apply a state to, so the call is ignored.
    if (m_activePage == nullptr) {
        return;
    }
    // The facts are gathered once and given to both the page and the table menu flags, so that
    // buttons and menu are decided from the same values.
    PageStateFacts facts;
    facts.camerasExist = m_store->CameraCount() > 0;
    facts.rowChecked = m_activePage->AnyChecked();
    // The page sets its own controls; the menu flags are the window's.
    m_activePage->ApplyPageState(state, facts);
    if (m_activePage == m_tablePage) {
        ApplyTableMenuFlags(state, facts);
    } else {
        ApplyListMenuFlags(state);
    }
}

void CKorvoIPSetupDlg::ApplyListMenuFlags(PageState state)
{
    // Reset sets every flag named in the two lists; the other states change a single flag and
    // leave the rest as they were. The order of states therefore matters: Edited after Reset
    // leaves only Apply added.
    switch (state) {
    case PageState::Reset:
        for (MenuFlag flag : {kFlagExport, kFlagRefresh, kFlagEnglish, kFlagChinese, kFlagAbout}) {
            SetMenuFlag(flag, true);
        }
        for (MenuFlag flag : {kFlagImport, kFlagIpAssign, kFlagAutoAssign, kFlagCopy, kFlagClear, kFlagApply}) {
            SetMenuFlag(flag, false);
        }
        return;
    case PageState::CheckChanged:
        SetMenuFlag(kFlagIpAssign, m_activePage->AnyChecked());
        return;
    case PageState::Settled:
        SetMenuFlag(kFlagApply, false);
        return;
    case PageState::Edited:
        SetMenuFlag(kFlagApply, true);
        return;
    default:
        return;  // Loaded, LoadedReadOnly, LoadFailed and unknown codes
    }
}

void CKorvoIPSetupDlg::ApplyTableMenuFlags(PageState state, const PageStateFacts& facts)
{
    // These three flags depend on the ticked rows, so Loaded and CheckChanged share them. Example:
    // with cameras known and one row ticked that has no address, Auto Assign and Copy are on and
    // Clear is off.
    const auto loadedFlags = [&] {
        SetMenuFlag(kFlagAutoAssign, facts.camerasExist && facts.rowChecked);
        SetMenuFlag(kFlagCopy, facts.rowChecked);
        SetMenuFlag(kFlagClear, facts.rowChecked && m_tablePage->CheckedWithAddressCount() > 0);
    };
    switch (state) {
    case PageState::Reset:
        SetStatusText(2, "");
        for (MenuFlag flag : {kFlagRefresh, kFlagImport, kFlagExport, kFlagAutoAssign, kFlagCopy, kFlagClear,
                              kFlagApply}) {
            SetMenuFlag(flag, false);
        }
        break;
    case PageState::Loaded:
        SetStatusText(2, "");
        SetMenuFlag(kFlagImport, true);
        SetMenuFlag(kFlagExport, true);
        SetMenuFlag(kFlagRefresh, true);
        loadedFlags();
        SetMenuFlag(kFlagApply, false);
        break;
    case PageState::CheckChanged:
        loadedFlags();
        break;
    case PageState::Settled:
        SetMenuFlag(kFlagApply, false);
        break;
    case PageState::Edited:
        SetMenuFlag(kFlagApply, true);
        break;
    // The two states differ only in Export, which a read-only table still allows. Pane 2 is left
    // alone here, so a text already shown there stays visible.
    case PageState::LoadedReadOnly:
    case PageState::LoadFailed:
        SetMenuFlag(kFlagExport, state == PageState::LoadedReadOnly);
        SetMenuFlag(kFlagRefresh, true);
        for (MenuFlag flag : {kFlagImport, kFlagAutoAssign, kFlagCopy, kFlagClear, kFlagApply}) {
            SetMenuFlag(flag, false);
        }
        break;
    default:
        // Returns instead of breaking so that an unknown code also skips the common flags below.
        return;  // unknown code: nothing changes
    }
    // Common to all known states of the table page: language and About stay available, and IP
    // Assign, a command of the list pages, is off.
    SetMenuFlag(kFlagEnglish, true);
    SetMenuFlag(kFlagChinese, true);
    SetMenuFlag(kFlagAbout, true);
    SetMenuFlag(kFlagIpAssign, false);
}

// ---- messages ----

platform::LResult CKorvoIPSetupDlg::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    // Runs one request or notification and returns 0, except for row status and cell editing,
    // which return their answer. Pointers from a message are checked before use, so a null
    // argument makes the request do nothing.
    switch (message) {
    // Notifications of the UDP client and its receive thread.
    case UWM_NETWORK_INFO:
        m_cycles->MergeReplies();
        return 0;
    case UWM_CAMTABLE_REPLY: {
        const int slot = DecodeW<msg::CamTableReply>(wParam);
        m_cycles->HandleTableReply(slot, m_udp->GetReceptionTable(slot));
        return 0;
    }
    // Both answers are decoded with the Ack layout, so the two messages must keep the same
    // arguments. The message number tells the cycles which one it was.
    case UWM_ACK:
    case UWM_NAK: {
        const auto [entry, text] = Decode<msg::Ack>(wParam, lParam);
        if (entry != nullptr) {
            m_cycles->HandleAnswer(message == UWM_ACK, *entry, text != nullptr ? *text : std::string());
        }
        return 0;
    }
    case UWM_GET_REPLY_QUEUE:
        if (auto* out = DecodeW<msg::GetReplyQueue>(wParam)) {
            // The UDP client was given the same lock, so the queue is copied under it to keep a
            // reply from being added halfway through.
            std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
            m_store->CopyReplyQueue(*out);
        }
        return 0;
    case UWM_SIMULATE_NETWORK_REPLIES:
        m_simulation->SimulateNetworkReplies();
        return 0;
    case UWM_SIMULATE_CAMTABLE_REPLY:
        m_simulation->SimulateCameraTablePage(m_tablePage->TargetControllerIndex());
        return 0;

    // Send requests of the response wait.
    case UWM_SEND_NETWORK_INQUIRY:
        if (const auto* frame = DecodeW<msg::SendNetworkInquiry>(wParam)) {
            // The cycles decide whether a page inquiry may start; if they refuse, the frame is not
            // sent.
            if (m_cycles->StartPageInquiry()) {
                m_udp->SendNetworkInquiry(*frame);
            }
        }
        return 0;
    case UWM_SEND_NETWORK_SETTING:
        if (const auto* frame = DecodeW<msg::SendNetworkSetting>(wParam)) {
            // The cycles learn of the setting before the frame leaves, so that even a quick answer
            // finds the pending kind already recorded. The camera table setting below keeps the
            // same order.
            m_cycles->SettingSent(PendingSetting::Network);
            m_udp->SendNetworkSetting(*frame);
        }
        return 0;
    case UWM_SEND_CAMTABLE_INQUIRY:
        if (const auto* frame = DecodeW<msg::SendCamTableInquiry>(wParam)) {
            m_cycles->StartTableInquiry();
            m_udp->SendCameraTableInquiry(*frame);
        }
        return 0;
    case UWM_SEND_CAMTABLE_SETTING:
        if (const auto* frame = DecodeW<msg::SendCamTableSetting>(wParam)) {
            m_cycles->SettingSent(PendingSetting::CameraTable);
            m_udp->SendCameraTableSetting(*frame);
        }
        return 0;

    // Requests of the pages.
    case UWM_CLEAR_CAMTABLE_BUFFERS:
        m_udp->ClearReceptionTables();
        return 0;
    case UWM_STORE_CAMERAS:
        if (const auto* records = DecodeW<msg::StoreCameras>(wParam)) {
            m_cycles->StoreRecords(*records, DeviceKind::Camera);
        }
        return 0;
    case UWM_STORE_CONTROLLERS:
        if (const auto* records = DecodeW<msg::StoreControllers>(wParam)) {
            m_cycles->StoreRecords(*records, DeviceKind::Controller);
        }
        return 0;
    case UWM_STORE_CAMTABLE: {
        const auto [entries, slot] = Decode<msg::StoreCamTable>(wParam, lParam);
        if (entries != nullptr) {
            m_cycles->StoreTable(*entries, slot);
        }
        return 0;
    }
    case UWM_GET_CAMERAS:
        if (auto* out = DecodeW<msg::GetCameras>(wParam)) {
            m_store->CopyCameras(*out);
        }
        return 0;
    case UWM_GET_CONTROLLERS:
        if (auto* out = DecodeW<msg::GetControllers>(wParam)) {
            m_store->CopyControllers(*out);
        }
        return 0;
    case UWM_GET_CAMERA_CHOICES: {
        const auto [column, out] = Decode<msg::GetCameraChoices>(wParam, lParam);
        if (out != nullptr) {
            // The cameras are copied and the copy is put in order, so the order wanted for the
            // drop-down list does not change the store.
            std::vector<DeviceRecord> cameras;
            m_store->CopyCameras(cameras);
            m_tablePage->OrderCameras(cameras, column == 4);
            *out = m_cycles->CameraChoices(column, cameras);
        }
        return 0;
    }
    case UWM_GET_CAMTABLE: {
        const auto [out, slot] = Decode<msg::GetCamTable>(wParam, lParam);
        if (out != nullptr) {
            m_store->CopyCameraTable(slot, *out);
        }
        return 0;
    }
    case UWM_GET_CAMERA:
    case UWM_GET_CONTROLLER: {
        // One layout serves both messages; the message number picks the kind of device.
        const auto [index, out] = Decode<msg::GetCamera>(wParam, lParam);
        if (out != nullptr) {
            m_cycles->GetRecord(message == UWM_GET_CAMERA ? DeviceKind::Camera : DeviceKind::Controller, index, *out);
        }
        return 0;
    }
    case UWM_GET_CAMERAS_IN_RANGE: {
        const auto [range, out] = Decode<msg::GetCamerasInRange>(wParam, lParam);
        if (range != nullptr && out != nullptr) {
            *out = m_cycles->CamerasInRange(*range);
        }
        return 0;
    }
    case UWM_GET_ROW_STATUS: {
        const auto [row, out] = Decode<msg::GetRowStatus>(wParam, lParam);
        const platform::LResult status = GetRowStatus(row);
        // A status of 0 is returned but not written, so the sender's preset value survives when
        // there is nothing to report.
        if (out != nullptr && status != 0) {
            *out = static_cast<std::int32_t>(status);
        }
        return status;
    }
    case UWM_GET_USED_ADDRESSES: {
        const auto [out, asking] = Decode<msg::GetUsedAddresses>(wParam, lParam);
        if (out != nullptr) {
            m_cycles->UsedAddresses(asking == PageKind::Camera, *out);
        }
        return 0;
    }
    case UWM_CLEAR_CAMTABLE_ROWS: {
        const auto [slot, flags] = Decode<msg::ClearCamTableRows>(wParam, lParam);
        if (flags != nullptr) {
            std::vector<int> tableIndexes;
            // The flags are per grid row and must cover kCameraTableRows entries. The cycles work
            // with table indexes, so each flagged row is translated by its item data: rows 0 and 2
            // with item data 5 and 9 give the list 5, 9.
            for (int row = 0; row < kCameraTableRows; ++row) {
                if (flags[row] != 0) {
                    tableIndexes.push_back(m_tablePage->ItemDataOfRow(row));
                }
            }
            m_cycles->ClearTableRows(slot, tableIndexes);
        }
        return 0;
    }
    case UWM_SET_STATUS_TEXT: {
        const auto [pane, text] = Decode<msg::SetStatusText>(wParam, lParam);
        SetStatusText(pane, text != nullptr ? *text : std::string());
        return 0;
    }
    case UWM_PAGE_STATE:
        ApplyPageState(DecodeW<msg::PageStateChanged>(wParam));
        return 0;
    case UWM_CHECK_ADDRESS_CONFLICTS: {
        const auto [records, results] = Decode<msg::CheckAddressConflicts>(wParam, lParam);
        if (records != nullptr) {
            m_cycles->CheckAddressConflicts(*records, results);
        }
        return 0;
    }
    case UWM_STORE_CAMTABLE_ENTRY: {
        const auto [entry, slot] = Decode<msg::StoreCamTableEntry>(wParam, lParam);
        if (entry != nullptr) {
            m_cycles->StoreTableEntry(*entry, slot);
        }
        return 0;
    }
    case UWM_STORE_ROW_STATUS:
        if (const auto* record = DecodeW<msg::StoreRowStatus>(wParam)) {
            m_cycles->StoreRowStatus(*record);
        }
        return 0;
    case UWM_CAN_EDIT_CELL: {
        const auto [cell, out] = Decode<msg::CanEditCell>(wParam, lParam);
        // Whether a cell can be edited depends on its column and on the version text in the same
        // row of the active page. Without an active page the version is empty.
        const std::string version =
            m_activePage != nullptr ? m_activePage->CellText(cell.row, CDeviceListDlg::kColVersion) : std::string();
        const platform::LResult editable = m_cycles->CanEditCell(cell.column, version);
        // Unlike the row status above, the answer is written even when it is 0.
        if (out != nullptr) {
            *out = static_cast<std::int32_t>(editable);
        }
        return editable;
    }
    default:
        return 0;
    }
}

// ---- the cycles' view of the window ----

void CKorvoIPSetupDlg::StartupInquiry()
{
    const std::string frame = BuildNetworkInquiry();
    // The cycle is started before the frame is sent, so that the first replies already belong to a
    // running inquiry.
    m_cycles->StartStartupInquiry();
    m_udp->SendNetworkInquiry(frame);
}

int CKorvoIPSetupDlg::CheckAddressConflict(DeviceRecord record)
{
    return m_cycles->CheckAddressConflict(std::move(record));
}

int CKorvoIPSetupDlg::TargetControllerIndex() const
{
    return m_tablePage->TargetControllerIndex();
}

void CKorvoIPSetupDlg::ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how)
{
    // The target follows the kind of device, not the visible page, so a hidden list is updated
    // too. Any kind other than Camera goes to the Controller page.
    CDeviceListDlg* target = page == PageKind::Camera ? static_cast<CDeviceListDlg*>(m_cameraPage)
                                                      : static_cast<CDeviceListDlg*>(m_controllerPage);
    Send<msg::NetworkInfo>(target->Target(), record, how);
}

void CKorvoIPSetupDlg::PostAnswer(bool acknowledgement, int index)
{
    // An answer that comes in while no page is active is dropped; there is nobody to show it to.
    if (m_activePage == nullptr) {
        return;
    }
    if (acknowledgement) {
        Post<msg::AckForward>(m_activePage->Target(), index);
    } else {
        Post<msg::NakForward>(m_activePage->Target(), index);
    }
}

void CKorvoIPSetupDlg::SendAcknowledgement(int index, const std::string& text)
{
    // Sent, unlike the posted answer in PostAnswer, so the page has dealt with the index and text
    // by the time this returns.
    if (m_activePage != nullptr) {
        Send<msg::AckToPage>(m_activePage->Target(), index, text);
    }
}

void CKorvoIPSetupDlg::TableReplyHandled()
{
    // The notice goes to whichever page is active now, which after a tab change may differ from
    // the one that was active when the inquiry went out.
    if (m_activePage != nullptr) {
        Send<msg::WaitResponse>(m_activePage->Target(), false);
    }
}

platform::LResult CKorvoIPSetupDlg::GetRowStatus(int row)
{
    // The table page needs two keys, the selected controller and the row's table index; a list
    // page needs only the row's item data. The row is a grid row in both cases, and the result is
    // 0 when no page is active.
    if (m_activePage == m_tablePage) {
        return m_cycles->TableRowStatus(m_tablePage->SelectedControllerIndex(), m_tablePage->ItemDataOfRow(row));
    }
    if (m_activePage == nullptr) {
        return 0;
    }
    return m_cycles->ListRowStatus(m_activePage->ItemDataOfRow(row));
}

}  // namespace korvo
