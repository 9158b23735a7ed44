// The rule of File > Import on the list pages (plan/ListImport.h).
#include "plan/ListImport.h"

#include <initializer_list>

#include "model/DottedAddress.h"
#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "validation/Validator.h"

namespace korvo {

namespace {


std::string Shown(const std::string& text)
{
    return ShownUtf8(text, TextOutput::Screen);
}

// The cell's new text, or empty when the plan leaves it or it is the plan's
// value already.
std::string NameEdit(const std::string& planned, const std::string& shown)
{
    return planned.empty() || planned == shown ? std::string() : planned;
}

std::string AddressEdit(const std::optional<Address4>& planned, const std::string& shown)
{
    if (!planned) {
        return {};
    }
    Address4 current{};
    if (SplitAddress(shown, current) && current == *planned) {
        return {};
    }
    return AddressText(*planned);
}

TextId ErrorTextId(PlanError error)
{
    switch (error) {
    case PlanError::EmptyFile: return TextId::PlanErrorEmptyFile;
    case PlanError::NoHeader: return TextId::PlanErrorNoHeader;
    case PlanError::DuplicateColumn: return TextId::PlanErrorDuplicateColumn;
    case PlanError::UnterminatedQuote: return TextId::PlanErrorUnterminatedQuote;
    case PlanError::TextAfterQuote: return TextId::PlanErrorTextAfterQuote;
    case PlanError::ExtraCells: return TextId::PlanErrorExtraCells;
    case PlanError::MissingMac: return TextId::PlanErrorMissingMac;
    case PlanError::BadName: return TextId::PlanErrorBadName;
    case PlanError::BadMac: return TextId::PlanErrorBadMac;
    case PlanError::BadIpAddress: return TextId::PlanErrorBadIpAddress;
    case PlanError::BadSubnetMask: return TextId::PlanErrorBadSubnetMask;
    case PlanError::BadHostPart: return TextId::PlanErrorBadHostPart;
    case PlanError::BadGateway: return TextId::PlanErrorBadGateway;
    case PlanError::BadController: return TextId::PlanErrorBadController;
    case PlanError::BadPosition: return TextId::PlanErrorBadPosition;
    case PlanError::ControllerWithoutPosition: return TextId::PlanErrorControllerWithoutPosition;
    case PlanError::PositionWithoutController: return TextId::PlanErrorPositionWithoutController;
    case PlanError::DuplicateMac: return TextId::PlanErrorDuplicateMac;
    case PlanError::DuplicateIp: return TextId::PlanErrorDuplicateIp;
    case PlanError::DuplicatePosition: return TextId::PlanErrorDuplicatePosition;
    }
    return TextId::PlanErrorEmptyFile;
}

}  // namespace

ListImportResult ImportPlanIntoList(const SitePlan& plan, DeviceListKind pageKind,
                                    const std::vector<ListImportGridRow>& rows)
{
    ListImportResult result;
    if (!plan.Ok()) {
        return result;
    }
    const Validator judge;
    std::vector<std::vector<ListImportEdit>> editsOfRow(rows.size());
    std::vector<bool> kept(rows.size(), false);
    for (const PlanRow& planned : plan.rows) {
        if (planned.kind != pageKind) {
            ++result.otherKindRows;
            continue;
        }
        int found = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (judge.IsSameMacAddress(rows[i].mac, planned.mac) != 0) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (found < 0) {
            result.notAnswered.push_back({planned.line, planned.mac, planned.name});
            continue;
        }
        ++result.matchedRows;
        const ListImportGridRow& row = rows[static_cast<std::size_t>(found)];
        std::vector<ListImportEdit>& edits = editsOfRow[static_cast<std::size_t>(found)];
        // A MAC address planned twice is a problem of the plan, so a row
        // is edited by one plan row at most.
        const auto add = [&](ListImportCell cell, std::string text) {
            if (!text.empty()) {
                edits.push_back({found, cell, std::move(text)});
            }
        };
        add(ListImportCell::Name, NameEdit(planned.name, row.name));
        add(ListImportCell::Ip, AddressEdit(planned.ip, row.ip));
        const std::string mask = AddressEdit(planned.mask, row.mask);
        const std::string gateway = AddressEdit(planned.gateway, row.gateway);
        if (judge.TakesMaskAndGateway(row.version) != 0) {
            add(ListImportCell::Mask, mask);
            add(ListImportCell::Gateway, gateway);
        } else if (!mask.empty() || !gateway.empty()) {
            kept[static_cast<std::size_t>(found)] = true;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!editsOfRow[i].empty()) {
            result.rowsToTick.push_back(static_cast<int>(i));
            result.edits.insert(result.edits.end(), editsOfRow[i].begin(), editsOfRow[i].end());
        }
        if (kept[i]) {
            result.maskGatewayKept.push_back(static_cast<int>(i));
        }
    }
    return result;
}

std::string PlanProblemText(const PlanProblem& problem, UiLanguage language)
{
    std::string why = LoadText(ErrorTextId(problem.error), language);
    if (!problem.text.empty()) {
        why += " \"" + Shown(problem.text) + "\"";
    }
    if (problem.otherLine != 0) {
        why = FilledText(LoadText(TextId::ImportPlanAsOnLine, language), {why, std::to_string(problem.otherLine)});
    }
    const std::string line = std::to_string(problem.line);
    if (problem.column.empty()) {
        return FilledText(LoadText(TextId::ImportPlanProblemLine, language), {line, why});
    }
    return FilledText(LoadText(TextId::ImportPlanProblemCell, language), {line, Shown(problem.column), why});
}

std::string PlanProblemsText(const SitePlan& plan, UiLanguage language, TextId heading)
{
    std::string text = FilledText(LoadText(heading, language), {std::to_string(plan.problems.size())});
    for (const PlanProblem& problem : plan.problems) {
        text += "\n" + PlanProblemText(problem, language);
    }
    return text;
}

std::string NotAnsweredText(const ListImportResult& result, UiLanguage language)
{
    if (result.notAnswered.empty()) {
        return {};
    }
    std::string text =
        FilledText(LoadText(TextId::ImportNotAnswered, language), {std::to_string(result.notAnswered.size())});
    for (const ListImportNotAnswered& device : result.notAnswered) {
        text += "\n" + FilledText(LoadText(TextId::ImportNotAnsweredRow, language),
                              {std::to_string(device.line), Shown(device.mac), Shown(device.name)});
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();  // a device the plan does not name
        }
    }
    return text;
}

std::string ImportedStatusText(const ListImportResult& result, UiLanguage language)
{
    std::string text = FilledText(LoadText(TextId::ImportPlanSucceeded, language),
                              {std::to_string(result.rowsToTick.size()), std::to_string(result.notAnswered.size())});
    if (!result.maskGatewayKept.empty()) {
        text += " " + FilledText(LoadText(TextId::ImportMaskGatewayKept, language),
                             {std::to_string(result.maskGatewayKept.size())});
    }
    return text;
}

}  // namespace korvo
