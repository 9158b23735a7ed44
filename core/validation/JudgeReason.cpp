#include "validation/JudgeReason.h"

#include "validation/Validator.h"

namespace korvo {

const char* JudgeReasonText(int code, JudgedField field)
{
    switch (code) {
    case kJudgeNameTooLong: return "longer than 8 characters";
    case kJudgeNameNotPrintable: return "a character outside printable ASCII";
    case kJudgeNameReserved: return "holds a double quote, comma or colon";
    case kJudgeAddressTooFewParts: return "fewer than four parts";
    case kJudgeAddressNonNumeric: return "a part is not a number";
    case kJudgeAddressOutOfRange:
        switch (field) {
        case JudgedField::SubnetMask: return "not a subnet mask: a part out of range or after a part below 255";
        case JudgedField::HostPart: return "its host part is all zeros or all ones";
        case JudgedField::Gateway: return "a part out of range, or 0 first but not all zeros";
        case JudgedField::Other: break;
        }
        return "a part out of range";
    case kJudgeAddressLength: return "shorter than 7 or longer than 15 characters";
    case kJudgeMacTooFewGroups: return "fewer than six groups";
    case kJudgeMacNonHex: return "a group not hexadecimal";
    case kJudgeMacLength: return "not 17 characters (six groups of two)";
    default: return nullptr;
    }
}

}  // namespace korvo
