#include "site/SiteReportPrint.h"

#include <string_view>

#include "texts/ShownText.h"

namespace korvo {

namespace {

const char* const kScreenStyle =
    "body{font-family:sans-serif;font-size:10.5pt;color:#000;background:#fff;margin:1.5em}"
    "h1{font-size:18pt;margin:0 0 .5em}h2{font-size:14pt;border-bottom:2px solid #000;margin-top:1.5em}"
    "h3{font-size:11.5pt;margin:1em 0 .3em}"
    "table{border-collapse:collapse;width:100%;margin:.3em 0 1em}"
    "th,td{border:1px solid #555;padding:2px 5px;text-align:left;vertical-align:top}"
    "th{background:#e8e8e8}td.mono{font-family:monospace;white-space:nowrap}"
    "thead{display:table-header-group}span.mac{white-space:nowrap}span.mono{font-family:monospace}"
    ".error{font-weight:bold}.warning{font-style:italic}"
    "table.signature td{height:3em;width:35%}table.signature th{width:15%}"
    "h1,h2,h3{break-after:avoid;page-break-after:avoid}"
    "tr,table.signature,div.signature{break-inside:avoid;page-break-inside:avoid}";

const char* const kPrintStyle =
    "@media print{body{margin:0;font-size:8.5pt}h1{font-size:14pt}h2{font-size:11pt}h3{font-size:9.5pt}"
    "th{background:#fff}}";

}  // namespace

std::string CssString(const std::string& utf8)
{
    const std::string shown = ShownUtf8(utf8, TextOutput::Document);
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : shown) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ' ||
            u == '.' || u == ',' || u == '-' || u == ':') {
            out += c;
        } else {
            out += '\\';
            out += hex[u >> 4];
            out += hex[u & 15];
            out += ' ';
        }
    }
    return out + "\"";
}

SiteReportRunningHead RunningHeadOf(const SiteReportInput& report, UiLanguage language)
{
    SiteReportRunningHead head;
    const SiteDetails& details = report.record.details;
    if (report.record.open && !details.siteName.empty()) {
        head.left = details.siteName;
        if (!details.customer.empty())
            head.left += " \xE2\x80\x94 " + details.customer;
    } else {
        head.left = LoadText(TextId::AppTitle, language) + " \xE2\x80\x94 " + LoadText(TextId::ReportTitle, language);
    }
    head.left = ShownUtf8(head.left, TextOutput::Document);
    head.right = ShownUtf8(report.date, TextOutput::Document);
    return head;
}

std::string PageNumberText(int page, int pages, UiLanguage language)
{
    const std::string& text = LoadText(TextId::ReportPageOf, language);
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%s") == 0 && next < 2) {
            out += std::to_string(next++ == 0 ? page : pages);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string SiteReportStyle(const SiteReportInput& report, UiLanguage language)
{
    const SiteReportRunningHead head = RunningHeadOf(report, language);
    // "Page %s of %s" with the page counters in the place of each "%s".
    const std::string& pageOf = LoadText(TextId::ReportPageOf, language);
    std::string footer;
    std::size_t from = 0;
    const char* const counters[] = {" counter(page) ", " counter(pages) "};
    for (int k = 0; k < 2; ++k) {
        const std::size_t at = pageOf.find("%s", from);
        if (at == std::string::npos)
            break;
        if (at > from)
            footer += CssString(pageOf.substr(from, at - from));
        footer += counters[k];
        from = at + 2;
    }
    if (from < pageOf.size())
        footer += CssString(pageOf.substr(from));
    const std::string box = "font-family:sans-serif;font-size:8pt;";
    std::string style = kScreenStyle;
    style += kPrintStyle;
    style += "@page{margin:16mm 12mm 16mm 12mm;";
    style += "@top-left{" + box + "content:" + CssString(head.left) + "}";
    style += "@top-right{" + box + "content:" + CssString(head.right) + "}";
    style += "@bottom-center{" + box + "content:" + footer + "}}";
    return style;
}

std::string WithMacListsUnbroken(const std::string& html)
{
    static constexpr std::string_view kOpen = "<span class=\"mac\">";
    static constexpr std::string_view kClose = "</span>";
    static constexpr std::string_view kWordJoiner = "\xE2\x81\xA0";
    std::string out;
    out.reserve(html.size());
    std::size_t at = 0;
    for (std::size_t open = html.find(kOpen); open != std::string::npos; open = html.find(kOpen, at)) {
        const std::size_t start = open + kOpen.size();
        const std::size_t close = html.find(kClose, start);
        if (close == std::string::npos) {
            break;
        }
        out.append(html, at, start - at);
        for (std::size_t i = start; i < close; ++i) {
            out += html[i];
            if (html[i] == '-') {
                out += kWordJoiner;
            }
        }
        at = close;
    }
    out.append(html, at, std::string::npos);
    return out;
}

}  // namespace korvo
