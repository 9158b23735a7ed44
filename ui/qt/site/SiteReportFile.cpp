#include "ui/qt/site/SiteReportFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

#include "platform/fs/ReplaceFile.h"

namespace korvo {

SiteReportFormat SiteReportFormatOf(const std::string& path)
{
    std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return end == ".pdf" ? SiteReportFormat::Pdf : SiteReportFormat::Html;
}

QByteArray SiteReportBytes(const SiteReportInput& report, UiLanguage language, SiteReportFormat format)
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Site report"));
        writer.setCreator(QStringLiteral("KorvoIPSetup"));
        // Laid out on the printable width at screen resolution.
        writer.setResolution(96);
        QTextDocument document;
        // The screen's type is too large for a page of eight columns: a
        // style of the PDF's own, after the report's, takes its place.
        std::string paged = html;
        const std::size_t head = paged.find("</head>");
        if (head != std::string::npos) {
            paged.insert(head, "<style>body{font-size:8pt}h1{font-size:14pt}h2{font-size:11pt}"
                               "td.mono{white-space:nowrap}</style>\n");
        }
        document.setHtml(QString::fromUtf8(paged.data(), static_cast<qsizetype>(paged.size())));
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.print(&writer);
    }
    buffer.close();
    return bytes;
}

bool WriteSiteReport(const SiteReportInput& report, UiLanguage language, const std::string& path, std::string& error)
{
    const QByteArray bytes = SiteReportBytes(report, language, SiteReportFormatOf(path));
    if (bytes.isEmpty()) {
        error = "the report is empty";
        return false;
    }
    return platform::ReplaceFileContent(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                        error);
}

}  // namespace korvo
