// The Camera Table page's operations without a window: Refresh, the
// controller choice, the filtered choice lists, Auto Assign, Copy, Clear and
// Apply. A recording page stands in for the widgets and a recording main
// window for the data store; each case varies one seed setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "camtable/CameraTableOperations.h"
#include "files/DiagLog.h"
#include "messages/MessageArgs.h"
#include "messages/MessageDispatch.h"
#include "model/DottedAddress.h"
#include "protocol/Frames.h"
#include "tests/support/LogCapture.h"

namespace korvo {
namespace {

using Texts = std::vector<std::string>;

// One RunWait call as the page received it. The frames are kept as text, so a test can compare the
// whole request with what the frame builders return.
struct Wait {
    TextId text;
    unsigned message;
    WaitMode mode;
    std::vector<std::string> frames;
};

class RecordingPage : public CameraTableWindow {
public:
    struct Row {
        int tableIndex = 0;
        bool checked = false;
        std::array<std::string, kTableColumnCount> cells;
        bool edited = false;
        std::string note;
    };

    void ShowControllerChoices(const std::vector<std::string>& texts) override
    {
        choices = texts;
        // Filling the list moves the choice to the first controller, or to -1 for an empty list. A
        // test that needs another choice has to set it after SetControllerChoices.
        chosen = texts.empty() ? -1 : 0;
    }
    int ChosenControllerPosition() const override { return chosen; }
    std::string ChosenControllerText() const override
    {
        return chosen >= 0 && chosen < static_cast<int>(choices.size()) ? choices[static_cast<std::size_t>(chosen)]
                                                                         : std::string();
    }
    void ChooseControllerSilently(int position) override { chosen = position; }
    std::string MacField() const override { return mac; }
    void SetMacField(const std::string& text) override { mac = text; }
    CameraFilter FilterSettings() const override { return filter; }

    bool UpdatesPending() const override { return pending; }
    bool AskOkCancel(TextId text) override
    {
        questions.push_back(text);
        return answerOk;
    }
    void SetStatusText(int pane, const std::string& text) override { status[pane] = text; }
    void ReportPageState(PageState state) override { states.push_back(state); }
    bool RunWait(TextId text, unsigned sendMessage, WaitMode mode, const std::vector<std::string>& frames) override
    {
        waits.push_back({text, sendMessage, mode, frames});
        if (duringWait) {
            duringWait();
        }
        return waitTimesOut;
    }
    TableSettingWaitEnd RunSettingWait(const std::vector<std::string>& frames) override
    {
        TableSettingWaitEnd end;
        end.failed = RunWait(TextId::SettingConfigurations, UWM_SEND_CAMERA_TABLE_SETTING, WaitMode::TableSetting, frames);
        end.framesSent = end.failed ? settingFramesSent : static_cast<int>(frames.size());
        end.framesAcknowledged = end.failed ? settingFramesAcknowledged : end.framesSent;
        end.refused = end.failed && settingRefused;
        return end;
    }
    int SettingResponseTime() const override { return 10000; }
    void SetStatusToolTip(int pane, const std::string& text) override { statusTips[pane] = text; }
    bool AskAssign(const std::vector<std::string>& addresses, AssignRequest& request) override
    {
        offeredAddresses = addresses;
        if (!assignAnswer) {
            return false;
        }
        request = *assignAnswer;
        return true;
    }
    bool AskCopySource(const std::vector<CopySource>& sources, const std::string& destination,
                       int& sourceIndex) override
    {
        offeredSources = sources;
        offeredDestination = destination;
        copyAsked = true;
        if (!copyAnswer) {
            return false;
        }
        sourceIndex = *copyAnswer;
        return true;
    }

    int RowCount() const override { return static_cast<int>(rows.size()); }
    int TableIndexOfRow(int row) const override { return Valid(row) ? At(row).tableIndex : -1; }
    int RowOfTableIndex(int tableIndex) const override
    {
        for (int row = 0; row < RowCount(); ++row) {
            if (At(row).tableIndex == tableIndex) {
                return row;
            }
        }
        return -1;
    }
    bool IsRowChecked(int row) const override { return Valid(row) && At(row).checked; }
    void SetRowChecked(int row, bool checked) override
    {
        At(row).checked = checked;
        ++checkNotices;
    }
    void SetRowCheckedSilently(int row, bool checked) override { At(row).checked = checked; }
    void RecountChecks() override { ++recounts; }
    void UncheckAll() override
    {
        for (Row& r : rows) {
            r.checked = false;
        }
    }
    std::string CellText(int row, int column) const override
    {
        return Valid(row) ? At(row).cells[static_cast<std::size_t>(column)] : std::string();
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        At(row).cells[static_cast<std::size_t>(column)] = text;
    }
    void SetMessageText(int row, const std::string& text) override { SetCellText(row, kTableColMessage, text); }
    void SetRowEdited(int row, bool edited) override { At(row).edited = edited; }
    void SetRowNote(int row, const std::string& note) override { At(row).note = note; }
    std::string RowStatusText(int row) const override { return "status of " + std::to_string(TableIndexOfRow(row)); }
    void RecolourRow(int) override {}
    void ClearRows() override { rows.clear(); }
    void AppendRow(int tableIndex, const std::string& groupText) override
    {
        Row r;
        r.tableIndex = tableIndex;
        r.cells[kTableColGroup] = groupText;
        rows.push_back(r);
    }
    void RepaintGrid() override {}
    void ShowInTableOrder() override
    {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.tableIndex < b.tableIndex; });
    }
    void ClearSelection() override { ++selectionClears; }

    // Display order reversed, as after a descending sort.
    void ReverseRows() { std::reverse(rows.begin(), rows.end()); }
    // Takes table indexes and not row numbers, so it ticks the same entries before and after
    // ReverseRows. An index that is not in the grid makes At throw.
    void Tick(std::initializer_list<int> tableIndexes)
    {
        for (int k : tableIndexes) {
            At(RowOfTableIndex(k)).checked = true;
        }
    }
    // The texts come in the order name, MAC, IP address, message, which is what the numeric
    // subscripts in the tests refer to: [0] is the name and [3] the message. The group cell is
    // left out.
    Texts Cells(int tableIndex) const
    {
        const Row& r = At(RowOfTableIndex(tableIndex));
        return {r.cells[kTableColName], r.cells[kTableColMac], r.cells[kTableColIp], r.cells[kTableColMessage]};
    }

    std::vector<std::string> choices;
    int chosen = -1;
    std::string mac;
    CameraFilter filter;
    bool pending = false;
    bool answerOk = true;
    std::vector<TextId> questions;
    std::map<int, std::string> status;
    std::vector<PageState> states;
    std::vector<Wait> waits;
    bool waitTimesOut = false;
    // How a failing table setting wait got on.
    int settingFramesSent = 1;
    int settingFramesAcknowledged = 0;
    bool settingRefused = false;
    std::map<int, std::string> statusTips;
    std::function<void()> duringWait;
    std::optional<AssignRequest> assignAnswer;
    Texts offeredAddresses;
    std::optional<int> copyAnswer;
    bool copyAsked = false;
    std::vector<CopySource> offeredSources;
    std::string offeredDestination;
    std::vector<Row> rows;
    int checkNotices = 0;
    int recounts = 0;
    int selectionClears = 0;

private:
    bool Valid(int row) const { return row >= 0 && row < RowCount(); }
    Row& At(int row) { return rows.at(static_cast<std::size_t>(row)); }
    const Row& At(int row) const { return rows.at(static_cast<std::size_t>(row)); }
};

// One store message. A single stored entry is kept as a table of one element, so it is found at
// table[0] whatever its table index is.
struct Stored {
    int slot;
    std::vector<CameraTableEntry> table;
};

// The data store's side of the messages the operations send.
class RecordingMainWindow : public platform::MessageTarget {
public:
    bool Post(unsigned, platform::WParam, platform::LParam) override { return false; }
    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        received.push_back(message);
        switch (message) {
        KORVO_ON(msg::ClearCameraTableBuffers) {
            ++bufferClears;
            break;
        }
        KORVO_ON(msg::GetCameraTable, [out, slot]) {
            *out = tables[slot];
            break;
        }
        KORVO_ON(msg::StoreCameraTable, [table, slot]) {
            stores.push_back({slot, *table});
            tables[slot] = *table;
            break;
        }
        KORVO_ON(msg::StoreCameraTableEntry, [entry, slot]) {
            entryStores.push_back({slot, {*entry}});
            break;
        }
        KORVO_ON(msg::GetCameraChoices, [column, out]) {
            *out = choices[column];
            break;
        }
        KORVO_ON(msg::GetCamera, [index, out]) {
            *out = cameras.at(static_cast<std::size_t>(index));
            break;
        }
        KORVO_ON(msg::GetCameras, out) {
            *out = cameras;
            break;
        }
        KORVO_ON(msg::GetCamerasInRange, [range, out]) {
            askedRange = *range;
            *out = camerasInRange;
            break;
        }
        KORVO_ON(msg::GetControllers, out) {
            *out = controllers;
            break;
        }
        KORVO_ON(msg::GetCameraTableMessage, [slot, out]) {
            *out = slot == 0 ? tableMessage : std::string();
            break;
        }
        KORVO_ON(msg::ClearCameraTableRows, [slot, flags]) {
            clearedSlot = slot;
            clearedRows.assign(flags, flags + kCameraTableRows);
            break;
        }
        default:
            break;
        }
        return 0;
    }

    int Count(unsigned message) const { return static_cast<int>(std::count(received.begin(), received.end(), message)); }

    std::map<int, std::vector<CameraTableEntry>> tables;
    std::map<int, std::vector<CameraChoiceItem>> choices;
    std::vector<DeviceRecord> cameras;
    std::vector<DeviceRecord> camerasInRange;
    std::vector<DeviceRecord> controllers;
    std::vector<unsigned> received;
    std::vector<Stored> stores;
    std::vector<Stored> entryStores;
    std::optional<CameraAddressRange> askedRange;
    int clearedSlot = -2;
    std::vector<std::uint8_t> clearedRows;
    int bufferClears = 0;
    std::string tableMessage;  // the first controller's last answer
};

// The index given here is the controller's or camera's position in its list, and the record starts
// out writable; the read-only case changes that flag itself.
DeviceRecord Device(int index, const std::string& name, const std::string& mac, const std::string& ip,
                    const std::string& model = "CONTROLLER")
{
    DeviceRecord r;
    r.index = index;
    r.name = name;
    r.mac = mac;
    r.ip = AddressFromText(ip);
    r.model = model;
    r.writable = 1;
    return r;
}

CameraTableEntry Entry(int k, const std::string& name, const std::string& mac, const std::string& ip)
{
    CameraTableEntry e;
    e.tableIndex = k;
    e.name = name;
    e.mac = mac;
    e.ip = AddressFromText(ip);
    // Every entry starts with a state other than kStatusNone. That makes visible whether an
    // operation resets the state of the rows it fills and leaves the others as they were.
    e.state = kStatusAddressConflict;
    return e;
}

// Builds a table of kCameraTableRows entries, each with its own position as table index, and then
// puts the given entries in place. Their table indexes must lie inside the table, since the
// subscript is not checked; of two entries with the same index the later one stays.
std::vector<CameraTableEntry> Table(std::initializer_list<CameraTableEntry> entries)
{
    std::vector<CameraTableEntry> table(kCameraTableRows);
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k].tableIndex = static_cast<std::int32_t>(k);
    }
    for (const CameraTableEntry& e : entries) {
        table[static_cast<std::size_t>(e.tableIndex)] = e;
    }
    return table;
}

const std::string kMacA = "00-11-22-33-44-0A";
const std::string kMacB = "00-11-22-33-44-0B";

// The seed: two controllers (a 112-entry CONTROLLER in slot 0, a 100-entry
// hub in slot 1), two stored table rows of the first, three cameras.
class Operations : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.controllers = {Device(0, "CtrlA", kMacA, "192.168.0.2"),
                            Device(1, "HubB", kMacB, "192.168.0.3", "ST-HUB80")};
        main.tables[0] = Table({Entry(0, "Door", "00-AA-00-00-00-01", "192.168.0.101"),
                                Entry(9, "Yard", "00-AA-00-00-00-02", "192.168.0.110")});
        main.tables[1] = Table({Entry(3, "Hall", "00-BB-00-00-00-01", "192.168.0.150")});
        main.cameras = {Device(0, "Zed", "00-CC-00-00-00-01", "192.168.0.120", "IPCAM"),
                        Device(1, "Alpha", "00-CC-00-00-00-02", "192.168.0.130", "IPCAM"),
                        Device(2, "Mid", "00-CC-00-00-00-03", "192.168.0.105", "IPCAM")};
        // Fills the page's list and thereby chooses position 0. The MAC field is then set to that
        // same controller, because ControllerChosen compares the choice with the MAC shown there.
        ops.SetControllerChoices(main.controllers);
        page.mac = kMacA;
    }
    // The first controller's table read and shown, the records emptied.
    void Load()
    {
        ops.RefreshWithoutQuestion();
        Forget();
    }
    // Empties the records that a load fills, but not all of them: bufferClears, entryStores,
    // checkNotices and selectionClears run on. A test that loads first has to count the load's
    // share, as the Copy test does with its two buffer clears. Settings such as waitTimesOut stay
    // as well.
    void Forget()
    {
        page.states.clear();
        page.waits.clear();
        page.status.clear();
        page.questions.clear();
        main.received.clear();
        main.stores.clear();
    }

    RecordingPage page;
    RecordingMainWindow main;
    // Declared last because it is built from the page and the main window. Members are constructed
    // in this order and destroyed in reverse, so both outlive the operations.
    CameraTableOperations ops{page, &main};
};

// The case's description as its test name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.what;
    // GoogleTest accepts only letters, digits and underscores in such a name, so "hub layout, read
    // only" becomes hub_layout__read_only. Descriptions within one suite must still differ after
    // the replacement. The cast keeps negative char values out of isalnum, where they are
    // undefined.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

// ---- controller choice list ----

TEST_F(Operations, ChoiceListShowsAtMostFiveControllersByNameAndAddress)
{
    std::vector<DeviceRecord> many;
    for (int i = 0; i < 7; ++i) {
        many.push_back(Device(i, "C" + std::to_string(i), kMacA, "10.0.0." + std::to_string(i + 1)));
    }
    ops.SetControllerChoices(many);
    EXPECT_EQ(page.choices, (Texts{"C0 (10.0.0.1)", "C1 (10.0.0.2)", "C2 (10.0.0.3)", "C3 (10.0.0.4)",
                                   "C4 (10.0.0.5)"}));
    // Position 4 is the last one shown, so this checks the upper end of the list. After clearing,
    // the list's own choice is -1 and no controller may remain selected.
    page.chosen = 4;
    EXPECT_EQ(ops.SelectedControllerIndex(), 4);
    ops.ClearControllerChoices();
    EXPECT_TRUE(page.choices.empty());
    EXPECT_EQ(ops.SelectedControllerIndex(), -1);
}

// ---- Refresh ----

struct RefreshCase {
    const char* what;
    bool pending;
    bool answerOk;
    int chosen;  // -1: no controller chosen
    bool timesOut;
    int writable;
    bool expectRead;
    std::vector<PageState> states;
    const char* statusText;
    int rows;
    const char* groupOfIndex9;
};

class RefreshRules : public Operations, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshRules, ReadsTheChosenControllersTable)
{
    const RefreshCase& c = GetParam();
    page.pending = c.pending;
    page.answerOk = c.answerOk;
    page.chosen = c.chosen;
    page.waitTimesOut = c.timesOut;
    main.controllers[1].writable = c.writable;
    ops.SetControllerChoices(main.controllers);
    page.chosen = c.chosen;
    page.AppendRow(5, "stale");
    page.rows.back().checked = true;

    ops.Refresh();

    EXPECT_EQ(page.questions.size(), c.pending ? 1u : 0u);
    ASSERT_EQ(page.waits.size(), c.expectRead ? 1u : 0u);
    EXPECT_EQ(page.states, c.states);
    EXPECT_EQ(page.status[kTableStatusPane], c.statusText);
    EXPECT_EQ(page.RowCount(), c.rows);
    if (!c.expectRead) {
        EXPECT_EQ(main.bufferClears, c.pending && !c.answerOk ? 0 : 1);
        return;
    }
    const Wait& wait = page.waits[0];
    EXPECT_EQ(wait.message, static_cast<unsigned>(UWM_SEND_CAMERA_TABLE_INQUIRY));
    EXPECT_EQ(wait.mode, WaitMode::TableInquiry);
    EXPECT_EQ(wait.frames, (std::vector<std::string>{BuildCameraTableInquiry(1), BuildCameraTableInquiry(2),
                                                     BuildCameraTableInquiry(3), BuildCameraTableInquiry(4)}));
    EXPECT_EQ(ops.TargetControllerIndex(), c.chosen);
    EXPECT_EQ(page.Cells(9)[3].empty(), c.timesOut);
    EXPECT_EQ(page.rows[9].cells[kTableColGroup], c.groupOfIndex9);
    for (const RecordingPage::Row& r : page.rows) {
        EXPECT_FALSE(r.checked) << r.tableIndex;
    }
    EXPECT_EQ(page.selectionClears, 1);
}

using S = PageState;
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshRules,
    ::testing::Values(
        RefreshCase{"read", false, true, 0, false, 1, true, {S::Loaded, S::Settled},
                    "Getting configurations was succeeded.", 112, "Group2-3"},
        RefreshCase{"pending edits kept", true, false, 0, false, 1, false, {}, "", 1, ""},
        RefreshCase{"pending edits dropped", true, true, 0, false, 1, true, {S::Loaded, S::Settled},
                    "Getting configurations was succeeded.", 112, "Group2-3"},
        RefreshCase{"hub layout, read only", false, true, 1, false, 0, true, {S::LoadedReadOnly, S::Settled},
                    "Configuration is protected (read only).", 100, "Group1-10"},
        RefreshCase{"no reply", false, true, 0, true, 1, true, {S::LoadFailed, S::Settled},
                    "Getting configurations was failed.", 112, "Group2-3"},
        RefreshCase{"no controller chosen", false, true, -1, false, 1, false, {}, "", 1, ""}),
    CaseName<RefreshCase>);

TEST_F(Operations, RefreshShowsStoredEntriesAndLeavesRowsWithoutMacBlank)
{
    // The entry has a name and an address but no MAC. The MAC alone decides whether an entry is
    // shown, so name and address must stay blank as well, while the row keeps its status text.
    main.tables[0][4] = Entry(4, "Ghost", "", "10.9.9.9");
    Load();
    EXPECT_EQ(page.Cells(0), (Texts{"Door", "00-AA-00-00-00-01", "192.168.0.101", "status of 0"}));
    EXPECT_EQ(page.Cells(4), (Texts{"", "", "", "status of 4"}));
}

TEST_F(Operations, AnsweredReadWithoutACompleteTableFailsAndShowsNoOtherControllersRows)
{
    Load();  // the 112 rows of CtrlA
    // The wait itself still reports an answer. The failure can therefore only come from the table
    // that is fetched afterwards, which the recording window now returns empty.
    main.tables.erase(1);  // HubB's pages did not all arrive
    page.chosen = 1;
    ops.ControllerChosen(1);

    ASSERT_EQ(page.waits.size(), 1u);
    EXPECT_EQ(page.states, (std::vector<PageState>{PageState::LoadFailed, PageState::Settled}));
    EXPECT_EQ(page.status[kTableStatusPane], "Getting configurations was failed.");
    // The hub's model sets the 100-row layout even though the read failed. The blank MAC cells
    // show that no row of the first controller, such as Door at index 0, is left in the grid.
    ASSERT_EQ(page.RowCount(), 100);
    for (int row = 0; row < page.RowCount(); ++row) {
        EXPECT_EQ(page.Cells(row)[1], "") << row;
    }
}

// ---- controller choice ----

struct ChoiceCase {
    const char* what;
    int position;
    std::string shownMac;
    bool pending;
    bool answerOk;
    bool expectRead;
    int chosenAfter;
    std::string macAfter;
};

class ChoiceRules : public Operations, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceRules, AnotherControllerIsReadUnlessEditsAreKept)
{
    const ChoiceCase& c = GetParam();
    page.mac = c.shownMac;
    page.pending = c.pending;
    page.answerOk = c.answerOk;
    page.chosen = c.position;  // the list has moved already

    ops.ControllerChosen(c.position);

    EXPECT_EQ(page.waits.size(), c.expectRead ? 1u : 0u);
    // When the edits are kept, the list has to go back from position 1 to position 0, the
    // controller whose MAC is still in the field. Otherwise the list would name one controller and
    // the grid show another.
    EXPECT_EQ(page.chosen, c.chosenAfter);
    EXPECT_EQ(page.mac, c.macAfter);
    if (c.expectRead) {
        EXPECT_EQ(ops.TargetControllerIndex(), c.position);
    }
}

// The first case writes the MAC with a small letter at the end, so the comparison with the shown
// MAC must ignore case. Position 3 lies outside the two controllers and must change nothing, not
// even the choice.
INSTANTIATE_TEST_SUITE_P(Cases, ChoiceRules,
                         ::testing::Values(ChoiceCase{"same controller", 0, "00-11-22-33-44-0a", false, true, false, 0,
                                                      "00-11-22-33-44-0a"},
                                           ChoiceCase{"other controller", 1, kMacA, false, true, true, 1, kMacB},
                                           ChoiceCase{"edits kept", 1, kMacA, true, false, false, 0, kMacA},
                                           ChoiceCase{"edits dropped", 1, kMacA, true, true, true, 1, kMacB},
                                           ChoiceCase{"outside the list", 3, kMacA, false, true, false, 3, kMacA}),
    CaseName<ChoiceCase>);

// ---- filter of the choice lists ----

struct FilterCase {
    const char* what;
    int column;
    CameraFilterMode mode;
    std::string nameText;
    std::string lastOctet;
    Texts expected;
};

class FilterRules : public Operations, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterRules, ChoicesOfTheColumnNarrowedByTheFilterGroup)
{
    const FilterCase& c = GetParam();
    // Both columns have choices in each case, so a filter applied to the wrong column changes the
    // result. The small y and d of "yard" serve the check of letter case.
    main.choices[kTableColName] = {{1, "Door", ""}, {2, "yard", ""}, {3, "Hall", ""}};
    main.choices[kTableColIp] = {{1, "192.168.0.100", ""}, {2, "192.168.0.120", ""}, {3, "192.168.1.120", ""}};
    page.filter.mode = c.mode;
    page.filter.nameText = c.nameText;
    page.filter.lastOctet = c.lastOctet;

    Texts texts;
    for (const CameraChoiceItem& item : ops.FillChoices(c.column)) {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, c.expected);
    // The choices must be requested from the main window once; the narrowing is done on the
    // answer.
    EXPECT_EQ(main.Count(UWM_GET_CAMERA_CHOICES), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterRules,
    ::testing::Values(
        FilterCase{"unused", kTableColName, CameraFilterMode::Unused, "d", "213", {"Door", "yard", "Hall"}},
        FilterCase{"by name", kTableColName, CameraFilterMode::Name, "D", "213", {"Door", "yard"}},
        FilterCase{"empty name", kTableColName, CameraFilterMode::Name, "", "213", {"Door", "yard", "Hall"}},
        FilterCase{"by address", kTableColIp, CameraFilterMode::IpAddress, "", "140", {"192.168.0.120"}},
        FilterCase{"address mode, name column", kTableColName, CameraFilterMode::IpAddress, "", "140",
                   {"Door", "yard", "Hall"}},
        FilterCase{"empty last octet", kTableColIp, CameraFilterMode::IpAddress, "", "",
                   {"192.168.0.100", "192.168.0.120", "192.168.1.120"}}),
    CaseName<FilterCase>);

// ---- a camera chosen in a row ----

struct ChosenCase {
    // Camera numbers count from 1, so number 2 is cameras[1], and 0 means that no camera was
    // chosen.
    const char* what;
    int cameraNumber;
    int tableIndex;  // of the row; -1: a row outside the grid
    bool ticked;
    bool expectStored;
};

class ChosenCameraRules : public Operations, public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(ChosenCameraRules, TheRowTakesTheCameraAndIsTicked)
{
    const ChosenCase& c = GetParam();
    // Thirteen letters, so the stored name and the shown one must both be cut to the first eight:
    // AlphaLon.
    main.cameras[1].name = "AlphaLongName";
    Load();
    page.ReverseRows();
    if (c.ticked) {
        page.Tick({c.tableIndex});
    }
    // RowCount is the first row number past the grid, the nearest value that must be refused.
    const int row = c.tableIndex < 0 ? page.RowCount() : page.RowOfTableIndex(c.tableIndex);

    ops.ApplyChosenCamera(row, c.cameraNumber);

    ASSERT_EQ(main.entryStores.size(), c.expectStored ? 1u : 0u);
    if (!c.expectStored) {
        EXPECT_TRUE(page.states.empty());
        return;
    }
    const Stored& stored = main.entryStores[0];
    EXPECT_EQ(stored.slot, 0);
    EXPECT_EQ(stored.table[0].tableIndex, c.tableIndex);
    EXPECT_EQ(stored.table[0].name, "AlphaLon");
    EXPECT_EQ(stored.table[0].state, kStatusNone);
    EXPECT_EQ(page.Cells(c.tableIndex), (Texts{"AlphaLon", "00-CC-00-00-00-02", "192.168.0.130", ""}));
    EXPECT_TRUE(page.IsRowChecked(row));
    // Ticking raises a notice only if the row was not ticked before; a second notice for the same
    // row would count it twice.
    EXPECT_EQ(page.checkNotices, c.ticked ? 0 : 1);
    EXPECT_EQ(page.states, (std::vector<PageState>{S::Edited}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChosenCameraRules,
                         ::testing::Values(ChosenCase{"unticked row", 2, 7, false, true},
                                           ChosenCase{"ticked row", 2, 7, true, true},
                                           ChosenCase{"no camera", 0, 7, false, false},
                                           ChosenCase{"row outside the grid", 2, -1, false, false}),
    CaseName<ChosenCase>);

TEST_F(Operations, ChoosingTheCameraARowShowsChangesNothing)
{
    // Name, MAC and address equal those of camera number 2. Choosing what the row already shows
    // must not store, tick or mark anything as edited.
    main.tables[0][7] = Entry(7, "Alpha", "00-CC-00-00-00-02", "192.168.0.130");
    Load();
    ops.ApplyChosenCamera(page.RowOfTableIndex(7), 2);
    EXPECT_TRUE(main.entryStores.empty());
    EXPECT_FALSE(page.IsRowChecked(page.RowOfTableIndex(7)));
}

// ---- Auto Assign ----

struct AssignCase {
    // An empty answer stands for a cancelled dialog. An empty list of names means that the case
    // expects neither a store nor an edited page.
    const char* what;
    std::optional<AssignRequest> answer;
    std::vector<DeviceRecord> inRange;
    bool namesBlank;
    std::string statusText;
    Texts namesOfTickedRows;  // in display order; empty: nothing filled
};

class AutoAssignRules : public Operations, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(AutoAssignRules, TickedRowsTakeTheCamerasInTurn)
{
    const AssignCase& c = GetParam();
    main.choices[kTableColIp] = {{1, "192.168.0.105", ""}, {2, "192.168.0.120", ""}};
    main.camerasInRange = c.inRange;
    if (c.namesBlank) {
        for (DeviceRecord& camera : main.cameras) {
            camera.name.clear();
        }
    }
    Load();
    page.ReverseRows();
    // After the reversal the ticked rows are displayed as 40, 30, 20, 1. The names are read in
    // that order below, because the cameras are dealt out in display order and not by table index.
    page.Tick({1, 20, 30, 40});
    page.assignAnswer = c.answer;

    ops.AutoAssign();

    EXPECT_EQ(page.offeredAddresses, (Texts{"192.168.0.105", "192.168.0.120"}));
    EXPECT_EQ(page.status[kTableStatusPane], c.statusText);
    Texts names;
    for (int k : {40, 30, 20, 1}) {
        names.push_back(page.Cells(k)[0]);
    }
    // The ticked rows have no stored entries, so untouched names are blank. Nothing may be stored
    // or reported as edited either.
    if (c.namesOfTickedRows.empty()) {
        EXPECT_EQ(names, (Texts{"", "", "", ""}));
        EXPECT_TRUE(main.stores.empty());
        EXPECT_TRUE(page.states.empty());
        return;
    }
    EXPECT_EQ(names, c.namesOfTickedRows);
    ASSERT_EQ(main.stores.size(), 1u);
    const std::vector<CameraTableEntry>& stored = main.stores[0].table;
    EXPECT_EQ(main.stores[0].slot, 0);
    EXPECT_EQ(stored[40].name, c.namesOfTickedRows[0]);
    EXPECT_EQ(stored[40].state, kStatusNone);
    EXPECT_EQ(stored[0].state, kStatusAddressConflict);  // an unticked row keeps its state
    EXPECT_EQ(page.states, (std::vector<PageState>{S::Edited}));
}

AssignRequest ByName()
{
    return {AssignRequest::Mode::NameOrder, "", ""};
}

AssignRequest ByRange(const std::string& start, const std::string& end)
{
    return {AssignRequest::Mode::AddressRange, start, end};
}

// By name, the cameras are sorted as Alpha, Mid, Zed, and the fourth ticked row starts over with
// Alpha. By range, Near at .110 comes before Far at .140 although it was delivered second, so the
// sort is by address. The range across two subnets has a camera ready, so its refusal must come
// from the range itself and not from an empty answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoAssignRules,
    ::testing::Values(
        AssignCase{"by name", ByName(), {}, false, "Auto camera assign was succeeded.", {"Alpha", "Mid", "Zed", "Alpha"}},
        AssignCase{"cancelled", std::nullopt, {}, false, "", {}},
        AssignCase{"no camera has a name", ByName(), {}, true, "", {}},
        AssignCase{"by range", ByRange("192.168.0.100", "192.168.0.140"),
                   {Device(5, "Far", "00-DD-00-00-00-01", "192.168.0.140", "IPCAM"),
                    Device(6, "Near", "00-DD-00-00-00-02", "192.168.0.110", "IPCAM")},
                   false, "Auto IP assign was succeeded.", {"Near", "Far", "Near", "Far"}},
        AssignCase{"range across subnets", ByRange("192.168.0.100", "192.168.1.140"),
                   {Device(5, "Far", "00-DD-00-00-00-01", "192.168.0.140", "IPCAM")}, false,
                   "The range of IP address is invalid.", {}},
        AssignCase{"no camera in range", ByRange("192.168.0.100", "192.168.0.140"), {}, false,
                   "The range of IP address is invalid.", {}}),
    CaseName<AssignCase>);

TEST_F(Operations, AssignByRangeAsksForTheRangeAsNumbers)
{
    Load();
    page.assignAnswer = ByRange("192.168.0.100", "192.168.0.140");
    ops.AutoAssign();
    ASSERT_TRUE(main.askedRange.has_value());
    EXPECT_EQ(main.askedRange->start, 0xC0A80064u);
    EXPECT_EQ(main.askedRange->endOctet, 140u);
}

TEST_F(Operations, AssignWithNothingTickedFillsNoRow)
{
    Load();
    // A copy, because the store message overwrites main.tables[0]. With nothing ticked the
    // operation still stores the table and reports success, yet the stored table must equal the
    // old one.
    const std::vector<CameraTableEntry> before = main.tables[0];
    page.assignAnswer = ByName();
    ops.AutoAssign();
    EXPECT_EQ(page.Cells(5), (Texts{"", "", "", "status of 5"}));
    EXPECT_EQ(page.status[kTableStatusPane], "Auto camera assign was succeeded.");
    ASSERT_EQ(main.stores.size(), 1u);
    EXPECT_EQ(main.stores[0].table, before);
}

// ---- Copy ----

struct CopyCase {
    // The source is a controller index as the dialog returns it. The cases that store have
    // destination 0, which is why the checks below may use controllers[0] for the destination's
    // model.
    const char* what;
    int destination;            // chosen position; -1: none
    std::optional<int> source;  // the dialog's answer
    bool timesOut;
    bool expectStored;
};

class CopyRules : public Operations, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyRules, TickedRowsTakeTheSourceControllersEntries)
{
    const CopyCase& c = GetParam();
    // A third controller with the same 112-entry layout as the first. Together with the hub this
    // gives one source that needs no conversion and one that does.
    main.controllers.push_back(Device(2, "CtrlC", "00-11-22-33-44-0C", "192.168.0.4"));
    main.tables[2] = Table({Entry(3, "Lift", "00-EE-00-00-00-01", "192.168.0.160")});
    ops.SetControllerChoices(main.controllers);
    Load();
    // Choice and time-out are set after Load, so they affect Copy alone; the load always reads the
    // first controller and succeeds.
    page.chosen = c.destination;
    page.Tick({3, 9});
    page.copyAnswer = c.source;
    page.waitTimesOut = c.timesOut;
    const std::vector<CameraTableEntry> before = main.tables[0];
    korvotest::LogCapture log;

    ops.Copy();

    // The count is the same in all cases, so Copy clears the buffers before it looks for a
    // destination or asks for a source.
    EXPECT_EQ(main.bufferClears, 2);  // the load's and the copy's
    EXPECT_EQ(page.copyAsked, c.destination >= 0);
    EXPECT_EQ(log.Count("[COPY]No controller.", CRLog::kFailure), c.timesOut ? 1u : 0u);
    if (c.timesOut) {
        EXPECT_EQ(log.Entries()[0].unit, "ControllerSettingDlg");
        // The wait reads the source, so the source is the target controller when the answer does
        // not come.
        EXPECT_EQ(ops.TargetControllerIndex(), *c.source);
    }
    if (!c.expectStored) {
        EXPECT_TRUE(main.stores.empty());
        EXPECT_TRUE(page.states.empty());
        return;
    }
    ASSERT_EQ(main.stores.size(), 1u);
    EXPECT_EQ(main.stores[0].slot, c.destination);
    const std::vector<CameraTableEntry>& table = main.stores[0].table;
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kCameraTableRows));
    // The expected entries are the source's table in the destination's layout. From the hub, Hall
    // at index 3 is Group1-4 in both layouts and stays at 3. Index 9 is Group2-3 here, which is
    // hub index 12 and empty, so the ticked Yard is overwritten with an empty entry.
    const std::vector<CameraTableEntry> converted =
        SourceTableForCopy(main.tables[*c.source], main.controllers[static_cast<std::size_t>(*c.source)].model,
                           main.controllers[0].model);
    EXPECT_EQ(table[3], converted[3]);  // ticked
    EXPECT_EQ(table[9], converted[9]);  // ticked, over a stored entry
    EXPECT_EQ(table[0], before[0]);     // unticked
    // An entry without a MAC is shown blank, as after a Refresh.
    EXPECT_EQ(page.Cells(3)[0], converted[3].mac.empty() ? "" : converted[3].name);
    EXPECT_EQ(page.states, (std::vector<PageState>{S::Edited}));
    // The single wait is the one that reads the source. The copied rows are stored and shown as
    // edits, without a setting being sent.
    EXPECT_EQ(page.waits.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyRules,
                         ::testing::Values(CopyCase{"same layout", 0, 2, false, true},
                                           CopyCase{"hub to controller", 0, 1, false, true},
                                           CopyCase{"cancelled", 0, std::nullopt, false, false},
                                           CopyCase{"no reply", 0, 2, true, false},
                                           CopyCase{"no controller chosen", -1, 2, false, false}),
    CaseName<CopyCase>);

TEST_F(Operations, CopyOffersEveryControllerButTheDestination)
{
    main.controllers.push_back(Device(2, "CtrlC", "00-11-22-33-44-0C", "192.168.0.4"));
    ops.SetControllerChoices(main.controllers);
    // No copy answer is prepared, so the dialog counts as cancelled and only the offer is checked.
    // The expected sources keep their controller indexes 0 and 2, with a gap where the destination
    // was left out.
    page.chosen = 1;
    ops.Copy();
    EXPECT_EQ(page.offeredDestination, "HubB (192.168.0.3)");
    EXPECT_EQ(page.offeredSources,
              (std::vector<CopySource>{{0, "CtrlA (192.168.0.2)"}, {2, "CtrlC (192.168.0.4)"}}));
}

// ---- Clear ----

struct ClearCase {
    const char* what;
    int chosen;
    std::vector<int> ticked;  // table indexes
    int expectedSlot;
    bool expectEdited;
};

class ClearRules : public Operations, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearRules, TickedRowsAreEmptiedInTheStoreAndTheGrid)
{
    const ClearCase& c = GetParam();
    Load();
    // With 112 rows reversed, table index 9 is row 102 and index 0 is row 111, so row numbers and
    // table indexes cannot be mixed up unnoticed.
    page.ReverseRows();
    for (int k : c.ticked) {
        page.Tick({k});
    }
    page.chosen = c.chosen;

    ops.Clear();

    // Without a chosen controller the message is still sent, with slot -1, and the ticked rows of
    // the grid are emptied too.
    EXPECT_EQ(main.clearedSlot, c.expectedSlot);
    ASSERT_EQ(main.clearedRows.size(), static_cast<std::size_t>(kCameraTableRows));
    for (int row = 0; row < page.RowCount(); ++row) {
        const bool ticked = page.IsRowChecked(row);
        // The flags are compared by display row: each ticked row has a 1 at its row number and the
        // others a 0.
        EXPECT_EQ(main.clearedRows[static_cast<std::size_t>(row)], ticked ? 1 : 0) << row;
        if (ticked) {
            const int k = page.TableIndexOfRow(row);
            EXPECT_EQ(page.Cells(k), (Texts{"", "", "", ""})) << k;
            // Clearing empties the camera's texts and the message but must leave the group text,
            // which belongs to the position.
            EXPECT_EQ(page.rows[static_cast<std::size_t>(row)].cells[kTableColGroup], ops.GroupText(k));
        }
    }
    EXPECT_EQ(page.Cells(9)[0], std::count(c.ticked.begin(), c.ticked.end(), 9) ? "" : "Yard");
    // Whether the page counts as edited depends on the ticks and not on the controller choice:
    // nothing ticked gives no report, although the clear message is sent.
    EXPECT_EQ(page.states, c.expectEdited ? std::vector<PageState>{S::Edited} : std::vector<PageState>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearRules,
                         ::testing::Values(ClearCase{"ticked rows", 0, {0, 9}, 0, true},
                                           ClearCase{"nothing ticked", 0, {}, 0, false},
                                           ClearCase{"no controller chosen", -1, {9}, -1, true}),
    CaseName<ClearCase>);

// ---- Apply ----

struct ApplyCase {
    // The texts for row 9 are written into the grid only, so the cases show what Apply takes from
    // the cells. The expected message is also what tells the checks whether the row was refused.
    const char* what;
    int chosen;
    std::string nameOfRow9;
    std::string macOfRow9;
    bool tick;
    bool timesOut;
    bool expectWait;
    std::string statusText;
    std::string messageOfRow9;
};

class ApplyRules : public Operations, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyRules, TickedRowsGoToTheControllerInTableOrder)
{
    const ApplyCase& c = GetParam();
    Load();
    page.ReverseRows();
    if (c.tick) {
        page.Tick({0, 9});
    }
    const int row9 = page.RowOfTableIndex(9);
    page.SetCellText(row9, kTableColName, c.nameOfRow9);
    page.SetCellText(row9, kTableColMac, c.macOfRow9);
    page.chosen = c.chosen;
    page.waitTimesOut = c.timesOut;
    korvotest::LogCapture log;

    ops.Apply();

    EXPECT_EQ(page.status[kTableStatusPane], c.statusText);
    EXPECT_EQ(page.Cells(9)[3], c.messageOfRow9);
    ASSERT_EQ(page.waits.size(), c.expectWait ? 1u : 0u);
    const bool refused = c.messageOfRow9.rfind("status", 0) != 0;
    std::vector<korvotest::LogEntry> notices;
    for (const korvotest::LogEntry& e : log.Entries()) {
        if (e.unit == "ControllerSettingDlg" && e.category == CRLog::kSymptom) {
            notices.push_back(e);
        }
    }
    ASSERT_EQ(notices.size(), refused ? 1u : 0u);
    if (refused) {
        EXPECT_EQ(notices[0].category, CRLog::kSymptom);
        EXPECT_EQ(notices[0].text, "Camera table row 10 is not sent: " + c.messageOfRow9);
        EXPECT_TRUE(page.IsRowChecked(row9));
    }
    if (!c.expectWait) {
        EXPECT_TRUE(main.stores.empty());
        return;
    }
    const Wait& wait = page.waits[0];
    EXPECT_EQ(wait.message, static_cast<unsigned>(UWM_SEND_CAMERA_TABLE_SETTING));
    EXPECT_EQ(wait.mode, WaitMode::TableSetting);
    EXPECT_EQ(wait.frames, BuildCameraTableSettings(kMacA, {{0, "00-AA-00-00-00-01", "192.168.0.101", "Door"},
                                                            {9, c.macOfRow9, "192.168.0.110", c.nameOfRow9}}));
    EXPECT_EQ(ops.TargetControllerIndex(), 0);
    if (c.timesOut) {
        EXPECT_TRUE(main.stores.empty());
        EXPECT_TRUE(page.IsRowChecked(row9));
        return;
    }
    ASSERT_EQ(main.stores.size(), 1u);
    EXPECT_EQ(main.stores[0].table[9].name, c.nameOfRow9);
    EXPECT_EQ(main.stores[0].table[9].state, kStatusAddressConflict);  // the store judges the answer
    EXPECT_EQ(page.states, (std::vector<PageState>{S::Settled}));
    EXPECT_FALSE(page.IsRowChecked(row9));
}

// The two refusals differ in their message only: a colon in the name cannot go into a frame, and
// 00-AA-00 is too short for a MAC address. With nothing ticked or no controller chosen, Apply ends
// silently, with neither a status text nor a log entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyRules,
    ::testing::Values(
        ApplyCase{"sent", 0, "Gate", "00-AA-00-00-00-02", true, false, true, "Setup was succeeded.", "status of 9"},
        ApplyCase{"no answer", 0, "Gate", "00-AA-00-00-00-02", true, true, true, "Setup was failed.", "status of 9"},
        ApplyCase{"nothing ticked", 0, "Gate", "00-AA-00-00-00-02", false, false, false, "", "status of 9"},
        ApplyCase{"no controller chosen", -1, "Gate", "00-AA-00-00-00-02", true, false, false, "", "status of 9"},
        ApplyCase{"colon in a name", 0, "Ga:te", "00-AA-00-00-00-02", true, false, false, "Setup was failed.",
                  "Not sent: this row holds a character that a setting frame cannot carry."},
        ApplyCase{"short MAC address", 0, "Gate", "00-AA-00", true, false, false, "Setup was failed.",
                  "Not sent: the MAC address of this row has a wrong length."}),
    CaseName<ApplyCase>);

// ---- edited rows ----

// Thirty rows ticked (two frames: rows 0-27, rows 28-29); rows 5 and 29 and,
// unticked, row 40 edited. The wait ends as the case says.
struct EditedCase {
    const char* what;
    bool failed;
    int framesSent;
    int framesAcknowledged;
    bool refused;
    std::string status;
    std::string noteOfRow29;
    std::vector<int> editedAfter;  // rows still marked
    std::vector<PageState> states;
    std::string summary;
};

class EditedRules : public Operations, public ::testing::WithParamInterface<EditedCase> {};

TEST_P(EditedRules, AnEditedRowKeepsItsMarkUntilWritten)
{
    const EditedCase& c = GetParam();
    Load();
    for (int k = 0; k < 30; ++k) {
        page.Tick({k});
    }
    for (int k : {5, 29, 40}) {
        const int row = page.RowOfTableIndex(k);
        page.SetCellText(row, kTableColName, "New" + std::to_string(k));
        page.SetCellText(row, kTableColMac, "00-DD-00-00-00-" + std::to_string(10 + k));
        page.SetCellText(row, kTableColIp, "192.168.1." + std::to_string(k));
    }
    EXPECT_EQ(ops.EditedRowCount(), 3);
    page.waitTimesOut = c.failed;
    page.settingFramesSent = c.framesSent;
    page.settingFramesAcknowledged = c.framesAcknowledged;
    page.settingRefused = c.refused;
    main.tableMessage = "Write protected";

    ops.Apply();

    ASSERT_EQ(page.waits.size(), 1u);
    ASSERT_EQ(page.waits[0].frames.size(), 2u);
    EXPECT_EQ(page.status[kTableStatusPane], c.status);
    EXPECT_EQ(page.statusTips[kTableStatusPane], c.summary);
    EXPECT_EQ(page.rows[static_cast<std::size_t>(page.RowOfTableIndex(29))].note, c.noteOfRow29);
    EXPECT_EQ(page.rows[static_cast<std::size_t>(page.RowOfTableIndex(5))].note, "");  // the first frame was written
    std::vector<int> edited;
    for (int k = 0; k < 112; ++k) {
        if (page.rows[static_cast<std::size_t>(page.RowOfTableIndex(k))].edited) {
            edited.push_back(k);
        }
    }
    EXPECT_EQ(edited, c.editedAfter);
    EXPECT_EQ(ops.EditedRowCount(), static_cast<int>(c.editedAfter.size()));
    EXPECT_EQ(page.states, c.states);

    // A read discards the edits: no row is marked any more.
    Forget();
    ops.RefreshWithoutQuestion();
    EXPECT_EQ(ops.EditedRowCount(), 0);
    for (const RecordingPage::Row& row : page.rows) {
        EXPECT_FALSE(row.edited);
        EXPECT_EQ(row.note, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditedRules,
    ::testing::Values(
        EditedCase{"written, an unticked edit left", false, 2, 2, false,
                   "Setup was succeeded. Edited rows not written: 1.", "", {40}, {S::Edited},
                   "Edited rows: 2 written, 1 not written.\n"
                   "Rows sent: 30 written, 0 refused, 0 without answer; 0 not sent after a failure."},
        EditedCase{"second frame refused", true, 2, 1, true, "Setup was failed.",
                   "Write protected", {29, 40}, {},
                   "Edited rows: 1 written, 2 not written.\n"
                   "Rows sent: 28 written, 2 refused, 0 without answer; 0 not sent after a failure."},
        EditedCase{"second frame unanswered", true, 2, 1, false, "Setup was failed.",
                   "no answer within 10 s", {29, 40}, {},
                   "Edited rows: 1 written, 2 not written.\n"
                   "Rows sent: 28 written, 0 refused, 2 without answer; 0 not sent after a failure."},
        EditedCase{"first answer too late", true, 1, 1, false, "Setup was failed.",
                   "Not sent: an earlier frame failed", {29, 40}, {},
                   "Edited rows: 1 written, 2 not written.\n"
                   "Rows sent: 28 written, 0 refused, 0 without answer; 2 not sent after a failure."}),
    CaseName<EditedCase>);

TEST_F(Operations, ARowChosenBackToWhatTheControllerHoldsIsNoLongerEdited)
{
    main.cameras.push_back(Device(3, "Door", "00-AA-00-00-00-01", "192.168.0.101", "IPCAM"));
    Load();
    const int row0 = page.RowOfTableIndex(0);
    ops.ApplyChosenCamera(row0, 1);  // Zed in Door's place
    EXPECT_TRUE(page.rows[static_cast<std::size_t>(row0)].edited);
    EXPECT_EQ(ops.EditedRowCount(), 1);
    ops.ApplyChosenCamera(row0, 4);  // Door again
    EXPECT_FALSE(page.rows[static_cast<std::size_t>(row0)].edited);
    EXPECT_EQ(ops.EditedRowCount(), 0);
    // Clear marks the cleared rows; a failed read leaves nothing to compare.
    page.Tick({9});
    ops.Clear();
    EXPECT_TRUE(page.rows[static_cast<std::size_t>(page.RowOfTableIndex(9))].edited);
    page.waitTimesOut = true;
    ops.RefreshWithoutQuestion();
    EXPECT_EQ(ops.EditedRowCount(), 0);
}

}  // namespace
}  // namespace korvo
