#include "ui/qt/site/SiteReportPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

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
constexpr int kLayoutRounds = 12;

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

// Moves what would be split or left alone to the next page: a heading
// without room below it, a table row across a page's foot. One change per
// round, then laid out again; false when nothing is left to move.
bool MoveOneToNextPage(QTextDocument& document, qreal pageHeight)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() > 0 && !(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
            const QRectF rect = layout->blockBoundingRect(block);
            const int page = PageOf(rect.top(), pageHeight);
            if (page > 0 || rect.top() > 0) {
                const qreal foot = (page + 1) * pageHeight;
                if (foot - rect.bottom() < kRoomBelowHeading && rect.top() - page * pageHeight > 1.0) {
                    QTextCursor cursor(block);
                    QTextBlockFormat moved;
                    moved.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    cursor.mergeBlockFormat(moved);
                    return true;
                }
            }
        }
    }
    // A row whose cells cross a page's foot: its first cell's first block
    // starts the next page.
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
            if (bottom > top && PageOf(top, pageHeight) != PageOf(bottom - 0.5, pageHeight) &&
                bottom - top < pageHeight / 2) {
                QTextCursor cursor = table->cellAt(r, 0).firstCursorPosition();
                QTextBlockFormat format = cursor.blockFormat();
                if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    continue;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.setBlockFormat(format);
                return true;
            }
        }
    }
    return false;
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
    std::string html = SiteReportHtml(report, language);
    const std::size_t head = html.find("</head>");
    if (head != std::string::npos) {
        html.insert(head, "<style>body{font-size:7.5pt}h1{font-size:13pt}h2{font-size:10.5pt}h3{font-size:8.5pt}"
                          "td.mono{white-space:nowrap}th{background:#e8e8e8}</style>\n");
    }
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setHtml(Qs(html));
    document.setPageSize(body);
    for (int round = 0; round < kLayoutRounds * 8 && MoveOneToNextPage(document, body.height()); ++round) {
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
