// Validation rules: result codes and the diagnostic line of each failure.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/DiagLog.h"
#include "validation/Validator.h"

using korvo::Validator;

namespace {

// One captured log call. The strings are copies, so they stay valid after the logger's own buffers
// are gone.
struct Entry {
    int category;
    std::string text;
    std::string unit;
};

// Held while a listener appends, so that log calls from several threads can't corrupt the vector.
std::mutex g_mutex;
// Global because the listener is handed over to CRLog and the fixture keeps no pointer to it; this
// is where both sides meet.
std::vector<Entry> g_entries;

// Log listener that stores the category, text and unit of a call in g_entries and ignores the last
// argument.
class Capture : public CRLog::Listener {
public:
    void Log(int category, const std::string& text, const char* unit, int) override
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        // The unit may be null, and building a std::string from a null pointer is undefined
        // behaviour, so null is stored as an empty unit.
        g_entries.push_back({category, text, unit ? unit : ""});
    }
};

// Fixture for all rule tests. SetUp installs a fresh listener, the rule under test writes to it
// through CRLog, and Expect compares what arrived and then empties the list for the next case.
class JudgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listeners are registered for the whole process, so leftovers are removed first; a second
        // Capture would record each line twice.
        CRLog::ClearListeners();
        g_entries.clear();
        // A fatal failure in SetUp skips the test body. Without a listener, cases that expect no
        // log line would pass without proving anything.
        ASSERT_TRUE(CRLog::AddListener(std::make_unique<Capture>()));
    }
    void TearDown() override { CRLog::ClearListeners(); }

    // Checks the result and that exactly the expected line (or none) was
    // logged, as a "[SYMPTOM]" entry of the unit "Judge".
    void Expect(int result, int expected, const char* log, const std::string& what)
    {
        // The cases run in loops through this one function, so the trace is what tells which input
        // failed.
        SCOPED_TRACE(what);
        EXPECT_EQ(result, expected);
        if (log == nullptr) {
            EXPECT_TRUE(g_entries.empty()) << (g_entries.empty() ? "" : g_entries[0].text);
        } else {
            // Fatal, because the next lines read g_entries[0], which doesn't exist if nothing was
            // logged.
            ASSERT_EQ(g_entries.size(), 1u);
            EXPECT_EQ(g_entries[0].text, log);
            EXPECT_EQ(g_entries[0].category, CRLog::kSymptom);
            EXPECT_EQ(g_entries[0].unit, "Judge");
        }
        // Must stay at the end. The rule is called while the arguments of Expect are evaluated, so
        // its log line is already in the list when the body starts; clearing there would discard
        // it.
        g_entries.clear();
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // Validator.
    Validator judge;
};

struct TextCase {
    // A std::string, not a char pointer, so that a case can contain a zero byte.
    std::string text;
    int expected;
    // Null means that the rule must log nothing.
    const char* log;
};

struct GroupCase {
    std::string text;
    // Passed as the second argument of CheckGroupText; it decides which range limits apply.
    int perGroup;
    int expected;
    const char* log;
};

// The first five characters must be "Group", and the rest is split at the first "-", so
// "Group1-1-1" leaves "1-1" as a non-numeric second part. With 7 per group, groups up to 16 pass;
// with 10, groups up to 10, hence "Group16-7" passes one and fails the other. The other sizes used
// here have no range limit. An empty group number counts as 0, and the range message names the
// group even if the second number is out of range, as for "Group1-8".
TEST_F(JudgeTest, GroupText)
{
    const GroupCase cases[] = {
        {"Group1-1", 7, 0, nullptr},
        {"Group16-7", 7, 0, nullptr},
        {"Group16-7", 10, 1001, "[CHECK_GRPSTRING]Group number is range over:16-&d"},
        {"Group10-10", 10, 0, nullptr},
        {"Group11-1", 10, 1001, "[CHECK_GRPSTRING]Group number is range over:11-&d"},
        {"Group1-8", 7, 1001, "[CHECK_GRPSTRING]Group number is range over:1-&d"},
        {"Group17-1", 7, 1001, "[CHECK_GRPSTRING]Group number is range over:17-&d"},
        {"Group1-0", 10, 1001, "[CHECK_GRPSTRING]Group number is range over:1-&d"},
        {"Group-1", 7, 1001, "[CHECK_GRPSTRING]Group number is range over:0-&d"},
        {"Group-1", 10, 1001, "[CHECK_GRPSTRING]Group number is range over:0-&d"},
        {"Group-1", 5, 0, nullptr},
        {"Group-", 0, 0, nullptr},
        {"Group99-99", 12, 0, nullptr},
        {"Group99999999999999999999-1", 3, 0, nullptr},  // huge number, no range rule
        {"Grp1-1", 7, 1001, "[CHECK_GRPSTRING]Invalid string:str=Grp1-"},
        {"group1-1", 7, 1001, "[CHECK_GRPSTRING]Invalid string:str=group"},
        {"Gro", 7, 1001, "[CHECK_GRPSTRING]Invalid string:str=Gro"},
        {"", 7, 1001, "[CHECK_GRPSTRING]Invalid string:str="},
        {"Group", 7, 1001, "[CHECK_GRPSTRING]Separator less."},
        {"Group12", 7, 1001, "[CHECK_GRPSTRING]Separator less."},
        {"Group1a-1", 7, 1002, "[CHECK_GRPSTRING]Non-numeric:str=1a"},
        {"Group 1-1", 7, 1002, "[CHECK_GRPSTRING]Non-numeric:str= 1"},
        {"Group1-1x", 7, 1002, "[CHECK_GRPSTRING]Non-numeric:str=1x"},
        {"Group1-1-1", 7, 1002, "[CHECK_GRPSTRING]Non-numeric:str=1-1"},
    };
    for (const auto& c : cases)
        Expect(judge.CheckGroupText(c.text, c.perGroup), c.expected, c.log,
               c.text + " / " + std::to_string(c.perGroup));
}

// Up to eight characters are allowed, and an empty name passes. 1005 stands for a colon, double
// quote or comma, 1004 for a character outside printable ASCII. The logged len is the position of
// the first offender counted from 1: in "CAM:1" the colon is the fourth character.
TEST_F(JudgeTest, Name)
{
    // The case with a zero byte passes its length explicitly; built from the bare literal, the
    // string would end after "A" and be valid.
    const TextCase cases[] = {
        {"", 0, nullptr},
        {"CAM01", 0, nullptr},
        {"ABCDEFGH", 0, nullptr},
        {" ~!@#$%^", 0, nullptr},
        {"ABCDEFGHI", 1003, "[CHECK_STRING]Over length:length=9, str=ABCDEFGHI"},
        {"CAM:1", 1005, "[CHECK_STRING]Invalid string:len=4"},
        {"\"x", 1005, "[CHECK_STRING]Invalid string:len=1"},
        {"a,b", 1005, "[CHECK_STRING]Invalid string:len=2"},
        {"AB\tC", 1004, "[CHECK_STRING]Invalid string:len=3"},
        {"AB\x7f", 1004, "[CHECK_STRING]Invalid string:len=3"},
        {"\xe6\x97\xa5", 1004, "[CHECK_STRING]Invalid string:len=1"},
        {std::string("A\0B", 3), 1004, "[CHECK_STRING]Invalid string:len=2"},
        {"a:\t", 1005, "[CHECK_STRING]Invalid string:len=2"},  // first offender decides
        {"a\t:", 1004, "[CHECK_STRING]Invalid string:len=2"},
    };
    for (const auto& c : cases)
        Expect(judge.CheckName(c.text), c.expected, c.log, c.text);
}

// The length is judged first: fewer than 7 or more than 15 characters give 1009, so "1.2.3" with 5
// fails there and not for its missing part. The parts follow from left to right: the first must be
// 1 to 223, the others 0 to 255, and an empty part counts as 0. "1.2.345" has 7 characters but
// just two dots and gives 1006.
TEST_F(JudgeTest, IpAddress)
{
    const TextCase cases[] = {
        {"192.168.0.1", 0, nullptr},
        {"1.0.0.0", 0, nullptr},
        {"223.255.255.255", 0, nullptr},
        {"10..20.30", 0, nullptr},
        {"1.2.3.4.5", 0, nullptr},
        {"1.2.3.4.x", 0, nullptr},  // after a fifth "." nothing counts
        {"10.20.30.", 0, nullptr},  // empty fourth part is 0
        {"0.1.2.3", 1008, "[CHECK_IPADDR]Invalid address number:0"},
        {"224.0.0.1", 1008, "[CHECK_IPADDR]Invalid address number:224"},
        {"1.256.0.1", 1008, "[CHECK_IPADDR]Invalid address number:256"},
        {"1.2.3.256", 1008, "[CHECK_IPADDR]Invalid address number:256"},
        {".1.2.3", 1009, "[CHECK_IPADDR]Over length."},
        {"...1234", 1008, "[CHECK_IPADDR]Invalid address number:0"},
        {"1.2.3", 1009, "[CHECK_IPADDR]Over length."},
        {"1.2.3456789012", 1006, "[CHECK_IPADDR]Octet less."},
        {"1234.1234.12345", 1008, "[CHECK_IPADDR]Invalid address number:1234"},
        {"1.2.345", 1006, "[CHECK_IPADDR]Octet less."},
        {"1234567", 1006, "[CHECK_IPADDR]Octet less."},
        {"192.168.100.1000", 1009, "[CHECK_IPADDR]Over length."},
        {" 1.2.3.4", 1007, "[CHECK_IPADDR]Non-numeric."},
        {"1.2.3.4 ", 1007, "[CHECK_IPADDR]Non-numeric."},
        {"1.2.-3.4", 1007, "[CHECK_IPADDR]Non-numeric."},
        // part 1 is judged completely before part 2 is looked at
        {"0.x.2.3", 1008, "[CHECK_IPADDR]Invalid address number:0"},
        {"1.x.300", 1007, "[CHECK_IPADDR]Non-numeric."},
        {"1.2.999999999999", 1009, "[CHECK_IPADDR]Over length."},
        {"1.2.3.999999999", 1008, "[CHECK_IPADDR]Invalid address number:999999999"},
    };
    for (const auto& c : cases)
        Expect(judge.CheckIpAddress(c.text), c.expected, c.log, c.text);
}

TEST_F(JudgeTest, SubnetMask)
{
    const TextCase cases[] = {
        {"255.255.255.0", 0, nullptr},
        {"224.0.0.0", 0, nullptr},
        {"255.255.255.255", 0, nullptr},
        {"255.255.255.252", 0, nullptr},
        {"255.128.0.0", 0, nullptr},
        {"254.0.0.0", 0, nullptr},
        {"192.0.0.0", 1008, "[CHECK_SUBNET]Invalid address number:192"},
        {"0.0.0.0", 1008, "[CHECK_SUBNET]Invalid address number:0"},
        {"255.0.255.0", 1008, "[CHECK_SUBNET]Invalid address number:255"},
        {"255.255.253.0", 1008, "[CHECK_SUBNET]Invalid address number:253"},
        {"255.255.128.128", 1008, "[CHECK_SUBNET]Invalid address number:128"},
        {"255.1.0.0", 1008, "[CHECK_SUBNET]Invalid address number:1"},
        {"255.255.0", 1006, "[CHECK_SUBNET]Octet less."},
        {"255.0.", 1009, "[CHECK_SUBNET]Over length."},
        {"255.255.255.0000000", 1009, "[CHECK_SUBNET]Over length."},
        {"255.255255.0", 1008, "[CHECK_SUBNET]Invalid address number:255255"},
        {"255.255255", 1006, "[CHECK_SUBNET]Octet less."},
        {"255.255.25a.0", 1007, "[CHECK_SUBNET]Non-numeric."},
    };
    for (const auto& c : cases)
        Expect(judge.CheckSubnetMask(c.text), c.expected, c.log, c.text);
}

TEST_F(JudgeTest, Gateway)
{
    const TextCase cases[] = {
        {"0.0.0.0", 0, nullptr},
        {"192.168.0.254", 0, nullptr},
        {"223.0.0.0", 0, nullptr},
        {"0..00.00", 0, nullptr},
        {"0.0.0.1", 1008, "[CHECK_IPADDR]Invalid address number:1"},
        {"0.5.0.0", 1008, "[CHECK_IPADDR]Invalid address number:5"},
        {"224.0.0.1", 1008, "[CHECK_IPADDR]Invalid address number:224"},
        {"10.0.0.256", 1008, "[CHECK_IPADDR]Invalid address number:256"},
        {"...999999999999", 1008, "[CHECK_IPADDR]Invalid address number:2147483647"},
        {"0.0.0", 1009, "[CHECK_IPADDR]Over length."},
        {"0.0.0x0", 1006, "[CHECK_IPADDR]Octet less."},
        {"0.0.0.0x", 1007, "[CHECK_IPADDR]Non-numeric."},
    };
    for (const auto& c : cases)
        Expect(judge.CheckGateway(c.text), c.expected, c.log, c.text);
}

// The text must have 17 characters, split by "-" into six parts of two hex digits in either case.
// "AABB-CC-DD-EE-FFF" has the right length but a first part of four, so it gives 1013 like a wrong
// total length. Other separators give 1010, and a bad digit gives 1011 with the whole part in the
// log, "AG" for example.
TEST_F(JudgeTest, MacAddress)
{
    const TextCase cases[] = {
        {"AA-BB-CC-DD-EE-FF", 0, nullptr},
        {"aa-bb-cc-dd-ee-ff", 0, nullptr},
        {"00-1a-2B-3c-4D-5e", 0, nullptr},
        {"AA-BB-CC-DD-EE-F-", 1013, "[CHECK_MACADDR]Over length."},
        {"AABB-CC-DD-EE-FFF", 1013, "[CHECK_MACADDR]Over length."},
        {"AA-BB-CC-DD-EE-FF0", 1013, "[CHECK_MACADDR]Over length."},
        {"AA-BB-CC-DD-EE-F", 1013, "[CHECK_MACADDR]Over length."},
        {"", 1013, "[CHECK_MACADDR]Over length."},
        {"AA:BB:CC:DD:EE:FF", 1010, "[CHECK_MACADDR]Separator less."},
        {"AA-BB-CC-DD-EEFFF", 1010, "[CHECK_MACADDR]Separator less."},
        {"AG-BB-CC-DD-EE-FF", 1011, "[CHECK_MACADDR]Non-Hex:str=AG"},
        {"AA-BB-CC-DD-EE-F ", 1011, "[CHECK_MACADDR]Non-Hex:str=F "},
        {"AA-BB-CC-DD-EE-FF", 0, nullptr},
        {"A%-BB-CC-DD-EE-FF", 1011, "[CHECK_MACADDR]Non-Hex:str=A%"},
    };
    for (const auto& c : cases)
        Expect(judge.CheckMacAddress(c.text), c.expected, c.log, c.text);
}

// The comparison ignores case but doesn't trim, so a trailing blank makes two addresses differ.
// Two empty addresses don't count as equal, which keeps entries without an address from being
// reported as duplicates.
TEST_F(JudgeTest, SameMacAddress)
{
    struct Case {
        std::string a, b;
        int expected;
    } const cases[] = {
        {"AA-BB-CC-DD-EE-FF", "aa-bb-cc-dd-ee-ff", 2002},
        {"aa-bb-cc-dd-ee-ff", "aa-bb-cc-dd-ee-ff", 2002},
        {"AA-BB-CC-DD-EE-FF", "AA-BB-CC-DD-EE-FE", 0},
        {"AA-BB-CC-DD-EE-FF", "AA-BB-CC-DD-EE-FF ", 0},
        {"", "", 0},
        {"", "aa", 0},
        {"aa", "", 0},
    };
    for (const auto& c : cases)
        Expect(judge.IsSameMacAddress(c.a, c.b), c.expected, nullptr, c.a + " / " + c.b);
}

TEST_F(JudgeTest, SameIpAddress)
{
    Expect(judge.IsSameIpAddress({192, 168, 0, 1}, {192, 168, 0, 1}), 2001, nullptr, "equal");
    // Unlike two empty MAC addresses, two all-zero IP addresses do count as equal.
    Expect(judge.IsSameIpAddress({0, 0, 0, 0}, {0, 0, 0, 0}), 2001, nullptr, "zero");
    Expect(judge.IsSameIpAddress({192, 168, 0, 1}, {192, 168, 0, 2}), 0, nullptr, "last");
    Expect(judge.IsSameIpAddress({1, 168, 0, 1}, {192, 168, 0, 1}), 0, nullptr, "first");
    // Written without dots, both addresses would read 11111, so this case fails if the octets are
    // ever joined as text before comparing.
    Expect(judge.IsSameIpAddress({1, 11, 1, 1}, {11, 1, 1, 1}), 0, nullptr, "shifted digits");
}

// The result is 1 from 2.02 on and, for major version 0, from 0.53 on; 1.99 still gives 0. The
// minor part is compared as a whole number, so "2.1" is below "2.10". Just two of its digits
// count: "0.521" is read as 52 and gives 0. A text that doesn't start with a number gives 1, while
// a leading blank is skipped.
TEST_F(JudgeTest, TakesMaskAndGateway)
{
    struct Case {
        std::string version;
        int expected;
    } const cases[] = {
        {"2.01", 0}, {"2.02", 1}, {"2.00", 0}, {"2.1", 0},   {"2.10", 1},
        {"0.52", 0}, {"0.53", 1}, {"0.00", 0}, {"1.99", 0},  {"1", 0},
        {"2", 0},    {"3.00", 1}, {"0", 0},    {"", 1},      {"abc", 1},
        {"v2.01", 1}, {"-1.00", 1}, {"0.-1", 1}, {"0.521", 0}, {" 2.01", 0},
        {"99999999999.00", 1}, {"2.01x", 0},
    };
    for (const auto& c : cases)
        Expect(judge.TakesMaskAndGateway(c.version), c.expected, nullptr, "version " + c.version);
}

TEST_F(JudgeTest, HostPart)
{
    struct Case {
        std::string ip, mask;
        int expected;
    } const cases[] = {
        {"192.168.0.0", "255.255.255.0", 1008},
        {"192.168.0.255", "255.255.255.0", 1008},
        {"192.168.0.1", "255.255.255.0", 0},
        {"192.168.0.254", "255.255.255.0", 0},
        {"192.168.1.0", "255.255.254.0", 0},
        {"192.168.1.255", "255.255.254.0", 1008},
        {"192.168.0.255", "255.255.254.0", 0},
        {"192.168.0.0", "255.255.254.0", 1008},
        {"192.168.1.1", "255.255.255.255", 1008},
        {"10.0.0.1", "255.255.255.255", 1008},
        {"192.168.0.1", "255.255.255", 1006},
        {"192.168.1", "255.255.255.0", 1006},
        {"192.168.0.257", "255.255.255.0", 0},   // 257 keeps its low 8 bits: 1
        {"192.168.0.511", "255.255.255.0", 1008},  // low 8 bits: 255
    };
    // This rule logs nothing even when it fails, so a null log is expected for the error codes
    // too.
    for (const auto& c : cases)
        Expect(judge.CheckHostPart(c.ip, c.mask), c.expected, nullptr, c.ip + " / " + c.mask);
}

// Every rule is a virtual operation of the mix-in base, so pages can
// reach them through a Validator reference.
TEST_F(JudgeTest, RulesAreOverridable)
{
    struct Lenient : Validator {
        // The signature must match the base exactly, including const; override turns a mismatch
        // into a compile error.
        int CheckName(const std::string&) const override { return 0; }
    } lenient;
    // The calls go through a base reference, because a call on lenient itself would find the new
    // CheckName even if it weren't virtual.
    const Validator& base = lenient;
    // The text has 12 characters and would give 1003 under the base rule, so 0 proves that the
    // override was reached.
    Expect(base.CheckName("far too long"), 0, nullptr, "override");
    // A rule that isn't overridden keeps its base behaviour and its log line: the first octet is 0
    // and is refused.
    Expect(base.CheckIpAddress("0.0.0.0"), 1008, "[CHECK_IPADDR]Invalid address number:0", "base rule");
}

}  // namespace
