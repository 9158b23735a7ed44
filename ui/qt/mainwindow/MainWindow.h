// The main window: owner of the three tab pages, the UDP client, the data
// store, the status bar and the menu. It routes the menu commands to the
// page shown, keeps the menu and the page's controls in step with the page
// states, answers the pages' data requests, and drives the inquiry and apply
// cycles: merging of network replies, conflict checks, answers to setting
// requests, camera table replies.
//
// All of its work runs on the user-interface thread. The receive thread and
// the response wait's worker reach it only through its message target.
//
// This platform offers no window system menu, so the About box is reached
// through Help > About; the system command 16 is still understood
// (OnSysCommand) for completeness.
#pragma once

#include <QDialog>
#include <QRect>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "texts/MenuTexts.h"
#include "lists/InquiryCycles.h"
#include "messages/Messages.h"
#include "model/DeviceRecord.h"
#include "model/RowCheck.h"
#include "ui/qt/pages/ListPage.h"
#include "lists/DeviceListCsv.h"
#include "platform/thread/MessageTransport.h"
#include "platform/thread/Sync.h"
#include "site/SiteChanges.h"
#include "site/FindingGroups.h"
#include "site/SiteCheck.h"
#include "sitefile/SiteFile.h"
#include "validation/Validator.h"

class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabBar;

namespace platform {
class QtMessageReceiver;
}

namespace korvo {

class CameraListPage;
class ControllerListPage;
class CameraTablePage;
struct ChangeOutcome;
class DeviceStore;
class InquiryCycles;
class SimulationResponder;
class SiteStation;
class SiteFile;
class CUdpClient;

struct ReplacementPlan;
struct ReplacementCheck;
struct TableRowChange;
struct TableRowSettled;

// The moment as the site file keeps it: local time, "YYYY-MM-DD HH:MM:SS".
std::string SiteFileTime();

// How many site files File > Recent sites offers.
inline constexpr std::size_t kRecentSiteCount = 4;

class MainWindow : public QDialog,
                         public Validator,
                         public platform::MessageHandler,
                         private CycleWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Pages first, then the receive thread and the UDP client, then the
    // data store.
    ~MainWindow() override;

    // The initialisation steps: UI language and menu, socket and receive
    // thread, host address, title, tabs and status panes, placement, timing
    // and simulation settings, start-up inquiry. Call once before exec().
    bool Initialize();

    // This window's address for application messages.
    platform::MessageTarget* Target() const;
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    // Menu command (menu item ids, 57665 Exit included).
    void OnCommand(int commandId);
    // System command: 16 (lowest four bits ignored) opens the About box.
    void OnSysCommand(int commandId);
    // File > Import and File > Export of the Camera Table page: the file
    // dialog, the file, the page's lines and the outcome texts.
    void OnFileImport();
    void OnFileExport();
    // File > Import on the Camera and Controller pages: a list file or plan
    // into the grid as ticked edits (MainWindowListImport.cpp).
    void ImportIntoListPage();
    // The open dialog for a list or table file, in the folder files were
    // last opened from; the path chosen is logged after tag ("[FileImport]").
    // Nothing when the operator cancels (MainWindowFiles.cpp).
    std::optional<std::string> ChooseCsvFileToOpen(const char* tag);

    // Status pane 0 "<Camera>:%.3s", 1 "<Controller>:%.3s", 2 the text;
    // other panes are logged and empty pane 2.
    void SetStatusText(int pane, const std::string& text) override;
    // The page state handling for the active page: the page sets its
    // controls, the window its menu enable flags.
    void ApplyPageState(PageState state);

    // Sizes and places the window for a screen whose work area is this:
    // the design's 1024 x 720 where it holds that, else what it holds
    // (window/WindowFit.h); called at start-up with the primary screen's.
    void FitToWorkArea(const QRect& workArea);

    // ---- state (also for tests) ----
    CameraListPage* CameraPage() const { return m_cameraPage; }
    ControllerListPage* ControllerPage() const { return m_controllerPage; }
    CameraTablePage* TablePage() const { return m_tablePage; }
    ListPage* ActivePage() const { return m_activePage; }
    // 0 Camera, 1 Controller, 2 Camera Table.
    int ActivePageIndex() const;
    PageKind ShownPage() const override;
    CUdpClient* UdpClient() const { return m_udp.get(); }
    DeviceStore* DataStore() const { return m_store.get(); }
    platform::SemaphoreLock& ReplyQueueLock() { return m_replyQueueLock; }
    QTabBar* TabBar() const { return m_tab; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QLabel* StatusPane(int pane) const;
    QString StatusText(int pane) const;
    bool IsMenuFlagSet(MenuFlag flag) const { return m_menuFlags[flag]; }
    // 0 none, 1 network settings, 2 camera table settings (PendingSetting).
    int PendingSettingKind() const;
    bool AcceptAllDeviceKinds() const;
    bool ControllerChoiceStale() const;
    InquiryCycles& Cycles() const { return *m_cycles; }
    const WaitTimings& Timings() const { return m_timings; }
    // The popup menus of the bar made from the language's menu table
    // (MenuFor), and the action of one of their command ids. The Network
    // menu, made from the network cards, is NetworkMenu().
    QList<QMenu*> Popups() const;
    QAction* ActionFor(int commandId) const;

    // ---- network card (MainWindowNetwork.cpp) ----
    // The Network menu: Automatic and one radio item per card that is up
    // and has an IPv4 address, listed anew each time the menu opens.
    QMenu* NetworkMenu() const { return m_networkMenu; }
    // The card the tool sends through; empty: Automatic.
    const std::string& NetworkCardInUse() const;
    // Chooses the card (empty: Automatic) as the menu does: asks first when
    // the shown page has pending edits, moves the socket to the card,
    // remembers the choice and inquires anew. False when the change was
    // declined or the card cannot be used (the old card stays in use).
    bool ChooseNetworkCard(const std::string& card);

    // ---- Site menu (MainWindowSite.cpp) ----
    // Check site...: a fresh discovery, every controller's table in one
    // pass, the findings dialog; the list pages' rows with findings carry
    // them as tool tips.
    void OnSiteCheck();
    // Replace a camera...: a fresh reading, the dialog, the question, the
    // setting, the table rows, the verifying reading, the outcome.
    void OnSiteReplace();
    // Site report...: a fresh reading and check, the file (HTML or PDF).
    void OnSiteReport();
    // Commission from plan... (MainWindowCommission.cpp): the plan file, a
    // fresh reading, the comparison dialog, the question, every differing
    // device's settings in one exchange, every controller's table rows side
    // by side, then a fresh reading verifies; the outcome per device.
    void OnSiteCommission();
    // Fix all stale rows (the findings dialog): every stale table row of the
    // reading rewritten to where its camera answers now, one table write per
    // controller, journaled when a site is open, verified by a fresh reading
    // (MainWindowSiteStale.cpp). True when every row is verified.
    bool FixStaleRows(const SiteInput& reading);
    // Site > Compare with handover...: a fresh reading against the open
    // site's last handover (MainWindowSiteCompare.cpp); off without a site.
    void OnSiteCompare();
    // A fresh discovery and every controller's table; a table that did not
    // arrive is left out and said in the status bar.
    SiteInput ReadSite();
    // The replacement of a camera on this reading, with both chosen in the
    // dialog first (oldMac, newMac: its first choices); true when done and
    // verified.
    bool ReplaceCamera(const SiteInput& reading, const std::string& oldMac, const std::string& newMac);
    // Shows the finding of the last check on its page and row.
    void GoToFinding(std::size_t finding);
    const std::vector<SiteFinding>& SiteFindings() const { return m_siteFindings; }
    const std::vector<FindingGroup>& SiteFindingGroups() const { return m_siteGroups; }
    const SiteInput& SiteReading() const { return m_siteReading; }
    const SiteChanges& Changes() const { return m_siteChanges; }

    // ---- site file (MainWindowSiteFile.cpp) ----
    // File > New site...: the site's details, then where to save
    // NAME.korvosite; the new file is opened (a visit begins).
    void OnNewSite();
    // File > Open site...: the file dialog, then OpenSiteFile.
    void OnOpenSite();
    // Opens the site file at path (UTF-8) in place of the open one and
    // begins a visit (start, this PC, the cards in use); a file that cannot
    // be used is said through the dialog service, left as it is, and the
    // open site stays open. True when the file is open.
    bool OpenSiteFile(const std::string& path);
    // File > Site details...: edits the open file's details.
    void OnSiteDetails();
    // Ends the visit and closes the file (nothing open: nothing to do).
    void CloseSiteFile();
    SiteFile* OpenSite() const { return m_siteFile.get(); }
    // The Site menu's exchanges with the devices (Replace, Undo).
    SiteStation& Station() const { return *m_site; }
    std::int64_t SiteVisit() const { return m_siteVisit; }
    // The recent site files, newest first (at most kRecentSiteCount),
    // remembered in the settings file.
    std::vector<std::string> RecentSites() const;
    // The journal of the open site (nothing open: nothing to do). A network
    // setting is written before it is sent (one batch per exchange, with the
    // device's values before and after); each answer taken is noted; when
    // the exchange is over (the page stores its list after the wait) every
    // change of the batch gets its outcome (sitefile/ChangeJournalRules.h).
    // A different answer after that makes it not verified.
    void JournalSettingSent(const DeviceRecord& before, const DeviceRecord& after);
    void JournalAnswer(const std::string& mac, const std::string& note);
    // The plan's changes in one batch before they are sent (their entry
    // ids; none without an open site), and their outcomes after.
    std::vector<std::int64_t> JournalIntents(const std::vector<JournalIntent>& intents);
    void JournalOutcomes(const std::vector<SiteFile::Outcome>& outcomes);
    // exchangeOver: the batch's changes get their outcomes; otherwise only a
    // contradicted change of the last batch is written anew.
    void CompleteJournal(bool exchangeOver);
    // The Camera Table page's Apply in the journal: its rows before their
    // frames are sent (one batch), their outcomes after the wait.
    void JournalTableRowsSending(const DeviceRecord& controller, const std::vector<TableRowChange>& rows);
    void JournalTableRowsSettled(const std::vector<TableRowSettled>& rows);
    // The Site menu's Replace a camera... in the journal: the replacement,
    // the new camera's setting and every row, before anything is sent; then
    // the outcome of the setting (failedController empty) or of a
    // controller's rows that failed, or with check the verification.
    void JournalReplacementSending(const ReplacementPlan& plan, const SiteInput& reading);
    void JournalReplacementFailed(const ReplacementPlan& plan, const std::string& failedController,
                                  const ChangeOutcome& failure);
    void JournalReplacementChecked(const ReplacementPlan& plan, const ReplacementCheck& check, bool tablesWhole);
    // Edit > Undo last change: the last batch of the open site's journal
    // restored (sitefile/UndoPlan.h), asked first, verified by a fresh
    // reading and journaled; no site open: says so.
    void OnEditUndoLast();
    // The status bar's pane that says whether changes are being recorded.
    QLabel* SiteFilePane() const { return m_siteFilePane; }

    // Simulated devices in this run ([DebugUdp] DebugUdpFlg=1 at start-up),
    // and the setting the next start takes.
    bool Simulated() const;
    bool SimulationAtNextStart() const;
    // The Network menu's simulation switch: writes the setting and says it
    // takes effect at the next start; false when it could not be written.
    bool ChooseSimulation(bool on);
    QLabel* SimulationPane() const { return m_simulationPane; }

    // Runs the address conflict check of one record
    // (InquiryCycles::CheckAddressConflict).
    RowCheck CheckAddressConflict(DeviceRecord record);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public Q_SLOTS:
    // Escape and the dialog's own reject never close the window.
    void reject() override;

private:
    void BuildMenu(UiLanguage language);
    void UpdatePopup(QMenu* menu);
    void SetMenuFlag(MenuFlag flag, bool on) { m_menuFlags[flag] = on; }
    void LayoutWindow();
    void ShowPage(ListPage* page);
    // File > Export of the Camera or Controller page (MainWindowExport.cpp).
    void ExportDeviceList(DeviceListKind kind);
    // Asks for the file, proposing defaultPath, and writes the active page's
    // export lines into it; the status bar tells the outcome.
    void ExportActivePage(const std::string& defaultPath);
    void OnTabChanged(int index);
    void SwitchToListPage(int index);
    void SwitchToTablePage();
    // The Camera Table page just shown: its controller choices (from the
    // store, when they are stale or reloadControllers) and its first read.
    void LoadTablePage(bool reloadControllers);
    bool AskChangeList();
    // Before a command that reads the devices afresh: the shown page's
    // unsent updates dropped once the operator agrees. False: he kept them.
    bool SettleActivePage();
    void SelectTabSilently(int index);
    bool ConfirmClose();
    void ShowAbout();
    void SetTitle();

    // ---- keys (MainWindowKeys.cpp) ----
    // Ctrl+Tab / Ctrl+PgDn to the next tab, Ctrl+Shift+Tab / Ctrl+PgUp to
    // the one before (as a click on the tab: pending edits are asked about),
    // Ctrl+F to the shown list's filter box. The menus' keys are their
    // items' (MenuShortcut).
    void InstallKeys();
    void StepTab(int step);
    void FocusFilter();
    // Edit > Rename ticked rows... of the Camera or Controller page.
    void RenameTickedRows();

    void BuildNetworkMenu();
    void FillNetworkMenu();
    // The site file (MainWindowSiteFile.cpp): the status bar's pane, the
    // title's site name, the recent sites' submenu.
    void MakeSiteFilePane();
    void ShowSiteFile();
    int SiteFilePaneWidth() const;
    QString SiteTitlePrefix() const;
    void AttachRecentSites();
    void FillRecentSites(QMenu* menu);
    void RememberRecentSite(const std::string& path);
    // Simulation (MainWindowSimulation.cpp): the status bar's pane, shown
    // with the title's word while the devices are simulated; the Network
    // menu's switch, which writes the setting for the next start.
    void MakeSimulationPane();
    void ShowSimulation();
    int SimulationPaneWidth() const;
    QString SimulationTitleSuffix() const;
    void AddSimulationItem();
    // The remembered card at start-up (after the other settings); all
    // cards when nothing is remembered.
    void ReadNetworkSetting();
    // After the cards in use changed: the PC's addresses for the conflict
    // check, the address it is shown by (the one card's, else the host's)
    // and the title.
    void UseNetworkCards(const std::string& cardAddress);
    // What a discovery no device answered says: the cards asked through and
    // the usual causes; empty while a device is known.
    std::string NothingFoundText() const;
    // After a send: a failed send through a chosen card says so in the status bar.
    void ReportSend(int result);

    // The rows of both list pages that have findings of the last check.
    void MarkFindingRows();
    // Records a setting or table rows being sent (the changes of the run).
    void RecordSettingSent(const std::string& frame);
    // An answer (ACK/NAK) from the receive thread: taken by the cycles or
    // not, weighed by them; a conflict is passed on (model/AnswerEvidence.h).
    void OnAnswer(bool acknowledgement, const DeviceDirectoryEntry& entry, const std::string& text);
    void RecordTableRowsSent(const std::string& frame);

    void ApplyListMenuFlags(PageState state);
    void ApplyTableMenuFlags(PageState state, const PageStateFacts& facts);

    void StartupInquiry();
    void ReadSettings();
    platform::LResult GetRowStatus(int row);

    // What the cycles ask of the window.
    int TargetControllerIndex() const override;
    void ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how) override;
    void ClearDevices(PageKind page) override;
    void PostAnswer(bool acknowledgement, int index) override;
    void SendAcknowledgement(int index, const std::string& text) override;
    void TableReplyHandled() override;
    // An answer taken while the page's wait of that mode is open: the wait's
    // progress counts it.
    void CountAnswerInWait(ListPage* page, WaitMode mode);

    // Members, in the order of the window's data.
    QStatusBar* m_statusBar = nullptr;
    std::array<QLabel*, 3> m_panes{};
    QLabel* m_simulationPane = nullptr;  // "simulated devices", shown in simulation
    QTabBar* m_tab = nullptr;
    QMenuBar* m_menuBar = nullptr;
    std::array<bool, kMenuFlagCount> m_menuFlags{};
    bool m_layoutSuspended = true;
    CameraListPage* m_cameraPage = nullptr;
    ControllerListPage* m_controllerPage = nullptr;
    CameraTablePage* m_tablePage = nullptr;
    std::unique_ptr<DeviceStore> m_store;
    std::unique_ptr<CUdpClient> m_udp;
    ListPage* m_activePage = nullptr;
    platform::SemaphoreLock m_replyQueueLock;
    WaitTimings m_timings;
    std::unique_ptr<SimulationResponder> m_simulation;
    std::unique_ptr<InquiryCycles> m_cycles;
    std::unique_ptr<platform::QtMessageReceiver> m_receiver;
    bool m_initialized = false;
    bool m_logPruneShown = false;  // the status bar said old logs were removed
    QMenu* m_networkMenu = nullptr;
    std::string m_networkAddress;  // the chosen card's address; empty unless one card is chosen
    std::unique_ptr<SiteStation> m_site;
    std::unique_ptr<SiteFile> m_siteFile;  // the open site file; none: changes are not recorded
    std::int64_t m_siteVisit = 0;          // this run's visit of the open site
    QLabel* m_siteFilePane = nullptr;
    struct JournalWait {
        std::int64_t entry = 0;
        std::string mac;
        std::string note;  // the note of the first answer taken
    };
    std::int64_t m_journalBatch = 0;              // the exchange being written; 0: none
    std::vector<JournalWait> m_journalAwaiting;   // its changes without an outcome
    std::vector<JournalWait> m_journalCompleted;  // the last batch's, for a late different answer
    std::map<int, std::int64_t> m_tableJournal;  // the page's Apply: journal entries by table index
    struct ReplacementJournal {
        std::int64_t replacement = 0;
        std::int64_t setting = 0;
        std::map<std::pair<std::string, int>, std::int64_t> rows;  // by controller MAC and table index
    };
    ReplacementJournal m_replacementJournal;
    SiteChanges m_siteChanges;
    SiteInput m_siteReading;                  // of the last check
    std::vector<SiteFinding> m_siteFindings;  // of the last check
    std::vector<FindingGroup> m_siteGroups;   // of the last check, by cause
    // Each controller slot's table as last read (before a write's change).
    // Each controller's camera table as last read (by FindingKey of its MAC
    // address): what the report's changes say a row was before.
    std::map<std::string, std::vector<CameraTableEntry>> m_tablesAsRead;
};

}  // namespace korvo
