// Menu bars 132 (English) and 134 (Chinese).
#include "texts/MenuTexts.h"

namespace korvo {
namespace {

// For texts written in this source; the ampersand in them marks the access key, as usual in
// Windows menus.
MenuItem Command(const char* text, int commandId)
{
    return MenuItem{MenuItemKind::Command, text, commandId};
}

// For texts from the table, looked up at once in the given language.
MenuItem Command(TextId text, UiLanguage language, int commandId)
{
    return MenuItem{MenuItemKind::Command, LoadText(text, language), commandId};
}

// The Site menu, from the text table.
MenuPopup SitePopup(UiLanguage language)
{
    return {LoadText(TextId::SiteMenu, language),
            {Command(TextId::SiteCheckItem, language, ID_SITE_CHECK),
             Command(TextId::SiteReplaceItem, language, ID_SITE_REPLACE),
             Command(TextId::SiteReportItem, language, ID_SITE_REPORT),
             Command(TextId::CommissionItem, language, ID_SITE_COMMISSION),
             Command(TextId::SiteCompareItem, language, ID_SITE_COMPARE)}};
}

MenuItem Separator()
{
    // A separator has no text and command 0; its kind tells it apart.
    return MenuItem{MenuItemKind::Separator, std::string(), 0};
}

// The File menu: the site file's items, then the language's Import, Export
// and Exit.
MenuPopup FilePopup(UiLanguage language, const char* title, const char* import, const char* exportText,
                    const char* exit)
{
    return {title,
            {Command(TextId::SiteFileNewItem, language, ID_FILE_NEW_SITE),
             Command(TextId::SiteFileOpenItem, language, ID_FILE_OPEN_SITE),
             Command(TextId::SiteFileRecentItem, language, ID_FILE_RECENT_SITES),
             Command(TextId::SiteFileDetailsItem, language, ID_FILE_SITE_DETAILS), Separator(),
             Command(import, ID_FILE_IMPORT), Command(exportText, ID_FILE_EXPORT), Separator(),
             Command(exit, ID_APP_EXIT)}};
}

MenuBar BuildEnglish()
{
    MenuBar bar;
    bar.resourceId = IDR_MENU_ENGLISH;
    bar.language = UiLanguage::English;
    bar.popups = {
        FilePopup(UiLanguage::English, "&File", "&Import", "&Export", "E&xit"),
        {"&Edit",
         {Command("&Refresh", ID_EDIT_REFRESH), Separator(),
          Command("&IP assign", ID_EDIT_IP_ASSIGN), Command(TextId::RenameItem, UiLanguage::English, ID_EDIT_RENAME),
          Command("A&uto assign", ID_EDIT_AUTO_ASSIGN),
          Command("&Copy", ID_EDIT_COPY), Command("C&lear", ID_EDIT_CLEAR), Separator(),
          Command("&Apply", ID_EDIT_APPLY), Separator(),
          Command(TextId::UndoLastItem, UiLanguage::English, ID_EDIT_UNDO_LAST)}},
        SitePopup(UiLanguage::English),
        {"&Language",
         {Command("&English", ID_LANGUAGE_ENGLISH), Command("&Chinese", ID_LANGUAGE_CHINESE)}},
        {"&Help", {Command("&About", ID_HELP_ABOUT)}},
    };
    return bar;
}

MenuBar BuildChinese()
{
    MenuBar bar;
    bar.resourceId = IDR_MENU_CHINESE;
    bar.language = UiLanguage::Chinese;
    bar.popups = {
        FilePopup(UiLanguage::Chinese, "文件(&F)", "导入(&I)", "导出(&E)", "退出(&x)"),
        {"编辑(&E)",
         {Command("刷新(&R)", ID_EDIT_REFRESH), Separator(),
          Command("IP分配(&I)", ID_EDIT_IP_ASSIGN), Command(TextId::RenameItem, UiLanguage::Chinese, ID_EDIT_RENAME),
          Command("自动分配(&u)", ID_EDIT_AUTO_ASSIGN),
          Command("复制(&C)", ID_EDIT_COPY), Command("清除(C&)", ID_EDIT_CLEAR), Separator(),
          Command("应用(&A)", ID_EDIT_APPLY), Separator(),
          Command(TextId::UndoLastItem, UiLanguage::Chinese, ID_EDIT_UNDO_LAST)}},
        SitePopup(UiLanguage::Chinese),
        {"语言(&L)",
         {Command("英文(&E)", ID_LANGUAGE_ENGLISH), Command("简体中文(&C)", ID_LANGUAGE_CHINESE)}},
        {"帮助(&H)", {Command("关于(&A)", ID_HELP_ABOUT)}},
    };
    return bar;
}

}  // namespace

const char* MenuShortcut(int commandId)
{
    switch (commandId) {
    case ID_FILE_IMPORT: return "Ctrl+O";
    case ID_FILE_EXPORT: return "Ctrl+S";
    case ID_APP_EXIT: return "Ctrl+Q";
    case ID_EDIT_REFRESH: return "F5";
    case ID_EDIT_IP_ASSIGN: return "Ctrl+I";
    case ID_EDIT_RENAME: return "Ctrl+R";
    case ID_EDIT_APPLY: return "Ctrl+Return";
    case ID_SITE_CHECK: return "Ctrl+K";
    case ID_HELP_ABOUT: return "F1";
    default: return "";
    }
}

const MenuBar& MenuFor(UiLanguage language)
{
    // Both bars are built on the first call, whichever language is asked for, and then kept, so
    // the returned reference stays valid between calls. A language other than Chinese gets the
    // English bar.
    static const MenuBar english = BuildEnglish();
    static const MenuBar chinese = BuildChinese();
    return language == UiLanguage::Chinese ? chinese : english;
}

}  // namespace korvo
