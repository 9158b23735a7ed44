// The Camera Table page's Apply and the open site's journal: with a site
// open every row sent is written to the journal before its frame goes out
// (one batch, the row as last reported and as written) and gets its
// outcome once the wait is over (the acknowledged frame's rows verified,
// the refused frame's rows refused with the controller's note); without a
// site the same Apply sends the same frames and writes nowhere.
#include "tests/support/MainWindowTestSupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "protocol/Frames.h"
#include "protocol/Simulation.h"
#include "sitefile/SiteFile.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"

using namespace korvo;
using korvotest::Settings;

namespace {

using Page = CameraTablePage;

constexpr int kRows = 30;  // two frames: the first acknowledged, the second refused

struct ApplyRun {
    std::size_t frames = 0;
    std::size_t journaledAtFirstFrame = 0;
    bool allPendingAtFirstFrame = true;
    QString status;
};

// Ticks the first kRows rows and applies; the first frame is acknowledged,
// the next refused with "Write protected".
ApplyRun ApplyTwoFrames(korvotest::WindowRun& run)
{
    Page* page = run->TablePage();
    for (int row = 0; row < kRows; ++row) {
        page->SetRowChecked(row, true);
    }
    const std::string mac = SimulatedControllerMac(0);
    ApplyRun result;
    std::size_t seen = run.receiver.Drain().size();
    QTimer answers;
    answers.setInterval(20);
    QObject::connect(&answers, &QTimer::timeout, [&] {
        const std::vector<std::string> all = run.receiver.Drain();
        for (; seen < all.size(); ++seen) {
            if (result.frames++ == 0) {
                if (SiteFile* site = run->OpenSite()) {
                    const std::vector<JournalEntry> journal = site->Journal();
                    result.journaledAtFirstFrame = journal.size();
                    for (const JournalEntry& entry : journal) {
                        result.allPendingAtFirstFrame =
                            result.allPendingAtFirstFrame && entry.outcome == JournalOutcome::Pending;
                    }
                }
                korvotest::Feed(*run, BuildAcknowledgement(mac));
            } else {
                korvotest::Feed(*run, BuildRefusal(mac, std::string("Write protected")));
            }
        }
    });
    answers.start();
    page->Apply();
    answers.stop();
    result.status = run->StatusText(2);
    return result;
}

}  // namespace

class TestCameraTableJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applyIsJournaledOnlyWithASiteOpen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = dir.filePath(QStringLiteral("depot.korvosite")).toStdString();
        SiteFileError error = SiteFileError::None;
        QVERIFY(SiteFile::Create(path, SiteDetails{"Depot", "", "", "", ""}, error) != nullptr);

        const Settings settings = korvotest::SimulatedTableWrites(1000, 0);
        auto run = korvotest::OpenTablePage(settings);
        QVERIFY(run);
        Page* page = (*run)->TablePage();
        const std::string controller = SimulatedControllerMac(0);

        // Without a site: the page works as it always did.
        QVERIFY((*run)->OpenSite() == nullptr);
        const ApplyRun without = ApplyTwoFrames(*run);
        QCOMPARE(without.frames, std::size_t{2});
        QCOMPARE(without.status, korvotest::Utf8(TextId::TableSetupFailed));
        QVERIFY((*run)->StatusPane(2)->toolTip().contains(QStringLiteral("28 written, 2 refused, 0 without answer")));

        // With the site open: the same Apply, journaled.
        QVERIFY((*run)->OpenSiteFile(path));
        QVERIFY((*run)->OpenSite()->Journal().empty());  // the Apply before it left nothing
        std::vector<std::string> cells(kRows);
        for (int k = 0; k < kRows; ++k) {
            cells[std::size_t(k)] = page->CellText(page->TableGrid()->RowOfItemData(k), Page::kColMac);
        }
        const ApplyRun with = ApplyTwoFrames(*run);
        QCOMPARE(with.frames, without.frames);
        QCOMPARE(with.status, without.status);
        QCOMPARE(with.journaledAtFirstFrame, std::size_t{kRows});  // the intent before the first frame
        QVERIFY(with.allPendingAtFirstFrame);

        const std::vector<JournalEntry> journal = (*run)->OpenSite()->Journal();
        QCOMPARE(journal.size(), std::size_t{kRows});
        int verified = 0;
        int refused = 0;
        for (const JournalEntry& entry : journal) {
            QCOMPARE(entry.intent.kind, JournalChangeKind::TableRow);
            QCOMPARE(entry.intent.device, controller);
            QCOMPARE(entry.batch, journal[0].batch);
            QVERIFY(entry.intent.tableIndex >= 0 && entry.intent.tableIndex < kRows);
            QCOMPARE(entry.intent.after.mac, cells[std::size_t(entry.intent.tableIndex)]);
            QVERIFY(!entry.ended.empty());
            if (entry.outcome == JournalOutcome::Verified) {
                ++verified;
                QVERIFY(entry.intent.tableIndex < 28);  // the first frame carries the first rows in table order
            } else {
                QCOMPARE(entry.outcome, JournalOutcome::Refused);
                QCOMPARE(entry.note, std::string("Write protected"));
                ++refused;
            }
        }
        QCOMPARE(verified, 28);
        QCOMPARE(refused, 2);
    }
};

KORVO_WINDOW_TEST_MAIN(TestCameraTableJournal)
#include "test_camera_table_journal.moc"
