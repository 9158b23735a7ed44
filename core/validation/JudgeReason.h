// Why a validation rule refused a text, in words, for the messages that name
// a refused field of a file (the device list, the site plan).
// Tested in: tests/core/validation/test_judge_reason.cpp.
#pragma once

namespace korvo {

// What the refused text was checked as: an address part out of range means
// something else for a subnet mask, a host part and a gateway.
enum class JudgedField { Other, SubnetMask, HostPart, Gateway };

// The words for a Validator result code (kJudge...); null for a code
// without words (kJudgeValid among them).
const char* JudgeReasonText(int code, JudgedField field);

// The same for a file's problem: Error is an enumeration with BadSubnetMask,
// BadHostPart and BadGateway among its values (DeviceListError, PlanError).
template <typename Error>
const char* JudgeReasonFor(Error error, int code)
{
    const JudgedField field = error == Error::BadSubnetMask ? JudgedField::SubnetMask
                              : error == Error::BadHostPart ? JudgedField::HostPart
                              : error == Error::BadGateway  ? JudgedField::Gateway
                                                            : JudgedField::Other;
    return JudgeReasonText(code, field);
}

}  // namespace korvo
