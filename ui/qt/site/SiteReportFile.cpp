#include "ui/qt/site/SiteReportFile.h"


#include <algorithm>

#include "platform/fs/ReplaceFile.h"

namespace korvo {

// Compares the last four bytes with ASCII letters lowered, independent of the locale: "Site.PDF"
// gives Pdf. Any other ending, or a path under four bytes, gives Html.
SiteReportFormat SiteReportFormatOf(const std::string& path)
{
    std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return end == ".pdf" ? SiteReportFormat::Pdf : SiteReportFormat::Html;
}

QByteArray SiteReportBytes(const SiteReportInput& report, UiLanguage language, SiteReportFormat format,
                           SitePaper paper)
{
    const std::string html = SiteReportHtml(report, language);
    if (format == SiteReportFormat::Html) {
        std::string crlf;
        crlf.reserve(html.size() + html.size() / 20);
        for (std::size_t i = 0; i < html.size(); ++i) {
            if (html[i] == '\n' && (i == 0 || html[i - 1] != '\r')) {
                crlf += '\r';
            }
            crlf += html[i];
        }
        return QByteArray::fromStdString(crlf);
    }
    return SiteReportPdf(report, language, paper);
}

bool WriteSiteReport(const SiteReportInput& report, UiLanguage language, const std::string& path, std::string& error)
{
    const QByteArray bytes = SiteReportBytes(report, language, SiteReportFormatOf(path), DefaultSitePaper());
    if (bytes.isEmpty()) {
        error = "the report is empty";
        return false;
    }
    return platform::ReplaceFileContent(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                        error);
}

}  // namespace korvo
