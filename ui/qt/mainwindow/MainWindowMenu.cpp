// The main window's menu bar: built for the language, its commands, and
// which items are enabled in each page state.
#include "ui/qt/mainwindow/MainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "ui/qt/widgets/AboutDialog.h"
#include "ui/qt/app/Application.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "messages/MessageArgs.h"
#include "store/DeviceStore.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/QtMessageTransport.h"

namespace korvo {

// ---- menu ----

void MainWindow::BuildMenu(UiLanguage language)
{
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
            action->setShortcut(QKeySequence(QString::fromLatin1(MenuShortcut(item.commandId))));
            const int id = item.commandId;
            connect(action, &QAction::triggered, this, [this, id] {
                // A key reaches the command without the popup, which sets the
                // items' enabled states when it opens: the flag decides here.
                const int flag = MenuFlagForCommand(id);
                if (flag < 0 || m_menuFlags[static_cast<std::size_t>(flag)]) {
                    OnCommand(id);
                }
            });
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdatePopup(menu); });
    }
    AttachRecentSites();
    BuildNetworkMenu();
}

void MainWindow::UpdatePopup(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const int flag = MenuFlagForCommand(action->data().toInt());
        const int id = action->data().toInt();
        // Undo and Compare with handover need an open site file.
        action->setEnabled(id == ID_EDIT_UNDO_LAST || id == ID_SITE_COMPARE
                               ? m_siteFile != nullptr
                               : flag < 0 || m_menuFlags[static_cast<std::size_t>(flag)]);
    }
}

// Leaves out the Network menu, whose items carry a network card's text in their data. ActionFor
// reads that data as a command id, and text that is no number would read as 0.
QList<QMenu*> MainWindow::Popups() const
{
    QList<QMenu*> menus;
    for (QAction* action : m_menuBar->actions()) {
        if (action->menu() != nullptr && action->menu() != m_networkMenu) {
            menus.push_back(action->menu());
        }
    }
    return menus;
}

// Returns the first item with this id, or null when no popup has one, so callers must test the
// result.
QAction* MainWindow::ActionFor(int commandId) const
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

void MainWindow::OnCommand(int commandId)
{
    const bool routed = commandId == ID_EDIT_REFRESH || commandId == ID_EDIT_IP_ASSIGN || commandId == ID_EDIT_RENAME ||
                        commandId == ID_EDIT_AUTO_ASSIGN || commandId == ID_EDIT_COPY || commandId == ID_EDIT_CLEAR ||
                        commandId == ID_EDIT_APPLY;
    if (routed && m_activePage == nullptr) {
        return;  // not initialised yet
    }
    switch (commandId) {
    case ID_FILE_IMPORT:
        OnFileImport();
        return;
    case ID_FILE_EXPORT:
        if (m_activePage != nullptr && m_activePage->Kind() != PageKind::CameraTable) {
            ExportDeviceList(m_activePage->Kind() == PageKind::Camera ? DeviceListKind::Camera
                                                                      : DeviceListKind::Controller);
            return;
        }
        OnFileExport();
        return;
    case ID_FILE_NEW_SITE:
        OnNewSite();
        return;
    case ID_FILE_OPEN_SITE:
        OnOpenSite();
        return;
    case ID_FILE_SITE_DETAILS:
        OnSiteDetails();
        return;
    case ID_FILE_RECENT_SITES:
        return;  // a submenu: its items open the files
    case ID_APP_EXIT:
        close();
        return;
    case ID_EDIT_REFRESH:
        Post<msg::CmdRefresh>(m_activePage->Target());
        return;
    case ID_EDIT_IP_ASSIGN:
        Post<msg::CmdIpAssign>(m_activePage->Target());
        return;
    case ID_EDIT_RENAME:
        RenameTickedRows();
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
    case ID_SITE_CHECK:
        OnSiteCheck();
        return;
    case ID_EDIT_UNDO_LAST:
        OnEditUndoLast();
        return;
    case ID_SITE_REPLACE:
        OnSiteReplace();
        return;
    case ID_SITE_REPORT:
        OnSiteReport();
        return;
    case ID_SITE_COMMISSION:
        OnSiteCommission();
        return;
    case ID_SITE_COMPARE:
        OnSiteCompare();
        return;
    case ID_LANGUAGE_ENGLISH:
        Application::Instance().OnLanguageEnglish(this);
        return;
    case ID_LANGUAGE_CHINESE:
        Application::Instance().OnLanguageChinese(this);
        return;
    case ID_HELP_ABOUT:
        ShowAbout();
        return;
    default:
        return;
    }
}

void MainWindow::OnSysCommand(int commandId)
{
    // The low four bits are masked off before the comparison, since the system may use them in a
    // system command: 0x0013 counts as 0x0010. An id compared this way must therefore have its own
    // low four bits zero.
    if ((commandId & 0xFFF0) == IDM_ABOUTBOX) {
        ShowAbout();
    }
}

void MainWindow::ShowAbout()
{
    AboutDialog about(this);
    platform::Dialogs().ExecDialog(about);
}

// ---- page states ----

void MainWindow::ApplyPageState(PageState state)
{
    if (m_activePage == nullptr) {
        return;
    }
    PageStateFacts facts;
    // Counted in the store, not on the page, so cameras count even while the Camera Table page is
    // the one shown.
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

void MainWindow::ApplyListMenuFlags(PageState state)
{
    switch (state) {
    case PageState::Reset:
        for (MenuFlag flag : {kFlagImport, kFlagExport, kFlagRefresh, kFlagEnglish, kFlagChinese, kFlagAbout}) {
            SetMenuFlag(flag, true);
        }
        for (MenuFlag flag : {kFlagIpAssign, kFlagRename, kFlagAutoAssign, kFlagCopy, kFlagClear,
                              kFlagApply}) {
            SetMenuFlag(flag, false);
        }
        return;
    case PageState::CheckChanged:
        SetMenuFlag(kFlagIpAssign, m_activePage->AnyChecked());
        SetMenuFlag(kFlagRename, m_activePage->AnyChecked());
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

void MainWindow::ApplyTableMenuFlags(PageState state, const PageStateFacts& facts)
{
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
    case PageState::LoadedReadOnly:
    case PageState::LoadFailed:
        SetMenuFlag(kFlagExport, state == PageState::LoadedReadOnly);
        SetMenuFlag(kFlagRefresh, true);
        for (MenuFlag flag : {kFlagImport, kFlagAutoAssign, kFlagCopy, kFlagClear, kFlagApply}) {
            SetMenuFlag(flag, false);
        }
        break;
    default:
        return;  // unknown code: nothing changes
    }
    SetMenuFlag(kFlagEnglish, true);
    SetMenuFlag(kFlagChinese, true);
    SetMenuFlag(kFlagAbout, true);
    SetMenuFlag(kFlagIpAssign, false);
    SetMenuFlag(kFlagRename, false);
}

}  // namespace korvo
