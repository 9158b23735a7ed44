// The handover report on paper, as a customer receives it: printed by
// Chromium from the HTML report (its print style sheet) and written by Qt's
// PDF writer (the window's Site report... as PDF), on A4 and Letter, in
// English and Chinese, read back with pdftotext: every page says "Page n of
// m" and names the site and the date, the open items are on page 1, every
// MAC address is there unbroken, a table continued on another page repeats
// its header. KORVO_REPORT_PAGES=FOLDER keeps the PDFs there (for pictures).
// Chromium or pdftotext missing: the test could not run (failed in CI).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

#include "site/SiteReportPrint.h"
#include "tests/core/site/ReportRecordFixture.h"
#include "tests/support/WindowTestMain.h"
#include "ui/qt/site/SiteReportFile.h"

using namespace korvo;

namespace {

QString Mac(int kind, int n)
{
    return QStringLiteral("02-4B-56-%1-00-%2").arg(kind, 2, 10, QLatin1Char('0')).arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

// A site of several pages: 60 cameras, two controllers naming them, a
// journal of two visits with refusals, no answer and a device without a
// gateway.
SiteReportInput LargeSite()
{
    SiteReportInput report;
    report.site = korvotest::SoundSite();
    report.site.cameras.clear();
    for (int n = 1; n <= 60; ++n) {
        report.site.cameras.push_back(korvotest::SiteDevice("CAM" + std::to_string(100 + n), Mac(0, n).toStdString(),
                                                            "10.231.0." + std::to_string(10 + n)));
    }
    report.site.cameras[4].gateway = {};
    report.site.controllers.push_back(
        korvotest::SiteDevice("CTL02", "02-4B-56-01-00-02", "10.231.0.101", "CONTROLLER"));
    report.site.tables[0].rows.assign(kCameraTableRows, {});
    SiteTable second{"02-4B-56-01-00-02", std::vector<CameraTableEntry>(kCameraTableRows)};
    for (int n = 0; n < 60; ++n) {
        report.site.tables[0].rows[static_cast<std::size_t>(n)] = korvotest::SiteRow(report.site.cameras[static_cast<std::size_t>(n)]);
        second.rows[static_cast<std::size_t>(n)] = korvotest::SiteRow(report.site.cameras[static_cast<std::size_t>(59 - n)]);
    }
    report.site.tables.push_back(second);
    report.record = korvotest::TwoVisits();
    report.record.details.siteName = "Harbour Hall";
    for (int n = 1; n <= 24; ++n) {
        const JournalOutcome outcome = n == 3 ? JournalOutcome::Refused : n == 17 ? JournalOutcome::NoAnswer
                                                                                  : JournalOutcome::Verified;
        report.record.journal.push_back(korvotest::SettingsEntry(n <= 12 ? 1 : 2, Mac(0, n).toStdString(),
                                                                 "CAM" + std::to_string(100 + n), "C" + std::to_string(n),
                                                                 outcome, n == 3 ? "Write protected" : ""));
    }
    report.findings = CheckSite(report.site, UiLanguage::English);
    report.date = "2026-12-12 16:45";
    report.pc = "LAPTOP-B 10.231.0.1";
    return report;
}

QString Program(const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool Run(const QString& program, const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(out != nullptr ? QProcess::SeparateChannels : QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out != nullptr)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

class TestSiteReportPdf : public QObject {
    Q_OBJECT

    QString m_chromium;
    QString m_pdftotext;
    QString m_pdfinfo;
    QTemporaryDir m_dir;

    // The pages of a PDF as pdftotext reads them (one string each).
    QStringList Pages(const QString& pdf)
    {
        QByteArray text;
        if (!Run(m_pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &text))
            return {};
        QStringList pages = AsRead(QString::fromUtf8(text)).split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // A text as a person reads it: Qt's PDF writer names some CJK glyphs by
    // their radicals' code points (the font maps both to one glyph: 日 as
    // U+2F47, 页 as U+2EDA) and "fi" by its ligature; compatibility forms
    // (the full-width comma) are folded too, on both sides of a comparison.
    static QString AsRead(const QString& text)
    {
        QString read = text.normalized(QString::NormalizationForm_KC);
        read.replace(QChar(0x2EDA), QChar(0x9875));
        return read;
    }

    // KORVO_REPORT_PAGES=FOLDER: the PDF is kept there, to be looked at.
    static void Keep(const QString& pdf)
    {
        const QByteArray keep = qgetenv("KORVO_REPORT_PAGES");
        if (keep.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(keep));
        const QString target = QDir(QString::fromLocal8Bit(keep)).filePath(QFileInfo(pdf).fileName());
        QFile::remove(target);
        QFile::copy(pdf, target);
    }

    void CheckPages(const QString& pdf, const SiteReportInput& report, UiLanguage language, const QString& paper)
    {
        Keep(pdf);
        QByteArray info;
        QVERIFY(Run(m_pdfinfo, {pdf}, &info));
        const QString size = paper == QLatin1String("A4") ? QStringLiteral("59[45][.0-9]* x 84[12]") : QStringLiteral("612 x 792");
        QVERIFY2(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Page size:\\s+") + size)),
                 info.constData());
        const QStringList pages = Pages(pdf);
        QVERIFY2(pages.size() >= 3, qPrintable(pdf));
        const SiteReportRunningHead head = RunningHeadOf(report, language);
        for (int n = 0; n < pages.size(); ++n) {
            const QString page = pages[n];
            const QString number =
                AsRead(QString::fromStdString(PageNumberText(n + 1, static_cast<int>(pages.size()), language)));
            QVERIFY2(page.contains(number), qPrintable(pdf + QStringLiteral(": page %1: no \"").arg(n + 1) + number + QStringLiteral("\"")));
            QVERIFY2(page.contains(AsRead(QString::fromStdString(head.left))), qPrintable(pdf + QStringLiteral(" page %1").arg(n + 1)));
            QVERIFY2(page.contains(QString::fromStdString(head.right)), qPrintable(pdf + QStringLiteral(" page %1").arg(n + 1)));
            // A page with camera table rows starts them with the table's header.
            if (page.contains(QRegularExpression(QStringLiteral("Group\\d+-\\d+\\s+\\d+\\s+CAM")))) {
                QVERIFY2(page.contains(AsRead(QString::fromStdString(LoadText(TextId::ReportPosition, language)))),
                         qPrintable(pdf + QStringLiteral(" page %1: rows without the header").arg(n + 1)));
            }
        }
        // The signature block whole on the last page (nothing of it left over
        // on a page of its own).
        QVERIFY2(pages.last().contains(AsRead(QString::fromStdString(LoadText(TextId::ReportSignature, language)))),
                 qPrintable(pdf + QStringLiteral(": the last page has no signature block")));
        QVERIFY2(pages.last().contains(AsRead(QString::fromStdString(LoadText(TextId::ReportSignatures, language)))),
                 qPrintable(pdf + QStringLiteral(": the signature block's heading is not on the last page")));
        // The open items, first: on page 1, with the refused change's note.
        QVERIFY(pages[0].contains(AsRead(QString::fromStdString(LoadText(TextId::ReportOpenItems, language)))));
        QVERIFY(pages[0].contains(QStringLiteral("Write protected")));
        // Every MAC address whole (a line or page break inside one would split it).
        const QString all = pages.join(QLatin1Char('\n'));
        for (const auto* list : {&report.site.cameras, &report.site.controllers}) {
            for (const DeviceRecord& d : *list)
                QVERIFY2(all.contains(QString::fromStdString(d.mac)), qPrintable(pdf + QStringLiteral(": ") + QString::fromStdString(d.mac)));
        }
        QVERIFY(!all.contains(QStringLiteral("0.0.0.0")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_chromium = Program({QStringLiteral("chromium"), QStringLiteral("chromium-browser"), QStringLiteral("google-chrome")});
        m_pdftotext = Program({QStringLiteral("pdftotext")});
        m_pdfinfo = Program({QStringLiteral("pdfinfo")});
        if (m_chromium.isEmpty() || m_pdftotext.isEmpty() || m_pdfinfo.isEmpty())
            KORVO_COULD_NOT_RUN("chromium, pdftotext or pdfinfo is not installed (scripts/install-deps.sh)");
        QVERIFY(m_dir.isValid());
    }

    void printed_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("paper");
        QTest::newRow("English A4") << static_cast<int>(UiLanguage::English) << QStringLiteral("A4");
        QTest::newRow("English Letter") << static_cast<int>(UiLanguage::English) << QStringLiteral("Letter");
        QTest::newRow("Chinese A4") << static_cast<int>(UiLanguage::Chinese) << QStringLiteral("A4");
        QTest::newRow("Chinese Letter") << static_cast<int>(UiLanguage::Chinese) << QStringLiteral("Letter");
    }

    void printed()
    {
        QFETCH(int, language);
        QFETCH(QString, paper);
        const UiLanguage lang = static_cast<UiLanguage>(language);
        SiteReportInput report = LargeSite();
        report.findings = CheckSite(report.site, lang);
        const QString stem = m_dir.filePath(QStringLiteral("report-%1-%2").arg(lang == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh"), paper));

        // Qt's PDF writer, as the window writes it.
        const QByteArray qtPdf = SiteReportBytes(report, lang, SiteReportFormat::Pdf,
                                                 paper == QLatin1String("A4") ? SitePaper::A4 : SitePaper::Letter);
        QFile qtFile(stem + QStringLiteral("-qt.pdf"));
        QVERIFY(qtFile.open(QIODevice::WriteOnly));
        qtFile.write(qtPdf);
        qtFile.close();
        CheckPages(qtFile.fileName(), report, lang, paper);
        if (QTest::currentTestFailed())
            return;

        // Chromium, from the HTML report, on the paper the printer is given.
        QByteArray html = SiteReportBytes(report, lang, SiteReportFormat::Html);
        html.replace("</head>", "<style>@page{size:" + paper.toLatin1() + "}</style></head>");
        QFile htmlFile(stem + QStringLiteral(".html"));
        QVERIFY(htmlFile.open(QIODevice::WriteOnly));
        htmlFile.write(html);
        htmlFile.close();
        const QString chromiumPdf = stem + QStringLiteral("-chromium.pdf");
        QVERIFY2(Run(m_chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                  QStringLiteral("--no-pdf-header-footer"),
                                  QStringLiteral("--user-data-dir=") + m_dir.filePath(QStringLiteral("chromium-profile")),
                                  QStringLiteral("--print-to-pdf=") + chromiumPdf,
                                  QUrl::fromLocalFile(htmlFile.fileName()).toString()}),
                 "chromium did not print the report");
        CheckPages(chromiumPdf, report, lang, paper);

    }
};

int main(int argc, char** argv)
{
    return korvotest::RunQtTest<TestSiteReportPdf>(argc, argv);
}

#include "test_site_report_pdf.moc"
