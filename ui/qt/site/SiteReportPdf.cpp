#include "ui/qt/site/SiteReportPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <string>

#include "site/SiteReportPrint.h"

namespace korvo {

namespace {

// The page in millimetres: the body's margins, the header's and footer's
// distance from the paper's edge.
constexpr qreal kSideMm = 12.0;
constexpr qreal kTopMm = 18.0;
constexpr qreal kBottomMm = 18.0;
constexpr qreal kHeadMm = 9.0;
constexpr int kResolution = 96;  // the layout's dots per inch
// A heading needs this much room below it on its page (its table's header
// and first rows), else it starts the next page.
constexpr qreal kRoomBelowHeading = 64.0;
constexpr qreal kRoomForSignatures = 260.0;
constexpr int kLayoutRounds = 200;  // each moves one thing; a report has a few per page

qreal Dots(qreal mm)
{
    return mm / 25.4 * kResolution;
}

QString Qs(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

int PageOf(qreal y, qreal pageHeight)
{
    return static_cast<int>(y / pageHeight);
}

// What would be split or left alone at a page's foot, the first in the
// document: a heading without room below it, or a table row across the
// foot. Said as the heading's number among the headings, or the table's
// number and the row's among its body rows; none: nothing to move.
struct PageFoot {
    qreal y = -1;
    int heading = -1;
    int table = -1;
    int bodyRow = -1;
};

PageFoot FirstToMove(QTextDocument& document, qreal pageHeight)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    PageFoot first;
    const auto consider = [&first](const PageFoot& candidate) {
        if (first.y < 0 || candidate.y < first.y)
            first = candidate;
    };
    int headings = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        headings += block.blockFormat().headingLevel() > 0 ? 1 : 0;
    int heading = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() <= 0)
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        const int page = PageOf(rect.top(), pageHeight);
        const qreal foot = (page + 1) * pageHeight;
        // The last heading is the signature block's: it stays whole, with
        // room to spare (a table ending at the foot leaves its frame over).
        const qreal room = heading == headings - 1 ? kRoomForSignatures : kRoomBelowHeading;
        if (foot - rect.bottom() < room && rect.top() - page * pageHeight > 1.0)
            consider({rect.top(), heading, -1, -1});
        ++heading;
    }
    int tableNumber = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table == nullptr)
            continue;
        const int headerRows = table->format().headerRowCount();
        for (int r = headerRows; r < table->rows(); ++r) {
            qreal top = 1e12;
            qreal bottom = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock b = it.currentBlock();
                    if (!b.isValid())
                        continue;
                    const QRectF rect = layout->blockBoundingRect(b);
                    top = std::min(top, rect.top());
                    bottom = std::max(bottom, rect.bottom());
                }
            }
            // A row taller than half a page is left to split.
            if (r > headerRows && bottom > top && PageOf(top, pageHeight) != PageOf(bottom - 0.5, pageHeight) &&
                bottom - top < pageHeight / 2) {
                consider({top, -1, tableNumber, r - headerRows});
                break;
            }
        }
        ++tableNumber;
    }
    return first;
}

// The n-th (from 0) place of what in the text from a place on; npos: none.
std::size_t NthFind(const std::string& text, const std::string& what, int n, std::size_t from = 0)
{
    std::size_t at = text.find(what, from);
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = text.find(what, at + what.size());
    return at;
}

const char* const kNewPage = " style=\"page-break-before:always\"";

// The heading starts a new page.
bool BreakBeforeHeading(std::string& html, int heading)
{
    std::size_t at = std::string::npos;
    int seen = -1;
    for (std::size_t i = html.find("<h"); i != std::string::npos; i = html.find("<h", i + 2)) {
        if (i + 3 < html.size() && html[i + 2] >= '1' && html[i + 2] <= '6' && (html[i + 3] == '>' || html[i + 3] == ' ')) {
            if (++seen == heading) {
                at = i + 3;
                break;
            }
        }
    }
    if (at == std::string::npos || html[at] != '>')
        return false;
    html.insert(at, kNewPage);
    return true;
}

// The table is split before its body row: the rest is a table of its own
// on the next page, with the same header.
bool BreakBeforeRow(std::string& html, int table, int bodyRow)
{
    const std::size_t start = NthFind(html, "<table", table);
    if (start == std::string::npos)
        return false;
    const std::size_t headStart = html.find("<thead>", start);
    const std::size_t headEnd = html.find("</thead>", start);
    const std::size_t tableEnd = html.find("</table>", start);
    const std::size_t body = html.find("<tbody>", start);
    if (headStart == std::string::npos || headEnd == std::string::npos || body == std::string::npos ||
        body > tableEnd || headEnd > tableEnd)
        return false;
    const std::size_t row = NthFind(html, "<tr>", bodyRow, body);
    if (row == std::string::npos || row > tableEnd)
        return false;
    const std::size_t openEnd = html.find('>', start);
    std::string open = html.substr(start, openEnd - start);  // "<table ..." without its '>'
    open += kNewPage;
    html.insert(row, "</tbody></table>\n" + open + ">" + html.substr(headStart, headEnd + 8 - headStart) + "<tbody>");
    return true;
}

}  // namespace

SitePaper DefaultSitePaper()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? SitePaper::Letter : SitePaper::A4;
}

QByteArray SiteReportPdf(const SiteReportInput& report, UiLanguage language, SitePaper paper)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(paper == SitePaper::Letter ? QPageSize::Letter : QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setTitle(Qs(LoadText(TextId::ReportTitle, language)));
    writer.setCreator(QStringLiteral("KorvoIPSetup"));
    writer.setResolution(kResolution);
    const qreal paperWidth = writer.width();
    const qreal paperHeight = writer.height();
    const QSizeF body(paperWidth - 2 * Dots(kSideMm), paperHeight - Dots(kTopMm) - Dots(kBottomMm));

    // The printed look: the screen's type is too large for the page; address
    // cells stay on one line.
    // Qt keeps a line whole per block only: the MACs of a list are joined.
    std::string html = WithMacListsUnbroken(SiteReportHtml(report, language));
    const std::size_t head = html.find("</head>");
    if (head != std::string::npos) {
        html.insert(head, "<style>body{font-size:7.5pt}h1{font-size:13pt}h2{font-size:10.5pt}h3{font-size:8.5pt}"
                          "td.mono{white-space:nowrap}th{background:#e8e8e8}</style>\n");
    }
    // Qt takes a table's width from its attribute, not the style sheet.
    for (std::size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 6)) {
        html.insert(at + 6, " width=\"100%\"");
    }
    QTextDocument document;
    document.setDocumentMargin(0);
    for (int round = 0;; ++round) {
        document.setHtml(Qs(html));
        document.setPageSize(body);
        const PageFoot foot = round < kLayoutRounds ? FirstToMove(document, body.height()) : PageFoot{};
        const bool moved = foot.heading >= 0   ? BreakBeforeHeading(html, foot.heading)
                           : foot.table >= 0 ? BreakBeforeRow(html, foot.table, foot.bodyRow)
                                             : false;
        if (!moved)
            break;
    }

    const SiteReportRunningHead running = RunningHeadOf(report, language);
    const int pages = document.pageCount();
    QPainter painter(&writer);
    QFont small = document.defaultFont();
    small.setPointSizeF(7.5);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.translate(Dots(kSideMm), Dots(kTopMm) - page * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(small);
        painter.setPen(Qt::black);
        const QRectF headBox(Dots(kSideMm), Dots(kHeadMm) - 12, body.width(), 14);
        painter.drawText(headBox, Qt::AlignLeft | Qt::AlignBottom, Qs(running.left));
        painter.drawText(headBox, Qt::AlignRight | Qt::AlignBottom, Qs(running.right));
        painter.drawLine(QPointF(Dots(kSideMm), Dots(kHeadMm) + 3),
                         QPointF(Dots(kSideMm) + body.width(), Dots(kHeadMm) + 3));
        const QRectF footBox(Dots(kSideMm), paperHeight - Dots(kHeadMm) - 2, body.width(), 14);
        painter.drawText(footBox, Qt::AlignHCenter | Qt::AlignTop, Qs(PageNumberText(page + 1, pages, language)));
    }
    painter.end();
    buffer.close();
    return bytes;
}

}  // namespace korvo
