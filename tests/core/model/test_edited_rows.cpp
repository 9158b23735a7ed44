// Which rows are edited, the mark they carry, a failed row's note and the
// counts an Apply reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EditedRows.h"

namespace korvo {
namespace {

TEST(EditedRows, ARowIsEditedWhileItDiffersFromWhatWasReported)
{
    ReportedRows reported;
    reported.Report(3, {"CAM1", "00-11-22-33-44-55", "192.168.0.5"});
    struct Case {
        int key;
        RowCells shown;
        bool edited;
    };
    const std::vector<Case> cases{
        {3, {"CAM1", "00-11-22-33-44-55", "192.168.0.5"}, false},
        {3, {"CAM2", "00-11-22-33-44-55", "192.168.0.5"}, true},   // a name
        {3, {"CAM1", "00-11-22-33-44-55", "192.168.0.6"}, true},   // an address
        {3, {"", "", ""}, true},                                   // cleared
        {4, {"", "", ""}, false},                                  // never reported: empty
        {4, {"CAM9", "00-11-22-33-44-66", "192.168.0.9"}, true},   // filled after a failed read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reported.IsEdited(c.key, c.shown), c.edited) << c.key << " " << c.shown[0];
    }
    // Written (acknowledged) cells are the new baseline.
    reported.Report(3, {"CAM2", "00-11-22-33-44-55", "192.168.0.5"});
    EXPECT_FALSE(reported.IsEdited(3, {"CAM2", "00-11-22-33-44-55", "192.168.0.5"}));
    reported.Clear();
    EXPECT_FALSE(reported.IsEdited(3, {"", "", ""}));
}

TEST(EditedRows, TheMarkStandsInFrontOnceAndGoesAgain)
{
    struct Case {
        std::string shown;
        bool edited;
        UiLanguage language;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"", true, UiLanguage::English, "Edited, not written."},
        {"Unknown camera is assigned.", true, UiLanguage::English, "Edited, not written. Unknown camera is assigned."},
        {"Edited, not written. Unknown camera is assigned.", true, UiLanguage::English,
         "Edited, not written. Unknown camera is assigned."},
        {"Edited, not written. Unknown camera is assigned.", false, UiLanguage::English, "Unknown camera is assigned."},
        {"Edited, not written.", false, UiLanguage::English, ""},
        {"", true, UiLanguage::Chinese, "已编辑，未写入。"},
        // A mark of the other language is replaced, never doubled.
        {"Edited, not written. Refused", true, UiLanguage::Chinese, "已编辑，未写入。 Refused"},
        {"已编辑，未写入。", false, UiLanguage::English, ""},
        // A device's message that merely starts like the mark stays.
        {"Edited, not written.x", false, UiLanguage::English, "Edited, not written.x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkedMessage(c.shown, c.edited, c.language), c.expected) << c.shown;
    }
}

TEST(EditedRows, AFailedRowSaysWhy)
{
    struct Case {
        RowOutcome outcome;
        std::string note;
        int responseMs;
        UiLanguage language;
        std::string expected;
    };
    const std::vector<Case> cases{
        {RowOutcome::Written, "OK", 10000, UiLanguage::English, ""},
        {RowOutcome::Refused, "Write protected", 10000, UiLanguage::English, "Write protected"},
        {RowOutcome::Refused, "Refused", 10000, UiLanguage::Chinese, "Refused"},  // the device's own words
        {RowOutcome::Refused, "", 10000, UiLanguage::English, "Refused without a note"},
        // The note's bytes as Latin-1 in UTF-8: a right-to-left override's bytes cannot act.
        {RowOutcome::Refused, "No\xE2\x80\xAE" "caf\xE9", 10000, UiLanguage::English, "No\xC3\xA2\xC2\x80\xC2\xAE" "caf\xC3\xA9"},
        {RowOutcome::NoAnswer, "", 10000, UiLanguage::English, "no answer within 10 s"},
        {RowOutcome::NoAnswer, "", 2500, UiLanguage::English, "no answer within 3 s"},
        {RowOutcome::NoAnswer, "", 5000, UiLanguage::Chinese, "5 秒内无应答"},
        {RowOutcome::NotSent, "", 10000, UiLanguage::English, "Not sent: an earlier frame failed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailedRowNote(c.outcome, c.note, c.responseMs, c.language), c.expected) << c.note;
    }
}

TEST(EditedRows, TheOutcomeCountsTheRows)
{
    ApplyTally tally;
    tally.Count(RowOutcome::Written, true);
    tally.Count(RowOutcome::Written, false);  // ticked, not edited
    tally.Count(RowOutcome::Refused, true);
    tally.Count(RowOutcome::NoAnswer, false);
    tally.Count(RowOutcome::NotSent, true);
    tally.CountUnticked(2);
    EXPECT_EQ(tally.written, 2);
    EXPECT_EQ(tally.refused, 1);
    EXPECT_EQ(tally.noAnswer, 1);
    EXPECT_EQ(tally.notSent, 1);
    EXPECT_EQ(tally.editedWritten, 1);
    EXPECT_EQ(tally.editedNotWritten, 4);
    EXPECT_EQ(ApplyOutcomeText("Setup was failed.", tally, UiLanguage::English),
              "Setup was failed. Edited rows not written: 4.");
    EXPECT_EQ(ApplyOutcomeSummary(tally, UiLanguage::English),
              "Edited rows: 1 written, 4 not written.\n"
              "Rows sent: 2 written, 1 refused, 1 without answer; 1 not sent after a failure.");
    EXPECT_EQ(ApplyOutcomeText("安装失败。", tally, UiLanguage::Chinese), "安装失败。 未写入的已编辑行：4。");

    // A page without an outcome text of its own: the sentence alone.
    EXPECT_EQ(ApplyOutcomeText("", tally, UiLanguage::English), "Edited rows not written: 4.");

    // Every edited row written: the design's text alone.
    ApplyTally clean;
    clean.Count(RowOutcome::Written, true);
    EXPECT_EQ(ApplyOutcomeText("Setup was succeeded.", clean, UiLanguage::English), "Setup was succeeded.");
}

}  // namespace
}  // namespace korvo
