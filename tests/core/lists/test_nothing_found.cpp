// A discovery that no device answered: the text names every card asked
// through, or that there was none, in the UI language, with the causes.
#include <gtest/gtest.h>

#include "lists/NothingFound.h"
#include "texts/StringTable.h"

using namespace korvo;

namespace {

struct LanguageGuard {
    explicit LanguageGuard(UiLanguage language) { SetUiLanguage(language); }
    ~LanguageGuard() { SetUiLanguage(UiLanguage::English); }
};

}  // namespace

TEST(NothingFound, NamesTheCardsAskedThrough)
{
    const struct {
        UiLanguage language;
        std::vector<std::string> cards;
        std::string asked;  // what the text says after "Asked through: "
    } cases[] = {
        {UiLanguage::English, {"eth0 \xE2\x80\x94 192.168.0.5/24", "wlan0 \xE2\x80\x94 10.0.0.2/24"},
         "Asked through: eth0 \xE2\x80\x94 192.168.0.5/24; wlan0 \xE2\x80\x94 10.0.0.2/24 (to 255.255.255.255"},
        {UiLanguage::English, {SystemsChoiceAskedThrough("192.168.0.5")},
         "Asked through: the system's choice (192.168.0.5) (to"},
        {UiLanguage::English, {}, "Asked through: no network card with an IPv4 address (to"},
        {UiLanguage::Chinese, {"eth0 \xE2\x80\x94 192.168.0.5/24"},
         "询问经由：eth0 \xE2\x80\x94 192.168.0.5/24（发往"},
        {UiLanguage::Chinese, {}, "询问经由：没有带IPv4地址的网卡（发往"},
    };
    for (const auto& c : cases) {
        const LanguageGuard language(c.language);
        const std::string text = NothingFoundText(c.cards);
        EXPECT_NE(text.find(c.asked), std::string::npos) << text;
        // The causes follow on their own line, and no placeholder is left.
        EXPECT_NE(text.find('\n'), std::string::npos) << text;
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
        EXPECT_NE(text.find(c.language == UiLanguage::Chinese ? "防火墙" : "firewall"), std::string::npos) << text;
    }
}
