#include "tools/korvoctl/CtlFindings.h"

#include <map>

#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

namespace {

// Words of the text in lines of at most `width` columns (a longer word
// stands alone), each line indented.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent)
{
    std::string out;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) {
        out += indent + line + "\n";
    }
    return out;
}

std::string OrNull(const std::string& text)
{
    return text.empty() ? "null" : JsonString(text);
}

std::string OrNullUtf8(const std::string& text)
{
    return text.empty() ? "null" : JsonUtf8String(text);
}

// The devices of a group in lines of MAC addresses.
std::string DevicesText(const FindingGroup& group)
{
    std::string list;
    for (const std::string& mac : group.macs) {
        list += (list.empty() ? "" : " ") + ShownText(mac);
    }
    return Wrapped((group.macs.size() == 1 ? "device: " : "devices (" + std::to_string(group.macs.size()) + "): ") +
                       list,
                   kPlainOutputColumns, "  ");
}

}  // namespace

std::string FindingsText(const std::vector<SiteFinding>& findings, const std::vector<FindingGroup>& groups)
{
    std::map<FindingSeverity, std::size_t> counts;
    for (const FindingGroup& g : groups) {
        ++counts[g.severity];
    }
    std::string out = "Site check: " + Plural(counts[FindingSeverity::Error], "error", "errors") + ", " +
                      Plural(counts[FindingSeverity::Warning], "warning", "warnings") + ", " +
                      Plural(counts[FindingSeverity::Note], "note", "notes");
    if (findings.size() != groups.size()) {
        out += " (" + Plural(findings.size(), "finding", "findings") + " grouped by cause)";
    }
    out += "\n";
    for (const FindingGroup& g : groups) {
        out += "\n" + std::string(FindingSeverityName(g.severity)) + "  " + FindingKindName(g.kind);
        if (g.members.size() > 1) {
            out += "  (" + std::to_string(g.members.size()) + (g.rows.empty() ? " devices)" : " rows)");
        }
        out += "\n" + Wrapped(ShownUtf8Text(g.text), kPlainOutputColumns, "  ");
        if (!g.macs.empty() && g.members.size() > 1) {
            out += DevicesText(g);
        }
        if (!g.fixWords.empty()) {
            out += Wrapped("to mend: " + ShownUtf8Text(g.fixWords), kPlainOutputColumns, "  ");
        }
        if (!g.command.empty()) {
            out += Wrapped("fix: " + ShownText(g.command), kPlainOutputColumns, "  ");
        }
    }
    return out;
}

std::string FindingsJson(const std::vector<SiteFinding>& findings, const std::vector<FindingGroup>& groups)
{
    const std::vector<std::size_t> groupOf = GroupOfEachFinding(groups, findings.size());
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const SiteFinding& f = findings[i];
        out += i == 0 ? "\n  " : ",\n  ";
        out += "{\"kind\": \"" + std::string(FindingKindName(f.kind)) + "\", \"severity\": \"" +
               FindingSeverityName(f.severity) + "\", \"macs\": [";
        for (std::size_t m = 0; m < f.macs.size(); ++m) {
            out += (m == 0 ? "" : ", ") + JsonString(f.macs[m]);
        }
        out += "], \"controller\": " + OrNull(f.controller) + ", \"position\": " + OrNull(f.position) +
               ", \"text\": " + JsonUtf8String(f.text) + ", \"fix\": " + OrNull(f.fix) +
               ", \"group\": " + std::to_string(groupOf[i] + 1) + "}";
    }
    out += findings.empty() ? "]\n" : "\n]\n";
    return out;
}

std::string FindingGroupsJson(const std::vector<SiteFinding>& findings, const std::vector<FindingGroup>& groups)
{
    (void)findings;
    std::string out = "[";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const FindingGroup& g = groups[i];
        out += i == 0 ? "\n  " : ",\n  ";
        out += "{\"group\": " + std::to_string(i + 1) + ", \"kind\": \"" + FindingKindName(g.kind) +
               "\", \"severity\": \"" + FindingSeverityName(g.severity) + "\", \"text\": " + JsonUtf8String(g.text) +
               ", \"fix_words\": " + OrNullUtf8(g.fixWords) + ", \"fix\": " + OrNull(g.command) + ", \"macs\": [";
        for (std::size_t m = 0; m < g.macs.size(); ++m) {
            out += (m == 0 ? "" : ", ") + JsonString(g.macs[m]);
        }
        out += "], \"rows\": [";
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            out += std::string(r == 0 ? "" : ", ") + "{\"controller\": " + JsonString(g.rows[r].controller) +
                   ", \"position\": " + JsonString(g.rows[r].position) + "}";
        }
        out += "], \"findings\": " + std::to_string(g.members.size()) + "}";
    }
    out += groups.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace korvo::ctl
