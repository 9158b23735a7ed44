#include "ui/qt/site/SiteReportFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

#include "platform/ReplaceFile.h"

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
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Site report"));
        writer.setCreator(QStringLiteral("KorvoIPSetup"));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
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
