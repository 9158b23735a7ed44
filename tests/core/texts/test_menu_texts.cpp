// Menu bars of both languages: structure, command ids, texts, enable flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "texts/MenuTexts.h"
#include "texts/StringTable.h"

namespace korvo {
namespace {

// The constants are compared with literal numbers, so renumbering one fails here even if the menus
// are built from the same constants and change with it.
TEST(MenuTextsTest, CommandIdValues)
{
    EXPECT_EQ(ID_FILE_IMPORT, 30001);
    EXPECT_EQ(ID_FILE_EXPORT, 30002);
    EXPECT_EQ(ID_EDIT_REFRESH, 30003);
    EXPECT_EQ(ID_EDIT_AUTO_ASSIGN, 30004);
    EXPECT_EQ(ID_EDIT_COPY, 30005);
    EXPECT_EQ(ID_EDIT_APPLY, 30006);
    EXPECT_EQ(ID_HELP_ABOUT, 30007);
    EXPECT_EQ(ID_EDIT_IP_ASSIGN, 30008);
    EXPECT_EQ(ID_EDIT_CLEAR, 30009);
    EXPECT_EQ(ID_LANGUAGE_ENGLISH, 32771);
    EXPECT_EQ(ID_LANGUAGE_CHINESE, 32772);
    EXPECT_EQ(ID_APP_EXIT, 57665);
    // This id belongs to no item of the menus checked below. It is separate from ID_HELP_ABOUT,
    // and the last test expects it to have no enable flag.
    EXPECT_EQ(IDM_ABOUTBOX, 16);
    EXPECT_EQ(MenuFor(UiLanguage::English).resourceId, 132);
    EXPECT_EQ(MenuFor(UiLanguage::Chinese).resourceId, 134);
}

// Popup text, or an item (text, id); a separator has empty text and id 0.
struct Line {
    bool popup;
    // Borrowed pointer: expected lines point to literals, actual lines point into the strings of
    // the checked MenuBar, which must outlive them.
    const char* text;
    int id;
};

// Flattens the bar into one list in display order, each popup followed by its items, then compares
// line by line. The File popup and its three items take indexes 0 to 3, so the Edit popup is
// expected at index 4; a failure prints that index.
void ExpectMenu(const MenuBar& bar, const std::vector<Line>& expected)
{
    std::vector<Line> lines;
    for (const MenuPopup& popup : bar.popups) {
        // The loops bind by reference on purpose. With a copied popup, the stored c_str() pointers
        // would dangle after its iteration.
        lines.push_back({true, popup.text.c_str(), 0});
        for (const MenuItem& item : popup.items) {
            // Comparing the two conditions checks both directions: a separator must have id 0, and
            // an item of another kind must have a nonzero id.
            EXPECT_EQ(item.kind == MenuItemKind::Separator, item.commandId == 0);
            lines.push_back({false, item.text.c_str(), item.commandId});
        }
    }
    // ASSERT leaves this helper when the sizes differ, so the loop can't index past the shorter
    // list. The calling test still goes on to its next menu.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].popup, expected[i].popup) << i;
        // Compares characters; EXPECT_EQ on two const char pointers would compare addresses.
        EXPECT_STREQ(lines[i].text, expected[i].text) << i;
        EXPECT_EQ(lines[i].id, expected[i].id) << i;
    }
}

TEST(MenuTextsTest, ExactMenusOfBothLanguages)
{
    const MenuBar& english = MenuFor(UiLanguage::English);
    EXPECT_EQ(english.language, UiLanguage::English);
    ExpectMenu(english, {
                            {true, "&File", 0},
                            {false, "&New site...", 30014},
                            {false, "&Open site...", 30015},
                            {false, "&Recent sites", 30016},
                            {false, "Site &details...", 30017},
                            {false, "", 0},
                            {false, "&Import", 30001},
                            {false, "&Export", 30002},
                            {false, "", 0},
                            {false, "E&xit", 57665},
                            {true, "&Edit", 0},
                            {false, "&Refresh", 30003},
                            {false, "", 0},
                            {false, "&IP assign", 30008},
                            {false, "Re&name ticked rows...", 30013},
                            {false, "A&uto assign", 30004},
                            {false, "&Copy", 30005},
                            {false, "C&lear", 30009},
                            {false, "", 0},
                            {false, "&Apply", 30006},
                            {false, "", 0},
                            {false, "&Undo last change", 30030},
                            {true, "&Site", 0},
                            {false, "&Check site...", 30010},
                            {false, "&Replace a camera...", 30011},
                            {false, "Site re&port...", 30012},
                            {false, "Co&mmission from plan...", 30018},
                            {false, "Compare with &handover...", 30040},
                            {true, "&Language", 0},
                            {false, "&English", 32771},
                            {false, "&Chinese", 32772},
                            {true, "&Help", 0},
                            {false, "&About", 30007},
                        });
    const MenuBar& chinese = MenuFor(UiLanguage::Chinese);
    EXPECT_EQ(chinese.language, UiLanguage::Chinese);
    ExpectMenu(chinese, {
                            {true, "文件(&F)", 0},
                            {false, "新建站点(&N)...", 30014},
                            {false, "打开站点(&O)...", 30015},
                            {false, "最近的站点(&R)", 30016},
                            {false, "站点信息(&D)...", 30017},
                            {false, "", 0},
                            {false, "导入(&I)", 30001},
                            {false, "导出(&E)", 30002},
                            {false, "", 0},
                            {false, "退出(&x)", 57665},
                            {true, "编辑(&E)", 0},
                            {false, "\xe5\x88\xb7\xe6\x96\xb0(&R)", 30003},
                            {false, "", 0},
                            {false, "IP分配(&I)", 30008},
                            {false, "重命名勾选的行(&N)...", 30013},
                            {false, "自动分配(&u)", 30004},
                            {false, "复制(&C)", 30005},
                            {false, "\xe6\xb8\x85\xe9\x99\xa4(C&)", 30009},
                            {false, "", 0},
                            {false, "应用(&A)", 30006},
                            {false, "", 0},
                            {false, "撤销上次更改(&U)", 30030},
                            {true, "站点(&S)", 0},
                            {false, "检查站点(&C)...", 30010},
                            {false, "更换摄像机(&R)...", 30011},
                            {false, "站点报告(&P)...", 30012},
                            {false, "按计划调试(&M)...", 30018},
                            {false, "与交接比较(&H)...", 30040},
                            {true, "语言(&L)", 0},
                            {false, "英文(&E)", 32771},
                            {false, "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87(&C)", 32772},
                            {true, "帮助(&H)", 0},
                            {false, "关于(&A)", 30007},
                        });
}

// Collects command ids in display order across all popups, so comparing two results also compares
// the order of the items.
std::vector<int> CommandIds(const MenuBar& bar)
{
    std::vector<int> ids;
    for (const MenuPopup& popup : bar.popups) {
        for (const MenuItem& item : popup.items) {
            // Without this filter the two separators of the Edit menu would add 0 twice and break
            // the uniqueness check below.
            if (item.kind == MenuItemKind::Command) {
                ids.push_back(item.commandId);
            }
        }
    }
    return ids;
}

TEST(MenuTextsTest, CommandIdsMatchNamedConstantsAndFlags)
{
    const std::vector<int> english = CommandIds(MenuFor(UiLanguage::English));
    EXPECT_EQ(english, CommandIds(MenuFor(UiLanguage::Chinese)));
    EXPECT_EQ(english, std::vector<int>(kMenuCommandIds.begin(), kMenuCommandIds.end()));
    EXPECT_EQ(std::set<int>(english.begin(), english.end()).size(), english.size());

    // Flag order: Import, Export, Refresh, IP assign, Auto assign, Copy, Clear,
    // Apply, English, Chinese, About, Rename.
    const std::vector<int> flagOrder = {30001, 30002, 30003, 30008, 30004, 30005,
                                        30009, 30006, 32771, 32772, 30007, 30013};
    ASSERT_EQ(static_cast<std::size_t>(kMenuFlagCount), flagOrder.size());
    EXPECT_EQ(std::vector<int>(kMenuFlagCommands.begin(), kMenuFlagCommands.end()), flagOrder);
    EXPECT_EQ(kMenuFlagCommands[kFlagIpAssign], ID_EDIT_IP_ASSIGN);
    EXPECT_EQ(kMenuFlagCommands[kFlagAbout], ID_HELP_ABOUT);

    // Every menu command but Exit, the site file's (Undo last change with
    // them: it needs an open site) and the Site menu's has
    // exactly one flag.
    for (int id : english) {
        const int flag = MenuFlagForCommand(id);
        if (id == ID_APP_EXIT || id == ID_SITE_CHECK || id == ID_SITE_REPLACE || id == ID_SITE_REPORT || id == ID_SITE_COMMISSION || id == ID_SITE_COMPARE ||
            id == ID_FILE_NEW_SITE || id == ID_FILE_OPEN_SITE || id == ID_FILE_RECENT_SITES ||
            id == ID_FILE_SITE_DETAILS || id == ID_EDIT_UNDO_LAST) {
            EXPECT_EQ(flag, -1);
        } else {
            ASSERT_GE(flag, 0) << id;
            EXPECT_EQ(kMenuFlagCommands[static_cast<std::size_t>(flag)], id);
        }
    }
    EXPECT_EQ(MenuFlagForCommand(0), -1);
    EXPECT_EQ(MenuFlagForCommand(IDM_ABOUTBOX), -1);
}

// The keys beside the items: one command each, the same in both languages
// (they are by command id), Refresh on F5.
TEST(MenuTextsTest, ShortcutsAreOneCommandEach)
{
    std::set<std::string> keys;
    int withKey = 0;
    for (int id : kMenuCommandIds) {
        const std::string key = MenuShortcut(id);
        if (!key.empty()) {
            ++withKey;
            EXPECT_TRUE(keys.insert(key).second) << key;
        }
    }
    EXPECT_GE(withKey, 6);
    EXPECT_STREQ(MenuShortcut(ID_EDIT_REFRESH), "F5");
    EXPECT_STREQ(MenuShortcut(ID_EDIT_RENAME), "Ctrl+R");
    EXPECT_STREQ(MenuShortcut(0), "");
}


// The Network menu is made at run time from the cards found (the window's
// MainWindow::FillNetworkMenu); its texts in both languages, the mark of a
// card in use that has gone among them.
TEST(MenuTextsTest, NetworkMenuTextsOfBothLanguages)
{
    struct Expected {
        TextId id;
        const char* english;
        const char* chinese;
    };
    const Expected texts[] = {
        {TextId::NetworkMenu, "&Network", "网络(&N)"},
        {TextId::NetworkAllCards, "All &cards", "所有网卡(&C)"},
        {TextId::NetworkSystemsChoice, "&System's choice", "系统选择(&S)"},
        {TextId::NetworkCardGone, "%s (not found)", "%s（未找到）"},
        {TextId::SimulationMenuItem, "Simulated &devices", "模拟设备(&D)"},
    };
    for (const Expected& e : texts) {
        EXPECT_EQ(LoadText(e.id, UiLanguage::English), e.english);
        EXPECT_EQ(LoadText(e.id, UiLanguage::Chinese), e.chinese);
    }
}

}  // namespace
}  // namespace korvo
