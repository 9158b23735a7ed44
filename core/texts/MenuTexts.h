// Menu bar of the main window in both UI languages, as data: popups with
// their items, texts (UTF-8, "&" marks the accelerator) and command ids.
// Both languages share structure and command ids; only the texts differ.
// These are the fixed menus (File, Edit, Site, Language, Help; the Site
// menu's texts and the File menu's site file items come from the text
// table: SiteMenu, SiteCheckItem, SiteFileNewItem, ...).
// The Network menu
// is not here: its items are the network cards found while the tool runs
// (NetworkMenuItems in protocol/NetworkCardChoice.h, its title the text
// NetworkMenu), and MainWindow::BuildNetworkMenu puts it between Edit and
// Language.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "texts/StringTable.h"

namespace korvo {

// Menu resources: English and Chinese menu bar.
inline constexpr int IDR_MENU_ENGLISH = 132;
inline constexpr int IDR_MENU_CHINESE = 134;

// Command ids of the menu bar.
inline constexpr int ID_FILE_IMPORT = 30001;
inline constexpr int ID_FILE_EXPORT = 30002;
inline constexpr int ID_EDIT_REFRESH = 30003;
inline constexpr int ID_EDIT_AUTO_ASSIGN = 30004;
inline constexpr int ID_EDIT_COPY = 30005;
inline constexpr int ID_EDIT_APPLY = 30006;
inline constexpr int ID_HELP_ABOUT = 30007;
inline constexpr int ID_EDIT_IP_ASSIGN = 30008;
inline constexpr int ID_EDIT_CLEAR = 30009;
inline constexpr int ID_SITE_CHECK = 30010;
inline constexpr int ID_SITE_REPLACE = 30011;
inline constexpr int ID_SITE_REPORT = 30012;
inline constexpr int ID_EDIT_RENAME = 30013;  // Rename ticked rows... (Camera and Controller pages)
// The site file (File menu): New site..., Open site..., the recent sites
// (a submenu filled when the File menu opens), Site details....
inline constexpr int ID_FILE_NEW_SITE = 30014;
inline constexpr int ID_FILE_OPEN_SITE = 30015;
inline constexpr int ID_FILE_RECENT_SITES = 30016;
inline constexpr int ID_FILE_SITE_DETAILS = 30017;
inline constexpr int ID_SITE_COMMISSION = 30018;  // Site > Commission from plan...
// Edit > Undo last change (the open site's journal).
inline constexpr int ID_EDIT_UNDO_LAST = 30030;
// Site > Compare with handover...: enabled while a site file is open.
inline constexpr int ID_SITE_COMPARE = 30040;
inline constexpr int ID_LANGUAGE_ENGLISH = 32771;
inline constexpr int ID_LANGUAGE_CHINESE = 32772;
inline constexpr int ID_APP_EXIT = 57665;  // close request, as the close button

// Command id of the About item appended to the system menu (text: AboutMenuItem).
// A system command whose id with the lowest four bits cleared equals it opens
// the About box.
inline constexpr int IDM_ABOUTBOX = 16;

// Every command id of the fixed menus, in menu order (the Network menu's
// items carry no command id: each is a card, see above).
inline constexpr std::array<int, 23> kMenuCommandIds = {
    ID_FILE_NEW_SITE,  ID_FILE_OPEN_SITE,   ID_FILE_RECENT_SITES, ID_FILE_SITE_DETAILS,
    ID_FILE_IMPORT,    ID_FILE_EXPORT,      ID_APP_EXIT,   ID_EDIT_REFRESH,
    ID_EDIT_IP_ASSIGN, ID_EDIT_RENAME,      ID_EDIT_AUTO_ASSIGN, ID_EDIT_COPY,  ID_EDIT_CLEAR,
    ID_EDIT_APPLY,     ID_EDIT_UNDO_LAST,   ID_SITE_CHECK,       ID_SITE_REPLACE, ID_SITE_REPORT, ID_SITE_COMMISSION, ID_SITE_COMPARE,
    ID_LANGUAGE_ENGLISH, ID_LANGUAGE_CHINESE, ID_HELP_ABOUT,
};

// The main window's menu enable flags, by index. Page states set them; each
// flag enables or disables one menu item when its popup opens.
enum MenuFlag : std::size_t {
    kFlagImport = 0,
    kFlagExport,
    kFlagRefresh,
    kFlagIpAssign,
    kFlagAutoAssign,
    kFlagCopy,
    kFlagClear,
    kFlagApply,
    kFlagEnglish,
    kFlagChinese,
    kFlagAbout,
    kFlagRename,
    kMenuFlagCount
};

// Flag index -> command id of the item it governs.
inline constexpr std::array<int, kMenuFlagCount> kMenuFlagCommands = {
    ID_FILE_IMPORT,   ID_FILE_EXPORT, ID_EDIT_REFRESH, ID_EDIT_IP_ASSIGN,
    ID_EDIT_AUTO_ASSIGN, ID_EDIT_COPY, ID_EDIT_CLEAR,  ID_EDIT_APPLY,
    ID_LANGUAGE_ENGLISH, ID_LANGUAGE_CHINESE, ID_HELP_ABOUT, ID_EDIT_RENAME,
};

// The key of a menu command, the same in both languages, as Qt's portable
// key text ("F5", "Ctrl+O"); the menus show it beside the item. Empty for a
// command without one.
const char* MenuShortcut(int commandId);

// Flag index of a command id, or -1 for a command without flag (Exit, the
// site file's items, the Site menu's items, and any id outside the menu): such an item stays
// enabled.
constexpr int MenuFlagForCommand(int commandId)
{
    for (std::size_t i = 0; i < kMenuFlagCommands.size(); ++i) {
        if (kMenuFlagCommands[i] == commandId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

enum class MenuItemKind { Command, Separator };

struct MenuItem {
    MenuItemKind kind = MenuItemKind::Command;
    std::string text;   // empty for a separator
    int commandId = 0;  // 0 for a separator
};

struct MenuPopup {
    std::string text;
    std::vector<MenuItem> items;
};

struct MenuBar {
    int resourceId = 0;  // IDR_MENU_ENGLISH or IDR_MENU_CHINESE
    UiLanguage language = UiLanguage::English;
    std::vector<MenuPopup> popups;
};

// Menu bar of a language (English for any value other than Chinese). The
// reference stays valid for the whole run.
const MenuBar& MenuFor(UiLanguage language);

}  // namespace korvo
