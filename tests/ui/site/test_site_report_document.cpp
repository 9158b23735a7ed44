// The handover report read by a real parser: Qt's XML reader takes the
// whole document (every element closed, every text escaped, also with
// hostile device names) and finds every device's MAC address in a cell.
#include <QXmlStreamReader>
#include <QtTest>

#include "site/SiteReport.h"
#include "tests/core/site/SiteFixture.h"

using namespace korvo;

class TestSiteReportDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wellFormedWithEveryMac_data()
    {
        QTest::addColumn<QByteArray>("cameraName");
        QTest::addColumn<int>("language");
        QTest::newRow("plain, English") << QByteArray("CAM001") << static_cast<int>(UiLanguage::English);
        QTest::newRow("plain, Chinese") << QByteArray("CAM001") << static_cast<int>(UiLanguage::Chinese);
        QTest::newRow("markup in a name") << QByteArray("</td><x>") << static_cast<int>(UiLanguage::English);
        QTest::newRow("control and Latin-1 bytes") << QByteArray("\x1b[2J\xe9\x9b") << static_cast<int>(UiLanguage::Chinese);
    }
    void wellFormedWithEveryMac()
    {
        QFETCH(QByteArray, cameraName);
        QFETCH(int, language);
        SiteReportInput report;
        report.site = korvotest::SoundSite();
        report.site.cameras[0].name = cameraName.toStdString();
        report.site.tables[0].rows[0].name = cameraName.toStdString();
        report.site.tables[0].rows[1].mac = "02-4B-56-00-00-77";
        report.findings = CheckSite(report.site, static_cast<UiLanguage>(language));
        report.date = "2026-12-14 21:30";
        const std::string html = SiteReportHtml(report, static_cast<UiLanguage>(language));
        // The doctype line is HTML's; the rest is read as XML.
        const std::size_t start = html.find("<html");
        QVERIFY(start != std::string::npos);
        QXmlStreamReader reader(QByteArray::fromStdString(html.substr(start)));
        QStringList cells;
        int sections = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("td")) {
                cells << reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (reader.isStartElement() && reader.name() == QLatin1String("section")) {
                ++sections;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(sections, 9);
        for (const char* mac : {"02-4B-56-00-00-01", "02-4B-56-00-00-02", "02-4B-56-00-00-03", "02-4B-56-01-00-01",
                                "02-4B-56-00-00-77"}) {
            QVERIFY2(cells.contains(QString::fromLatin1(mac)), mac);
        }
        // The name is in its cell as text, whatever bytes it holds.
        QVERIFY(cells.contains(QString::fromUtf8(EscapedDeviceText(cameraName.toStdString()).c_str())
                                   .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                   .replace(QStringLiteral("&gt;"), QStringLiteral(">"))));
    }
};

QTEST_APPLESS_MAIN(TestSiteReportDocument)
#include "test_site_report_document.moc"
