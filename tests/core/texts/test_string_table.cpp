// UI text tables: identifiers, exact texts in both languages, language choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "texts/StringTable.h"

namespace korvo {
namespace {

// The printf placeholders of a text ("%d", "%s", ...), in order.
std::vector<std::string> Placeholders(const std::string& text)
{
    std::vector<std::string> found;
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty text and the
    // loop would read out of bounds.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // Takes a percent sign directly followed by a lowercase letter. "%d.%d.%d%s" gives %d, %d,
        // %d, %s, while a form with a width such as "%5d" is not found.
        if (text[i] == '%' && text[i + 1] >= 'a' && text[i + 1] <= 'z') {
            found.push_back(text.substr(i, 2));
        }
    }
    return found;
}

// Must stay the first test of this executable: nothing has set the language yet.
TEST(StringTableTest, DefaultsToEnglishAndLookupFollowsChosenLanguage)
{
    EXPECT_EQ(CurrentUiLanguage(), UiLanguage::English);
    EXPECT_EQ(LoadText(TextId::CameraTab), "Camera");

    // The chosen language is state shared by the whole process. The lookup with one argument
    // follows it from the next call on.
    SetUiLanguage(UiLanguage::Chinese);
    EXPECT_EQ(CurrentUiLanguage(), UiLanguage::Chinese);
    EXPECT_EQ(LoadText(TextId::CameraTab), "摄像机");
    // An explicit language wins over the chosen one, here English while Chinese is set.
    EXPECT_EQ(LoadText(TextId::CameraTab, UiLanguage::English), "Camera");

    // Puts the default back, so later tests in this process don't inherit Chinese from this one.
    SetUiLanguage(UiLanguage::English);
    EXPECT_EQ(LoadText(TextId::CameraTab), "Camera");
    EXPECT_EQ(LoadText(TextId::CameraTab, UiLanguage::Chinese), "摄像机");
}

// A text with its "%s" filled in, in the current language; a text without
// "%s" stays as it is.
TEST(StringTableTest, TextWithItsValue)
{
    EXPECT_EQ(LoadTextWith(TextId::NothingFoundSystemsChoice, "10.0.0.1"), "the system's choice (10.0.0.1)");
    EXPECT_EQ(LoadTextWith(TextId::RenameHiddenKept, "3"), "3 ticked rows hidden by the filter keep their names.");
    EXPECT_EQ(LoadTextWith(TextId::CameraTab, "x"), "Camera");
    SetUiLanguage(UiLanguage::Chinese);
    const std::string chinese = LoadTextWith(TextId::NothingFoundSystemsChoice, "10.0.0.1");
    SetUiLanguage(UiLanguage::English);
    EXPECT_NE(chinese.find("10.0.0.1"), std::string::npos);
    EXPECT_EQ(chinese.find("%s"), std::string::npos);
    EXPECT_NE(chinese, LoadTextWith(TextId::NothingFoundSystemsChoice, "10.0.0.1"));
}

// Each "%s" in turn takes the next value; a value holding "%s" is not
// filled again; "%s" beyond the values stay.
TEST(StringTableTest, FormatFilledInOrder)
{
    EXPECT_EQ(FilledText("%s of %s done", {"3", "5"}), "3 of 5 done");
    EXPECT_EQ(FilledText("%s and %s", {"%s"}), "%s and %s");
    EXPECT_EQ(FilledText("a %d %", {"x"}), "a %d %");
    EXPECT_EQ(FilledText("%s", {}), "%s");
    EXPECT_EQ(FilledText("", {"x"}), "");
}

// Only the exact value "cn" selects Chinese among these cases. Case matters, blanks are not
// trimmed, and unknown or empty values fall back to English.
TEST(StringTableTest, LanguageSetting)
{
    struct Case {
        const char* value;
        UiLanguage expected;
    };
    const Case cases[] = {
        {"cn", UiLanguage::Chinese}, {"CN", UiLanguage::English}, {"Cn", UiLanguage::English},
        {"en", UiLanguage::English}, {"", UiLanguage::English},   {"zh", UiLanguage::English},
        {"cn ", UiLanguage::English}, {" cn", UiLanguage::English}, {"chinese", UiLanguage::English},
    };
    for (const Case& c : cases) {
        // The quotes in the message make leading and trailing blanks visible, as in " cn".
        EXPECT_EQ(LanguageFromSetting(c.value), c.expected) << '"' << c.value << '"';
    }
    // The enum values are the Windows language identifiers: 1033 is 0x0409, English (United
    // States), and 2052 is 0x0804, Chinese (Simplified, PRC).
    EXPECT_EQ(static_cast<int>(UiLanguage::English), 1033);
    EXPECT_EQ(static_cast<int>(UiLanguage::Chinese), 2052);
    EXPECT_STREQ(LanguageSettingValue(UiLanguage::English), "en");
    EXPECT_STREQ(LanguageSettingValue(UiLanguage::Chinese), "cn");
    // The value written for Chinese must read back as Chinese, otherwise a stored choice would
    // turn into English.
    EXPECT_EQ(LanguageFromSetting(LanguageSettingValue(UiLanguage::Chinese)), UiLanguage::Chinese);
}

// Lookups here name the language explicitly, so the result doesn't depend on the language chosen
// at the time. Some ids share one text, such as 10110 and 10139, and are kept next to each other;
// they remain separate ids.
TEST(StringTableTest, ExactTextsInBothLanguages)
{
    struct Row {
        // A plain number instead of a TextId, so the rows tie each text to its numeric value and
        // not just to a name.
        int id;
        const char* english;
        const char* chinese;
    };
    // Chinese texts of 10102, 10112 and 10141 as raw UTF-8 bytes (full-width
    // parentheses, quotes and stop).
    const Row rows[] = {
        {103, "Windows sockets initialization failed.", "Windows接口初始化失败。"},
        {10001, "Orvane Setup Tool", "Orvane设置工具"},
        {10011, "Camera", "摄像机"},
        {10012, "Controller", "控制器"},
        {10013, "Camera Table", "\xe6\x91\x84\xe5\x83\x8f\xe5\x8f\xb0"},
        {10047, "Group - No", "群组 - 无"},
        {10056, "From :", "从 :"},
        {10102, "%d cameras (more than maximum number) are detected.",
         "\xe6\xa3\x80\xe6\xb5\x8b\xe5\x88\xb0\x25\x64\xe5\x8f\xb0\xe6\x91\x84\xe5\x83\x8f\xe6\x9c\xba"
         "\xef\xbc\x88\xe8\xb6\x85\xe5\x87\xba\xe4\xb8\x8a\xe9\x99\x90\xef\xbc\x89\xe3\x80\x82"},
        {10110, "Setup was succeeded.", "设置成功。"},
        {10139, "Setup was succeeded.", "设置成功。"},
        {10111, "Setup was failed.", "设置失败。"},
        {10140, "Setup was failed.", "设置失败。"},
        {10112, "Import was failed.\nSame \"Group\" number are set in the CSV file.",
         "\xe5\xaf\xbc\xe5\x85\xa5\xe5\xa4\xb1\xe8\xb4\xa5\xe3\x80\x82\x0a\x43\x53\x56\xe6\x96\x87\xe4"
         "\xbb\xb6\xe4\xb8\xad\xe8\xae\xbe\xe5\xae\x9a\xe4\xba\x86\xe7\x9b\xb8\xe5\x90\x8c\xe2\x80\x9c"
         "\xe7\xbe\xa4\xe7\xbb\x84\xe2\x80\x9d\xe7\xbc\x96\xe5\x8f\xb7\xe3\x80\x82"},
        {10115, "Import was failed.\nText format of \"Group\", %d, is incorrect.",
         "导入失败。\n“群组”%d的文本格式不正确。"},
        {10120,
         "List includes some updates.\nAre you sure you want to exit application with canceling to apply "
         "updates?",
         "列表包含一些更新。\n确定要取消应用更新并退出应用程序？"},
        {10131, "Orvane Setup Tool %d.%d.%d%s", "Orvane设置工具%d.%d.%d%s"},
        {10136, "No controller is found.", "未找到控制器。"},
        {10141, "[ : \" , (3 characters)] are unavailable for Name.",
         "\x5b\x20\x3a\x20\x22\x20\x2c\xef\xbc\x88\x33\xe4\xb8\xaa\xe5\xad\x97\xe7\xac\xa6\xef\xbc\x89"
         "\x5d\xe4\xb8\x8d\xe5\x8f\xaf\xe7\x94\xa8\xe4\xba\x8e\xe5\x90\x8d\xe7\xa7\xb0\xe3\x80\x82"},
        {10154, "Import was failed.\n%d cameras are set in the CSV file.", "导入失败。\nCSV文件中设定了%d台摄像机。"},
        {10155,
         "Language setting has been successfully changed. After restarting Orvane Setup Tool, it will be "
         "available.",
         "已成功更改语言设定。重新启动Orvane设置工具后语言设定有效。"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(LoadText(r.id, UiLanguage::English), r.english) << r.id;
        EXPECT_EQ(LoadText(r.id, UiLanguage::Chinese), r.chinese) << r.id;
    }
    // The escapes are real characters: one line feed, two double quotes.
    const std::string& text = LoadText(TextId::ImportSameGroup, UiLanguage::English);
    // A literal with doubled backslashes would still look right in the source but show "\n" to the
    // user. Counting the real characters and finding no backslash rules that out.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), '"'), 2);
    EXPECT_EQ(text.find('\\'), std::string::npos);
}

TEST(StringTableTest, EveryIdentifierHasTextInBothLanguages)
{
    const auto ids = TextIds();
    const std::vector<int> expected = {
        101,   103,   10001, 10002, 10003, 10004, 10011, 10012, 10013, 10027, 10028, 10029, 10030,
        10031, 10032, 10041, 10042, 10043, 10044, 10045, 10046, 10047, 10048, 10049, 10050, 10051,
        10052, 10053, 10054, 10055, 10056, 10057, 10058, 10059, 10060, 10061, 10065, 10066, 10067,
        10101, 10102, 10103, 10104, 10105, 10106, 10107, 10108, 10109, 10110, 10111, 10112, 10114,
        10115, 10116, 10117, 10118, 10120, 10121, 10122, 10123, 10124, 10126, 10127, 10128, 10129,
        10130, 10131, 10132, 10134, 10135, 10136, 10137, 10138, 10139, 10140, 10141, 10142, 10144,
        10145, 10146, 10147, 10148, 10149, 10150, 10151, 10152, 10154, 10155, 10157, 10158, 10159, 10160,
        10161, 10162, 10163, 10164, 10165, 10166, 10167, 10168, 10169, 10170, 10171, 10172, 10173, 10174,
        10175, 10176, 10177, 10178, 10179, 10180, 10181, 10182, 10183, 10184, 10185, 10186, 10187,
        10188, 10189, 10190, 10191, 10192, 10193, 10194, 10195, 10196, 10197, 10198, 10199, 10200,
        10201, 10202, 10203, 10204, 10205, 10206, 10207, 10208, 10209, 10210, 10211, 10212, 10213,
        10214, 10215, 10216, 10217, 10218, 10219, 10220, 10221,
        10222, 10223, 10224, 10225, 10226, 10227, 10228, 10229, 10230, 10231, 10232, 10233, 10234,
        10235, 10236, 10237, 10238, 10239, 10240, 10241, 10242, 10243, 10244, 10245, 10246, 10247,
        10248, 10249, 10250, 10251, 10252, 10253, 10254, 10255, 10256, 10257, 10258,
        10290, 10291, 10292,
        10300, 10301, 10302, 10303, 10304,
        10320, 10321, 10322, 10323, 10324, 10325, 10326,
        10340, 10341, 10342, 10343, 10344,
        10400, 10401, 10402, 10403, 10404, 10405, 10406, 10407, 10408, 10409, 10410, 10411, 10412,
        10413, 10414, 10415, 10416, 10417, 10418, 10419,
        10600, 10601, 10602, 10603, 10604, 10605, 10606, 10607, 10608, 10609, 10610, 10611,
        10612, 10613, 10614, 10615, 10616, 10617, 10618,
        10700, 10701, 10702, 10703, 10704, 10705, 10706, 10707, 10708, 10709, 10710, 10711, 10712,
        10713, 10714, 10715, 10716, 10717, 10718, 10719, 10720, 10721, 10722, 10723,
        10800, 10801, 10802, 10803, 10810, 10811, 10812, 10813, 10814, 10815, 10816, 10817, 10818,
        10819, 10820, 10821, 10822, 10823, 10824, 10825, 10826, 10827, 10828, 10829, 10830, 10831,
        10832, 10833, 10834,
        10840, 10841, 10842, 10843, 10844, 10845, 10846, 10847, 10848, 10849, 10850, 10851, 10852,
        10853, 10854, 10855, 10856, 10857, 10858, 10859, 10860, 10861, 10862, 10863, 10864, 10865,
        10866, 10867, 10868, 10869, 10870, 10871, 10872, 10873, 10874, 10875, 10876, 10877, 10878, 10879, 10880,
        10900, 10901, 10902, 10903, 10904, 10905, 10906, 10907, 10908,
        10950, 10951, 10952, 10953, 10954, 10955, 10956, 10957, 10958, 10959, 10960, 10961, 10962,
        10963, 10964, 10965, 10966, 10967,
        10970, 10971, 10972, 10973, 10974, 10975, 10976, 10977, 10978, 10979, 10980, 10981, 10982,
        10983, 10984, 10985, 10986,
        11000, 11001, 11002, 11003, 11004, 11005, 11006, 11007, 11008, 11009, 11010, 11011, 11012,
        11013, 11014, 11015, 11016, 11017, 11018, 11019, 11020, 11021, 11022, 11023, 11024, 11025,
        11026, 11027, 11028, 11029, 11030, 11031, 11032, 11033, 11034, 11035, 11036, 11037, 11038,
        11039, 11040, 11041, 11042, 11043, 11044, 11045, 11046, 11047, 11048, 11049, 11050, 11051,
        11052, 11053,
        11100, 11101, 11102, 11103, 11104, 11105, 11106, 11107,
    };
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), expected);

    for (int id : ids) {
        const std::string& english = LoadText(id, UiLanguage::English);
        const std::string& chinese = LoadText(id, UiLanguage::Chinese);
        EXPECT_FALSE(english.empty()) << id;
        EXPECT_FALSE(chinese.empty()) << id;
        EXPECT_TRUE(std::all_of(english.begin(), english.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << id;
        // Callers format either language with the same arguments.
        EXPECT_EQ(Placeholders(english), Placeholders(chinese)) << id;
    }
    // The system menu's About item and the About box's second line.
    EXPECT_EQ(LoadText(TextId::AboutMenuItem, UiLanguage::English), LoadText(TextId::AboutMenuItem, UiLanguage::Chinese));
    EXPECT_NE(LoadText(TextId::AboutMenuItem, UiLanguage::English).find("About"), std::string::npos);
}

TEST(StringTableTest, UnknownIdentifierGivesEmptyText)
{
    // Covers zero, a negative number, gaps inside the table such as 102 and 10113, the number just
    // after a block (10005), and values far beyond the last identifier.
    for (int id : {0, -1, 1, 102, 104, 10000, 10005, 10113, 10133, 10156, 65535, 99999}) {
        EXPECT_TRUE(LoadText(id, UiLanguage::English).empty()) << id;
        EXPECT_TRUE(LoadText(id, UiLanguage::Chinese).empty()) << id;
        // The lookup that follows the chosen language must treat unknown identifiers the same way
        // as the explicit one.
        EXPECT_TRUE(LoadText(id).empty()) << id;
    }
}

}  // namespace
}  // namespace korvo
