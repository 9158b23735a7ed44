// The words for a refused field: each rule's code has its words, an address
// part out of range reads by what the address was checked as, and the error
// of a file's problem picks that.
#include <gtest/gtest.h>

#include <string>

#include "validation/JudgeReason.h"
#include "validation/Validator.h"

namespace {

using namespace korvo;

TEST(JudgeReason, WordsForEveryCode)
{
    struct Case {
        int code;
        JudgedField field;
        const char* words;  // null: none
    };
    const Case cases[] = {
        {kJudgeValid, JudgedField::Other, nullptr},
        {kJudgeNameTooLong, JudgedField::Other, "longer than 8 characters"},
        {kJudgeNameNotPrintable, JudgedField::Other, "a character outside printable ASCII"},
        {kJudgeNameReserved, JudgedField::Other, "holds a double quote, comma or colon"},
        {kJudgeAddressTooFewParts, JudgedField::Gateway, "fewer than four parts"},
        {kJudgeAddressNonNumeric, JudgedField::Other, "a part is not a number"},
        {kJudgeAddressOutOfRange, JudgedField::Other, "a part out of range"},
        {kJudgeAddressOutOfRange, JudgedField::SubnetMask,
         "not a subnet mask: a part out of range or after a part below 255"},
        {kJudgeAddressOutOfRange, JudgedField::HostPart, "its host part is all zeros or all ones"},
        {kJudgeAddressOutOfRange, JudgedField::Gateway, "a part out of range, or 0 first but not all zeros"},
        {kJudgeAddressLength, JudgedField::Other, "shorter than 7 or longer than 15 characters"},
        {kJudgeMacTooFewGroups, JudgedField::Other, "fewer than six groups"},
        {kJudgeMacNonHex, JudgedField::Other, "a group not hexadecimal"},
        {kJudgeMacLength, JudgedField::Other, "not 17 characters (six groups of two)"},
    };
    for (const Case& c : cases) {
        const char* words = JudgeReasonText(c.code, c.field);
        if (c.words == nullptr)
            EXPECT_EQ(words, nullptr) << c.code;
        else
            EXPECT_EQ(std::string(words ? words : "(none)"), c.words) << c.code;
    }
}

// A file's problem kinds, as the device list's and the site plan's have them.
enum class FileError { BadIpAddress, BadSubnetMask, BadHostPart, BadGateway, DuplicateMac };

TEST(JudgeReason, FileErrorPicksTheField)
{
    const std::string plain = JudgeReasonText(kJudgeAddressOutOfRange, JudgedField::Other);
    const std::string mask = JudgeReasonText(kJudgeAddressOutOfRange, JudgedField::SubnetMask);
    const std::string host = JudgeReasonText(kJudgeAddressOutOfRange, JudgedField::HostPart);
    const std::string gateway = JudgeReasonText(kJudgeAddressOutOfRange, JudgedField::Gateway);
    EXPECT_EQ(JudgeReasonFor(FileError::BadIpAddress, kJudgeAddressOutOfRange), plain);
    EXPECT_EQ(JudgeReasonFor(FileError::BadSubnetMask, kJudgeAddressOutOfRange), mask);
    EXPECT_EQ(JudgeReasonFor(FileError::BadHostPart, kJudgeAddressOutOfRange), host);
    EXPECT_EQ(JudgeReasonFor(FileError::BadGateway, kJudgeAddressOutOfRange), gateway);
    EXPECT_EQ(JudgeReasonFor(FileError::DuplicateMac, kJudgeValid), nullptr);
}

}  // namespace
