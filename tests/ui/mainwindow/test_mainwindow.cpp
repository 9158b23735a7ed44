// The main window: UI language of tabs and menu, status panes, placement,
// keys, menu enabling, the page-state tables of both page kinds, the tab
// switch questions and the close question.
#include "tests/support/MainWindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

#include <array>

#include "texts/MenuTexts.h"
#include "ui/qt/pages/ListFilterBar.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "messages/MessageArgs.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"

using namespace korvo;
using korvotest::Settings;
using korvotest::WindowRun;
using korvotest::Simulated;
using korvotest::SendState;

namespace {

constexpr char kSame = '=';

// Menu flags as text: Import, Export, Refresh, IP assign, Auto assign, Copy,
// Clear, Apply, English, Chinese, About, Rename; '1' on, '0' off.
std::string FlagText(const MainWindow& window)
{
    std::string text;
    for (std::size_t i = 0; i < kMenuFlagCount; ++i) {
        text += window.IsMenuFlagSet(static_cast<MenuFlag>(i)) ? '1' : '0';
    }
    return text;
}

// Expected text: '1', '0' or '=' (as before).
std::string Resolve(const std::string& expected, const std::string& before)
{
    std::string out = expected;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == kSame) {
            out[i] = before[i];
        }
    }
    return out;
}

std::string EnabledText(ListPage* page, const std::vector<ControlId>& ids)
{
    std::string text;
    for (ControlId id : ids) {
        QWidget* w = page->Control(id);
        text += (w != nullptr && w->isEnabled()) ? '1' : '0';
    }
    return text;
}

void SetEnabled(ListPage* page, const std::vector<ControlId>& ids, bool on)
{
    for (ControlId id : ids) {
        if (QWidget* w = page->Control(id)) {
            w->setEnabled(on);
        }
    }
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every box and dialog of a test is answered by a script.
    void init() { m_dialogs.Install(); }
    void cleanup() { m_dialogs.Remove(); }

    void startupLanguageOfTabsAndMenu_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("language");
        QTest::newRow("cn") << "cn" << static_cast<int>(UiLanguage::Chinese);
        QTest::newRow("CN") << "CN" << static_cast<int>(UiLanguage::English);
        QTest::newRow("en") << "en" << static_cast<int>(UiLanguage::English);
    }

    void startupLanguageOfTabsAndMenu()
    {
        QFETCH(QString, setting);
        QFETCH(int, language);
        const auto lang = static_cast<UiLanguage>(language);
        WindowRun run(Simulated(setting.toStdString()));
        QVERIFY(run.initialized);

        QTabBar* tabs = run->TabBar();
        QCOMPARE(tabs->count(), 3);
        const TextId tabTexts[] = {TextId::CameraTab, TextId::ControllerTab, TextId::CameraTableTab};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tabs->tabText(i), QString::fromUtf8(LoadText(tabTexts[i], lang)));
        }
        const MenuBar& expected = MenuFor(lang);
        const QList<QMenu*> popups = run->Popups();
        QCOMPARE(popups.size(), static_cast<qsizetype>(expected.popups.size()));
        for (int i = 0; i < popups.size(); ++i) {
            const MenuPopup& popup = expected.popups[static_cast<std::size_t>(i)];
            QCOMPARE(popups[i]->title(), QString::fromUtf8(popup.text));
            QStringList texts;
            QStringList expectedTexts;
            for (QAction* action : popups[i]->actions()) {
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            for (const MenuItem& item : popup.items) {
                expectedTexts << (item.kind == MenuItemKind::Separator ? QStringLiteral("-")
                                                                       : QString::fromUtf8(item.text));
            }
            QCOMPARE(texts, expectedTexts);
        }
        // The pages' own texts follow the same language.
        QCOMPARE(run->CameraPage()->RefreshButton()->text(), QString::fromUtf8(LoadText(TextId::RefreshButton, lang)));
        QCOMPARE(run->TablePage()->Control(ControlId::TableControllerLabel)->property("text").toString(),
                 QString::fromUtf8(LoadText(TextId::ControllerTab, lang)));
        // Message cells show UI texts of the same language: the simulated
        // camera at 192.168.0.10 shares its address with a controller.
        QVERIFY(korvotest::WaitUntil([&] { return run->CameraPage()->RowCount() == 6; }));
        QCOMPARE(run->CameraPage()->CellText(5, DeviceListPage::kColIp), std::string("192.168.0.10"));
        QCOMPARE(run->CameraPage()->Grid()->topLevelItem(5)->text(DeviceListPage::kColMessage),
                 QString::fromUtf8(LoadText(TextId::IpAddressConflicted, lang)));
        QCOMPARE(run->windowTitle(), QString::fromUtf8(LoadText(TextId::AppTitle, lang)) + QStringLiteral(" (") +
                                         QString::fromStdString(run->UdpClient()->HostAddress().substr(0, 15)) +
                                         QStringLiteral(") - ") + QString::fromUtf8(LoadText(TextId::SimulatedDevices, lang)));
    }

    // The Network menu in both languages, between Edit and Site: All cards,
    // the system's choice, the cards found here, then the simulation switch
    // after a separator. (The choices themselves:
    // tests/e2e/test_e2e_network_card.cpp.)
    void networkMenuTexts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("allCards");
        QTest::addColumn<QString>("systemsChoice");
        QTest::addColumn<QString>("simulation");
        QTest::newRow("en") << "en" << QStringLiteral("&Network") << QStringLiteral("All &cards")
                            << QStringLiteral("&System's choice") << QStringLiteral("Simulated &devices");
        QTest::newRow("cn") << "cn" << QStringLiteral("网络(&N)") << QStringLiteral("所有网卡(&C)")
                            << QStringLiteral("系统选择(&S)") << QStringLiteral("模拟设备(&D)");
    }

    void networkMenuTexts()
    {
        QFETCH(QString, setting);
        QFETCH(QString, title);
        QFETCH(QString, allCards);
        QFETCH(QString, systemsChoice);
        QFETCH(QString, simulation);
        WindowRun run(Simulated(setting.toStdString()));
        QVERIFY(run.initialized);
        const MenuBar& fixed = MenuFor(setting == QLatin1String("cn") ? UiLanguage::Chinese : UiLanguage::English);
        QStringList titles;
        for (QAction* action : run->MenuBar()->actions()) {
            titles << action->text();
        }
        QStringList expectedTitles;
        for (const MenuPopup& popup : fixed.popups) {
            expectedTitles << QString::fromUtf8(popup.text);
        }
        expectedTitles.insert(2, title);
        QCOMPARE(titles, expectedTitles);
        QCOMPARE(run->NetworkMenu()->title(), title);

        QStringList items;
        for (QAction* action : run->NetworkMenu()->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QVERIFY2(items.size() >= 4, qPrintable(items.join(QLatin1Char('|'))));
        QCOMPARE(items.at(0), allCards);
        QCOMPARE(items.at(1), systemsChoice);
        QCOMPARE(items.at(items.size() - 2), QStringLiteral("-"));
        QCOMPARE(items.last(), simulation);
        // Between them only the cards, by the names the system gives them.
        for (qsizetype i = 2; i < items.size() - 2; ++i) {
            QVERIFY2(!items.at(i).isEmpty() && items.at(i) != QStringLiteral("-"), qPrintable(items.at(i)));
        }
    }

    void statusPanes_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shownPane");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("logged");
        QTest::newRow("camera count") << 0 << "12" << 0 << "Camera:12" << false;
        QTest::newRow("camera count cut to three") << 0 << "12345" << 0 << "Camera:123" << false;
        QTest::newRow("controller count") << 1 << "3" << 1 << "Controller:3" << false;
        QTest::newRow("empty count") << 1 << "" << 1 << "Controller:" << false;
        QTest::newRow("message") << 2 << "Getting configurations." << 2 << "Getting configurations." << false;
        QTest::newRow("pane 3") << 3 << "x" << 2 << "" << true;
        QTest::newRow("pane -1") << -1 << "x" << 2 << "" << true;
    }

    void statusPanes()
    {
        QFETCH(int, pane);
        QFETCH(QString, text);
        QFETCH(int, shownPane);
        QFETCH(QString, shown);
        QFETCH(bool, logged);
        korvotest::LogCapture log;
        WindowRun run(Settings{});
        QCOMPARE(run->StatusText(0), QStringLiteral("Camera:0"));
        QCOMPARE(run->StatusText(1), QStringLiteral("Controller:0"));
        QCOMPARE(run->StatusText(2), QString());

        run->SetStatusText(2, "before");
        const std::string bytes = text.toStdString();
        Send<msg::SetStatusText>(run->Target(), pane, bytes);
        QCOMPARE(run->StatusText(shownPane), shown);
        if (shownPane != 2) {
            QCOMPARE(run->StatusText(2), QStringLiteral("before"));
        }
        const auto entries = log.Entries();
        std::size_t errors = 0;
        for (const auto& e : entries) {
            if (e.text == "[StatsBar]string error.") {
                QCOMPARE(e.category, static_cast<int>(CRLog::kSymptom));
                QCOMPARE(QString::fromStdString(e.unit), QStringLiteral("KorvoIPSetupDlg"));
                ++errors;
            }
        }
        QCOMPARE(errors, logged ? std::size_t{1} : std::size_t{0});
    }

    void paneWidthsFollowTheWindowWidth()
    {
        WindowRun run(Settings{});
        run->resize(1300, 800);
        QCOMPARE(run->StatusPane(0)->width(), 200);
        QCOMPARE(run->StatusPane(1)->width(), 200);
        // Without a site open, the pane beside the text says that changes are
        // not being recorded; the text pane gives it its width.
        QVERIFY(run->SiteFilePane()->isVisible());
        QCOMPARE(run->StatusPane(2)->width(), run->width() - 20 - 400 - run->SiteFilePane()->width());
        QVERIFY(run->StatusBar()->geometry().bottom() == run->height() - 1);
    }

    void placementAndMinimumSize()
    {
        WindowRun run(Settings{});
        QCOMPARE(run->minimumSize(), QSize(1024, 720));
        QCOMPARE(run->size(), QSize(1024, 720));
        QCOMPARE(run->pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        run->resize(600, 400);
        QVERIFY(run->width() >= 1024 && run->height() >= 720);
    }

    // On a screen whose work area cannot hold 1024 x 720 with the window's
    // frame, the window and its minimum fit the work area, and every control
    // of every page (buttons, status bar, grids) lies inside the window,
    // in both languages; the grids keep room for rows.
    void smallScreensShowEveryControl_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("workArea");
        QTest::addColumn<QSize>("expected");
        for (const char* language : {"en", "cn"}) {
            QTest::addRow("1280x600 %s", language) << QString::fromLatin1(language) << QSize(1280, 600)
                                                   << QSize(1024, 561);
            QTest::addRow("1366x768 with a taskbar %s", language)
                << QString::fromLatin1(language) << QSize(1366, 728) << QSize(1024, 689);
            QTest::addRow("large %s", language) << QString::fromLatin1(language) << QSize(1920, 1040)
                                                << QSize(1024, 720);
        }
    }
    void smallScreensShowEveryControl()
    {
        QFETCH(QString, language);
        QFETCH(QSize, workArea);
        QFETCH(QSize, expected);
        WindowRun run(Simulated(language.toStdString()));
        QVERIFY(run.initialized);
        run->FitToWorkArea(QRect(QPoint(0, 0), workArea));
        QCOMPARE(run->minimumSize(), expected);
        QCOMPARE(run->size(), expected);
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        const QRect window = run->rect();
        for (int tab = 0; tab < 3; ++tab) {
            run->TabBar()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            int shown = 0;
            for (QWidget* control : run->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(run.window.get()) || control->isWindow() ||
                    control->parentWidget() == nullptr) {
                    continue;
                }
                // Inside its parent (nothing cut off) and inside the window.
                const QRect inParent = control->geometry();
                const QRect inWindow(control->mapTo(run.window.get(), QPoint(0, 0)), control->size());
                const QString where = QStringLiteral("tab %1: %2 (%3) at %4,%5 %6x%7")
                                          .arg(tab)
                                          .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                                          .arg(inWindow.x())
                                          .arg(inWindow.y())
                                          .arg(inWindow.width())
                                          .arg(inWindow.height());
                QVERIFY2(control->parentWidget()->rect().contains(inParent) || control->parentWidget()->inherits("QAbstractScrollArea") ||
                             control->parentWidget()->inherits("QAbstractItemView"),
                         qPrintable(where));
                QVERIFY2(window.contains(inWindow), qPrintable(where));
                ++shown;
            }
            QVERIFY(shown > 10);
        }
        // Every grid keeps room for several rows.
        for (QWidget* grid : {static_cast<QWidget*>(run->CameraPage()->Grid()),
                              static_cast<QWidget*>(run->TablePage()->TableGrid())}) {
            QVERIFY2(grid->height() >= 200, qPrintable(QString::number(grid->height())));
        }
    }

    void enterAndEscapeDoNotClose()
    {
        WindowRun run(Settings{});
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(run.window.get(), static_cast<Qt::Key>(key));
            QTest::keyClick(run->CameraPage()->Grid(), static_cast<Qt::Key>(key));
            QTest::keyClick(run->CameraPage()->ApplyButton(), static_cast<Qt::Key>(key));
        }
        QVERIFY(run->isVisible());
        QCOMPARE(run->result(), 0);
    }

    void menuItemsFollowTheFlagsWhenAPopupOpens()
    {
        WindowRun run(Settings{});
        QMenu* edit = run->Popups().at(1);
        QMenu* file = run->Popups().at(0);
        Q_EMIT edit->aboutToShow();
        Q_EMIT file->aboutToShow();
        QVERIFY(run->ActionFor(ID_EDIT_REFRESH)->isEnabled());
        QVERIFY(!run->ActionFor(ID_EDIT_APPLY)->isEnabled());
        QVERIFY(!run->ActionFor(ID_EDIT_COPY)->isEnabled());
        QVERIFY(run->ActionFor(ID_FILE_IMPORT)->isEnabled());  // a list file into the Camera page
        QVERIFY(run->ActionFor(ID_FILE_EXPORT)->isEnabled());
        QVERIFY(run->ActionFor(ID_APP_EXIT)->isEnabled());

        // A flag change shows only when the popup opens again.
        SendState(*run, PageState::Edited);
        QVERIFY(!run->ActionFor(ID_EDIT_APPLY)->isEnabled());
        Q_EMIT edit->aboutToShow();
        QVERIFY(run->ActionFor(ID_EDIT_APPLY)->isEnabled());
    }

    void menuCommandsGoToTheActivePage()
    {
        WindowRun run(Settings{});
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 1; }));  // start-up inquiry
        run->OnCommand(ID_EDIT_COPY);  // the Camera page has no Copy
        korvotest::Settle(100);
        QCOMPARE(run.receiver.Drain().size(), std::size_t{1});

        run->OnCommand(ID_EDIT_REFRESH);  // posted: runs with the event loop
        QCOMPARE(run.receiver.Drain().size(), std::size_t{1});
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 2; }));
        QCOMPARE(run.receiver.Drain().back(), BuildNetworkInquiry());
        QVERIFY(!run->AcceptAllDeviceKinds());  // a page inquiry
    }

    // The keys: each menu item carries its key and the key runs it (F5:
    // Refresh), a key whose command's flag is off does nothing (Apply);
    // Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp step through the
    // tabs as a click on them does; Ctrl+F goes to the list's filter box.
    void keysRunTheMenusAndStepTheTabs()
    {
        WindowRun run(Settings{});
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 1; }));  // start-up inquiry
        for (int id : kMenuCommandIds) {
            QAction* action = run->ActionFor(id);
            QVERIFY(action != nullptr);
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(MenuShortcut(id))));
        }
        QCOMPARE(run->ActionFor(ID_EDIT_REFRESH)->shortcut(), QKeySequence(Qt::Key_F5));
        run->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.window.get()));
        EditableGrid* grid = run->CameraPage()->Grid();
        grid->setFocus();

        QTest::keyClick(grid, Qt::Key_F5);
        QVERIFY(korvotest::WaitUntil([&] { return run.receiver.Drain().size() == 2; }));
        QCOMPARE(run.receiver.Drain().back(), BuildNetworkInquiry());
        QVERIFY(!run->IsMenuFlagSet(kFlagApply));
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
        korvotest::Settle(100);
        QCOMPARE(run.receiver.Drain().size(), std::size_t{2});  // Apply did not run

        // The wait window of the Refresh had the activation: back to the grid.
        run->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.window.get()));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), run->CameraPage()->FilterBar()->Edit());

        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int tab;
        } steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 1},
            {Qt::Key_PageDown, Qt::ControlModifier, 2},
            {Qt::Key_Tab, Qt::ControlModifier, 0},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 1},
            {Qt::Key_PageUp, Qt::ControlModifier, 0},
        };
        for (const auto& step : steps) {
            // Each new page reads under the wait window, which takes the
            // activation with it on this platform.
            run->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(run.window.get()));
            QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : run.window.get();
            QTest::keyClick(focus, step.key, step.modifiers);
            QCOMPARE(run->ActivePageIndex(), step.tab);
            QCOMPARE(run->TabBar()->currentIndex(), step.tab);
        }
    }

    // Page states of the Camera and Controller pages: controls Apply and IP
    // assign, the updates pending flag and the 11 menu flags.
    void listPageStateTable()
    {
        struct Case {
            const char* name;
            std::vector<PageState> baseline;
            bool rowChecked;
            bool buttonsBefore;   // Apply and IP assign enabled before the state
            int state;
            const char* buttons;  // Apply, IP assign
            char pending;
            const char* flags;
        };
        const Case cases[] = {
            {"Reset", {PageState::Reset, PageState::Edited}, true, true, 0, "00", kSame, "111000001110"},
            {"CheckChanged with a row", {PageState::Reset}, true, false, 2, "=1", kSame, "===1=======1"},
            {"CheckChanged without a row", {PageState::Reset, PageState::Edited}, false, true, 2, "=0", kSame,
             "===0=======0"},
            {"Settled", {PageState::Reset, PageState::Edited}, true, true, 4, "0=", '0', "=======0===="},
            {"Edited", {PageState::Reset, PageState::Settled}, true, false, 5, "1=", '1', "=======1===="},
            {"Loaded", {PageState::Reset, PageState::Edited}, true, true, 1, "==", kSame, "============"},
            {"LoadedReadOnly", {PageState::Reset, PageState::Edited}, true, false, 6, "==", kSame, "============"},
            {"LoadFailed", {PageState::Reset, PageState::Edited}, true, true, 7, "==", kSame, "============"},
            {"code 3", {PageState::Reset, PageState::Edited}, true, true, 3, "==", kSame, "============"},
            {"code 9", {PageState::Reset, PageState::Edited}, true, false, 9, "==", kSame, "============"},
        };

        WindowRun run(Simulated());
        QVERIFY(korvotest::WaitUntil([&] { return run->CameraPage()->RowCount() == 6; }));
        for (int pageIndex : {0, 1}) {
            if (pageIndex == 1) {
                SendState(*run, PageState::Settled);  // nothing pending: no question
                run->TabBar()->setCurrentIndex(1);  // runs the Controller page's Refresh
                QCOMPARE(run->ActivePageIndex(), 1);
                QVERIFY(korvotest::WaitUntil([&] { return run->ControllerPage()->RowCount() == 5; }));
            }
            auto* page = static_cast<DeviceListPage*>(run->ActivePage());
            const std::vector<ControlId> ids = {page->Traits().applyButton, page->Traits().ipAssignButton};
            int writableRow = -1;
            for (int row = 0; row < page->RowCount() && writableRow < 0; ++row) {
                if (page->GetRowStatus(row) != 2) {
                    writableRow = row;
                }
            }
            QVERIFY(writableRow >= 0);
            for (const Case& c : cases) {
                const QByteArray name = QByteArray("page ") + QByteArray::number(pageIndex) + ": " + c.name;
                for (PageState s : c.baseline) {
                    SendState(*run, static_cast<int>(s));
                }
                for (int row = 0; row < page->RowCount(); ++row) {
                    page->SetRowChecked(row, false);
                }
                page->SetRowChecked(writableRow, c.rowChecked);
                QCOMPARE(page->AnyChecked(), c.rowChecked);
                SetEnabled(page, ids, c.buttonsBefore);
                const std::string buttonsBefore = EnabledText(page, ids);
                const std::string flagsBefore = FlagText(*run);
                const char pendingBefore = page->UpdatesPending() ? '1' : '0';

                SendState(*run, c.state);

                QVERIFY2(EnabledText(page, ids) == Resolve(c.buttons, buttonsBefore), name.constData());
                QVERIFY2(FlagText(*run) == Resolve(c.flags, flagsBefore), name.constData());
                const char pending = c.pending == kSame ? pendingBefore : c.pending;
                QVERIFY2((page->UpdatesPending() ? '1' : '0') == pending, name.constData());
                QVERIFY2(page->RefreshButton()->isEnabled(), name.constData());
            }
        }
    }

    // Page states of the Camera Table page.
    void tablePageStateTable()
    {
        // Controls, in the order of the enable strings below.
        const std::vector<ControlId> ids = {
            ControlId::TableControllerChoice, ControlId::TableRefreshButton,  ControlId::TableAutoAssignButton,
            ControlId::TableCopyButton,       ControlId::TableClearButton,    ControlId::TableApplyButton,
            ControlId::ListGrid,              ControlId::TableUnusedRadio,    ControlId::TableNameRadio,
            ControlId::TableIpRadio,          ControlId::TableNameFilterEdit, ControlId::TableIpStartEdit,
            ControlId::TableIpEndEdit};
        struct Case {
            const char* name;
            int state;
            int checkedRow;  // -1 none, 0 a row with MAC address, 1 a row without
            ControlId radio;
            bool before;     // every control enabled before the state
            const char* controls;
            char paneEmptied;  // '1': pane 2 emptied, '=': kept
            char pending;
            const char* flags;
        };
        const Case cases[] = {
            {"Reset", 0, 0, ControlId::TableNameRadio, true, "0000000000000", '1', kSame, "000000001110"},
            {"Loaded, row with MAC, Name", 1, 0, ControlId::TableNameRadio, false, "1111101111100", '1', kSame, "111011101110"},
            {"Loaded, no row, IP", 1, -1, ControlId::TableIpRadio, true, "1100001111011", '1', kSame, "111000001110"},
            {"Loaded, row without MAC, Unused", 1, 1, ControlId::TableUnusedRadio, false, "1111001111000", '1', kSame,
             "111011001110"},
            {"CheckChanged, row with MAC", 2, 0, ControlId::TableNameRadio, false, "==111========", '=', kSame, "====111====0"},
            {"CheckChanged, no row", 2, -1, ControlId::TableNameRadio, true, "==000========", '=', kSame, "====000====0"},
            {"Settled, row with MAC", 4, 0, ControlId::TableNameRadio, false, "====1========", '=', '0', "=======01110"},
            {"Settled, no row", 4, -1, ControlId::TableNameRadio, true, "====00=======", '=', '0', "=======01110"},
            {"Edited, row with MAC", 5, 0, ControlId::TableNameRadio, false, "====11=======", '=', '1', "=======11110"},
            {"Edited, no row", 5, -1, ControlId::TableNameRadio, true, "====01=======", '=', '1', "=======11110"},
            {"LoadedReadOnly from off", 6, 0, ControlId::TableNameRadio, false, "1100001000000", '=', kSame, "011000001110"},
            {"LoadedReadOnly from on", 6, 0, ControlId::TableIpRadio, true, "1100001000000", '=', kSame, "011000001110"},
            {"LoadFailed from off", 7, 0, ControlId::TableNameRadio, false, "1100001000000", '=', kSame, "001000001110"},
            {"LoadFailed from on", 7, -1, ControlId::TableUnusedRadio, true, "1100001000000", '=', kSame, "001000001110"},
            {"code 3", 3, 0, ControlId::TableNameRadio, true, "=============", '=', kSame, "============"},
            {"code 8", 8, 0, ControlId::TableNameRadio, false, "=============", '=', kSame, "============"},
        };

        WindowRun run(Simulated());
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        run->TabBar()->setCurrentIndex(2);  // reads controller 0's table
        QCOMPARE(run->ActivePageIndex(), 2);
        CameraTablePage* page = run->TablePage();
        QCOMPARE(page->RowCount(), 112);
        QVERIFY(!page->CellText(0, CameraTablePage::kColMac).empty());
        QVERIFY(page->CellText(1, CameraTablePage::kColMac).empty());
        std::vector<DeviceRecord> controllers = korvotest::Controllers(*run);
        controllers.resize(5);

        for (const Case& c : cases) {
            // Baseline: loaded with every flag but IP assign on, choice filled.
            page->SetControllerChoices(controllers);
            page->SetMacField(controllers.front().mac);
            page->SetRowChecked(0, true);
            SendState(*run, 1);
            SendState(*run, 5);
            for (int row = 0; row < page->RowCount(); ++row) {
                page->SetRowChecked(row, false);
            }
            if (c.checkedRow >= 0) {
                page->SetRowChecked(c.checkedRow, true);
            }
            static_cast<QRadioButton*>(page->Control(c.radio))->setChecked(true);
            SetEnabled(page, ids, c.before);
            run->SetStatusText(2, "marker");
            const std::string controlsBefore = EnabledText(page, ids);
            const std::string flagsBefore = FlagText(*run);
            const char pendingBefore = page->UpdatesPending() ? '1' : '0';

            SendState(*run, c.state);

            QVERIFY2(EnabledText(page, ids) == Resolve(c.controls, controlsBefore),
                     (std::string(c.name) + ": " + EnabledText(page, ids)).c_str());
            QVERIFY2(FlagText(*run) == Resolve(c.flags, flagsBefore),
                     (std::string(c.name) + ": " + FlagText(*run)).c_str());
            const char pending = c.pending == kSame ? pendingBefore : c.pending;
            QVERIFY2((page->UpdatesPending() ? '1' : '0') == pending, c.name);
            QVERIFY2(run->StatusText(2) == (c.paneEmptied == '1' ? QString() : QStringLiteral("marker")), c.name);
            if (c.state == 0) {
                QVERIFY(page->ControllerChoiceTexts().isEmpty());
                QVERIFY(page->MacField().empty());
            } else {
                QCOMPARE(page->ControllerChoiceTexts().size(), 5);
            }
        }
    }

    void switchingTabsAsksOnlyWithUpdatesPending()
    {
        korvotest::ScriptedDialogService* dialogs = m_dialogs.get();
        WindowRun run(Simulated());
        QVERIFY(korvotest::WaitUntil([&] { return run->CameraPage()->RowCount() == 6; }));

        // Nothing pending: no question.
        run->TabBar()->setCurrentIndex(1);
        QCOMPARE(run->ActivePageIndex(), 1);
        QVERIFY(dialogs->Messages().empty());
        QVERIFY(!run->AcceptAllDeviceKinds());
        QCOMPARE(run->ControllerPage()->RowCount(), 5);  // six controllers, five shown

        // Controller page pending; Cancel leaves tab and page as they were.
        SendState(*run, PageState::Edited);
        QVERIFY(run->ControllerPage()->UpdatesPending());
        dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        run->TabBar()->setCurrentIndex(0);
        QCOMPARE(dialogs->Messages().size(), std::size_t{1});
        QCOMPARE(dialogs->Messages()[0].text, korvotest::Utf8(TextId::ChangeListDiscardsUpdates));
        QCOMPARE(dialogs->Messages()[0].buttons, platform::MsgBoxButtons::OkCancel);
        QCOMPARE(dialogs->Messages()[0].icon, platform::MsgBoxIcon::Exclamation);
        QCOMPARE(run->TabBar()->currentIndex(), 1);
        QCOMPARE(run->ActivePageIndex(), 1);
        QVERIFY(run->ControllerPage()->UpdatesPending());

        // OK: the flag goes, the Camera page is shown and re-read.
        dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        run->TabBar()->setCurrentIndex(0);
        QCOMPARE(dialogs->Messages().size(), std::size_t{2});
        QCOMPARE(run->ActivePageIndex(), 0);
        QVERIFY(!run->ControllerPage()->UpdatesPending());
        QVERIFY(run->CameraPage()->isVisible());
        QVERIFY(!run->ControllerPage()->isVisible());
        QCOMPARE(run->CameraPage()->RowCount(), 6);
        QVERIFY(!run->CameraPage()->ApplyButton()->isEnabled());  // Reset, then Settled
    }

    void switchingToTheTableTabWithCameraEdits()
    {
        korvotest::ScriptedDialogService* dialogs = m_dialogs.get();
        WindowRun run(Simulated());
        QVERIFY(korvotest::WaitUntil([&] { return korvotest::Controllers(*run).size() == 6; }));
        SendState(*run, PageState::Edited);

        // Cancel: tab 0 stays, nothing re-read.
        dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        run->TabBar()->setCurrentIndex(2);
        QCOMPARE(run->TabBar()->currentIndex(), 0);
        QCOMPARE(run->ActivePageIndex(), 0);
        QVERIFY(run->AcceptAllDeviceKinds());
        QVERIFY(run->CameraPage()->UpdatesPending());

        // OK: the Camera page re-reads the devices, then the table page shows
        // the first controller's table.
        dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        run->TabBar()->setCurrentIndex(2);
        QCOMPARE(dialogs->Messages().size(), std::size_t{2});
        QCOMPARE(dialogs->Messages()[1].text, korvotest::Utf8(TextId::ChangeListDiscardsUpdates));
        QVERIFY(!run->AcceptAllDeviceKinds());  // the Camera page's inquiry ran
        QVERIFY(!run->CameraPage()->UpdatesPending());
        QCOMPARE(run->ActivePageIndex(), 2);
        QVERIFY(!run->ControllerChoiceStale());
        QCOMPARE(run->TablePage()->ControllerChoiceTexts().size(), 5);
        QCOMPARE(run->TablePage()->ControllerChoiceTexts().front(), QStringLiteral("CTL001 (192.168.0.10)"));
        QCOMPARE(run->TablePage()->MacField(), std::string("02-00-C0-A8-01-00"));
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::GettingConfigurationsSucceeded));
        QVERIFY(run->TablePage()->Control(ControlId::TableRefreshButton)->isEnabled());

        // Table edits pending, back to the Camera tab: Cancel keeps tab 2,
        // OK settles the table page before the Camera page is shown.
        SendState(*run, PageState::Edited);
        QVERIFY(run->TablePage()->Control(ControlId::TableApplyButton)->isEnabled());
        dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
        run->TabBar()->setCurrentIndex(0);
        QCOMPARE(run->TabBar()->currentIndex(), 2);
        QVERIFY(run->TablePage()->UpdatesPending());
        dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
        run->TabBar()->setCurrentIndex(0);
        QCOMPARE(dialogs->Messages().size(), std::size_t{4});
        QVERIFY(!run->TablePage()->UpdatesPending());
        QVERIFY(!run->TablePage()->Control(ControlId::TableApplyButton)->isEnabled());
        QCOMPARE(run->ActivePageIndex(), 0);
    }

    void tableTabWithoutControllers()
    {
        WindowRun run(Settings{});  // loopback: nobody answers
        run->SetStatusText(2, "marker");
        run->TabBar()->setCurrentIndex(2);
        QCOMPARE(run->ActivePageIndex(), 2);
        CameraTablePage* page = run->TablePage();
        QCOMPARE(run->StatusText(2), korvotest::Utf8(TextId::NoControllerFound));
        QCOMPARE(page->RowCount(), 100);  // empty grid of the 100-entry layout
        QCOMPARE(page->CellText(99, CameraTablePage::kColGroup), std::string("Group10-10"));
        for (ControlId id : {ControlId::TableControllerChoice, ControlId::TableRefreshButton, ControlId::TableApplyButton, ControlId::ListGrid, ControlId::TableNameRadio}) {
            QVERIFY(!page->Control(id)->isEnabled());
        }
        QVERIFY(!run->IsMenuFlagSet(kFlagRefresh));
    }

    void closingAsksOnlyWithUpdatesPending()
    {
        korvotest::ScriptedDialogService* dialogs = m_dialogs.get();
        {
            WindowRun run(Settings{});
            run->close();
            QVERIFY(dialogs->Messages().empty());
            QVERIFY(!run->isVisible());
        }
        {
            WindowRun run(Settings{});
            SendState(*run, PageState::Edited);
            dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Cancel);
            run->OnCommand(ID_APP_EXIT);
            QCOMPARE(dialogs->Messages().size(), std::size_t{1});
            QCOMPARE(dialogs->Messages()[0].text, korvotest::Utf8(TextId::ExitDiscardsUpdates));
            QCOMPARE(dialogs->Messages()[0].icon, platform::MsgBoxIcon::Exclamation);
            QVERIFY(run->isVisible());
            dialogs->QueueMessageBoxAnswer(platform::MsgBoxResult::Ok);
            run->close();
            QCOMPARE(dialogs->Messages().size(), std::size_t{2});
            QVERIFY(!run->isVisible());
        }
    }

    void importAndExportAskForAFile()
    {
        korvotest::LogCapture log;
        korvotest::ScopedScriptedDialogs dialogs;  // the open and save dialogs are cancelled
        WindowRun run(Settings{});
        // Import on the Camera page asks for a list file to open (the list
        // pages' Import: tests/ui/pages/test_list_page_import.cpp); cancelled, it
        // reads nothing.
        run->OnCommand(ID_FILE_IMPORT);
        QCOMPARE(dialogs->FileRequests().size(), std::size_t{1});
        QVERIFY(!dialogs->FileRequests()[0].save);
        // A cancelled export dialog writes no file and no log entry.
        run->OnCommand(ID_FILE_EXPORT);
        QCOMPARE(log.Count("Export is not available in this build.", CRLog::kSymptom), std::size_t{0});
        QCOMPARE(dialogs->FileRequests().size(), std::size_t{2});
        QVERIFY(dialogs->FileRequests()[1].save);
        for (const auto& entry : log.Entries()) {
            QVERIFY(entry.text.find("[FileExport]") == std::string::npos);
        }
        QVERIFY(run->isVisible());
    }

    void languageCommandsWriteTheSetting()
    {
        korvotest::ScriptedDialogService* dialogs = m_dialogs.get();
        WindowRun run(Settings{});
        const QString path = QString::fromStdString(Application::Instance().SettingsPath());
        run->OnCommand(ID_LANGUAGE_CHINESE);
        QVERIFY(korvotest::ReadText(path).contains(QStringLiteral("Language=cn")));
        run->OnCommand(ID_LANGUAGE_ENGLISH);
        QVERIFY(korvotest::ReadText(path).contains(QStringLiteral("Language=en")));
        QCOMPARE(dialogs->DialogRuns().size(), std::size_t{2});
        QCOMPARE(dialogs->DialogRuns()[0].className, QStringLiteral("korvo::MessageBoxDialog"));
        // The running program keeps its language.
        QCOMPARE(run->TabBar()->tabText(0), QStringLiteral("Camera"));
    }

    void aboutBoxFromHelpAndSystemCommand()
    {
        korvotest::ScriptedDialogService* dialogs = m_dialogs.get();
        WindowRun run(Settings{});
        run->OnCommand(ID_HELP_ABOUT);
        run->OnSysCommand(IDM_ABOUTBOX | 0x3);  // low four bits do not matter
        run->OnSysCommand(0xF060);              // another system command
        QCOMPARE(dialogs->DialogRuns().size(), std::size_t{2});
        QCOMPARE(dialogs->DialogRuns()[0].className, QStringLiteral("korvo::AboutDialog"));
    }

private:
    korvotest::TestDialogs m_dialogs;
};

KORVO_WINDOW_TEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
