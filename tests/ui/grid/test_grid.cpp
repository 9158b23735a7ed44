// The editable grid, driven through mouse, key and wheel events: sorting by
// header clicks with the five sort kinds and the direction bits, the in-place
// text box and drop-down list with their keys, limits, preselection and the
// records they report, the owner's refusals, ticking by space bar and check
// box, header images and row colours.
#include "texts/StringTable.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/grid/InPlaceComboBox.h"
#include "ui/qt/grid/InPlaceLineEdit.h"
#include "ui/qt/grid/GridOwner.h"
#include "grid/GridSort.h"

#include "messages/MessageDispatch.h"
#include "platform/thread/DirectMessageTarget.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

#include "tests/support/WindowTestMain.h"

using korvo::CameraChoiceItem;
using korvo::EditableGrid;
using korvo::InPlaceComboBox;
using korvo::InPlaceLineEdit;
using korvo::EndEditRecord;
using korvo::HeaderImage;
using korvo::PickRecord;
using korvo::SortKind;

Q_DECLARE_METATYPE(SortKind)

namespace {

constexpr int kGridId = 1701;

// Columns of the test grid.
enum Col { kCheck = 0, kName, kNumber, kMac, kAddress, kCamera, kReal, kGroup, kColumns };

// Stands in for the page that owns the grid: answers the grid's questions
// from its settings and records every message in order.
class OwnerDouble : public platform::MessageHandler {
public:
    struct Seen {
        unsigned message = 0;
        platform::WParam wParam = 0;
    };

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        seen.push_back({message, wParam});
        switch (message) {
        KORVO_ON(korvo::msg::GridCanEditCell, [cell, answer]) {
            const int column = cell.column;
            const int row = cell.row;
            *answer = refusedCells.count({row, column}) != 0 ? 0 : 1;
            return 0;
        }
        KORVO_ON(korvo::msg::GridRowLocked, [row, answer]) {
            *answer = lockedRows.count(row) != 0 ? 2 : 0;
            return 0;
        }
        KORVO_ON(korvo::msg::GridFillChoices, [column, out]) {
            choiceColumns.push_back(column);
            *out = choices;
            return 0;
        }
        KORVO_ON(korvo::msg::GridEditDone, [control, record]) {
            editIds.push_back(control);
            edits.push_back(*record);
            return 0;
        }
        KORVO_ON(korvo::msg::GridChoiceMade, [row, pick]) {
            pickRows.push_back(row);
            picks.push_back(*pick);
            return 0;
        }
        default:
            return 0;
        }
    }

    int Count(unsigned message) const
    {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.message == message; }));
    }
    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> numbers;
        for (const Seen& s : seen) {
            numbers.push_back(s.message);
        }
        return numbers;
    }

    std::set<int> lockedRows;
    std::set<std::pair<int, int>> refusedCells;  // (row, column)
    std::vector<CameraChoiceItem> choices;
    std::vector<Seen> seen;
    std::vector<int> choiceColumns;
    std::vector<int> editIds;
    std::vector<EndEditRecord> edits;
    std::vector<int> pickRows;
    std::vector<PickRecord> picks;
};

struct RowTexts {
    std::string name, number, mac, address, camera, real, group;
};

// A shown, active window holding one grid with the owner double.
class GridRig {
public:
    explicit GridRig(int width = 900, bool withOwner = true)
        : owner(std::make_unique<OwnerDouble>()), target(std::make_unique<platform::DirectMessageTarget>(owner.get()))
    {
        window.resize(width, 360);
        auto* layout = new QVBoxLayout(&window);
        grid = new EditableGrid(&window);
        layout->addWidget(grid);
        grid->SetControlId(korvo::ControlId::ListGrid);
        if (withOwner) {
            grid->SetOwner(target.get());
        }
        const char* titles[] = {"", "Name", "Number", "MAC", "Address", "Camera", "Real", "Group"};
        const int widths[] = {30, 90, 70, 130, 110, 100, 60, 90};
        for (int c = 0; c < kColumns; ++c) {
            grid->InsertGridColumn(c, QString::fromLatin1(titles[c]), widths[c]);
        }
        grid->AddReadOnlyColumn(kCheck);
        for (int c = kName; c < kColumns; ++c) {
            grid->AddSortColumn(c);
        }
        grid->AddEditColumn(kName);
        grid->AddEditColumn(kAddress);
        grid->AddComboColumn(kCamera);
        grid->SetSortKind(kNumber, SortKind::Integer);
        grid->SetSortKind(kAddress, SortKind::IpAddress);
        grid->SetSortKind(kReal, SortKind::Real);
        grid->SetSortKind(kGroup, SortKind::GroupNumber);
        window.show();
        window.activateWindow();
        ready = QTest::qWaitForWindowActive(&window);
    }

    int Add(int itemData, const RowTexts& t)
    {
        return grid->AppendRow(itemData, {t.name, t.number, t.mac, t.address, t.camera, t.real, t.group});
    }
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            Add(i, {"CAM" + std::to_string(i), std::to_string(i), "00-11-22-33-44-" + std::to_string(10 + i),
                    "192.168.0." + std::to_string(10 + i), "Cam" + std::to_string(i), "0", "Group1-1"});
        }
    }

    QPoint CellCentre(int row, int column) const { return grid->CellRect(row, column).center(); }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, CellCentre(row, column));
    }
    // A double click as the mouse makes it: click, then the second press.
    void DoubleClick(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        DoubleClickAt(CellCentre(row, column), modifiers);
    }
    void DoubleClickAt(const QPoint& point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, point);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, point);
    }
    void ClickHeader(int column)
    {
        QHeaderView* header = grid->header();
        const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    }
    std::vector<int> ItemDataOrder() const
    {
        std::vector<int> order;
        for (int row = 0; row < grid->RowCount(); ++row) {
            order.push_back(grid->ItemDataOfRow(row));
        }
        return order;
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid->RowCount(); ++row) {
            texts.push_back(grid->CellText(row, column));
        }
        return texts;
    }
    // The point of a row's check box, as the item delegate finds it.
    QPoint CheckBoxCentre(int row) const
    {
        struct Probe : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        } probe;
        const QModelIndex index = grid->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.rect = grid->visualRect(index);
        probe.initStyleOption(&option, index);
        return grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid).center();
    }

    std::unique_ptr<OwnerDouble> owner;
    std::unique_ptr<platform::DirectMessageTarget> target;
    QWidget window;
    EditableGrid* grid = nullptr;
    bool ready = false;
};

std::vector<CameraChoiceItem> Choices(int count)
{
    std::vector<CameraChoiceItem> choices;
    for (int i = 1; i <= count; ++i) {
        choices.push_back({i, "Cam" + std::to_string(i), "00-11-22-33-44-" + std::to_string(10 + i)});
    }
    return choices;
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compareCellTexts_data();
    void compareCellTexts();
    void columnsStartAscendingWithTextKind();
    void sortByColumnOrdersByKind_data();
    void sortByColumnOrdersByKind();
    void headerClicksAlternateDirection();
    void hiddenGridSortsWithoutTakingFocus();
    void sortKeepsItemDataChecksAndSelection();
    void editEndsWithRecord_data();
    void editEndsWithRecord();
    void editBoxCoversCell();
    void nameColumnTakesEightBytes();
    void textBoxKeepsCharactersBeyondLatin1AsBytes();
    void nameBoxTakesEightBytes_data();
    void nameBoxTakesEightBytes();
    void emptyCellEscapeAfterEarlierEdit();
    void doubleClickOpensNothing_data();
    void doubleClickOpensNothing();
    void keysOpenTheCellsEditor_data();
    void keysOpenTheCellsEditor();
    void enterInEditorDoesNotPressDefaultButton();
    void newDoubleClickReportsOldEditFirst();
    void wheelScrollBarAndSortEndTheEdit();
    void editOfRemovedRowIsReportedWithoutRow();
    void destroyingGridWhileEditingReportsNothing();
    void editScrollsCellIntoView();
    void lockedRowsStayUnticked();
    void spaceTicksSelectedRows();
    void comboPreselection_data();
    void comboPreselection();
    void comboOffersAtMost112Choices();
    void comboPickIsReportedBeforeEditEnds();
    void comboPickFromOpenList();
    void comboEscapeRestoresText();
    void dropDownRectangles();
    void headerImages();
    void rowColoursComeFromSource();
};

// ---- sort rules ----

void TestGrid::compareCellTexts_data()
{
    QTest::addColumn<SortKind>("kind");
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("expected");
    const QByteArray longText(300, '1');

    QTest::newRow("text: 10.0.0.10 before 10.0.0.9") << SortKind::Text << QByteArray("10.0.0.10") << QByteArray("10.0.0.9") << -1;
    QTest::newRow("text: case-sensitive") << SortKind::Text << QByteArray("Zoom") << QByteArray("cam1") << -1;
    QTest::newRow("text: Cam10 before Cam2") << SortKind::Text << QByteArray("Cam10") << QByteArray("Cam2") << -1;
    QTest::newRow("text: bytes unsigned") << SortKind::Text << QByteArray("\xE9") << QByteArray("z") << 1;
    QTest::newRow("text: equal") << SortKind::Text << QByteArray("abc") << QByteArray("abc") << 0;
    QTest::newRow("integer: 9 before 10") << SortKind::Integer << QByteArray("9") << QByteArray("10") << -1;
    QTest::newRow("integer: blanks and sign") << SortKind::Integer << QByteArray("  -5") << QByteArray("+3") << -1;
    QTest::newRow("integer: leading digits only") << SortKind::Integer << QByteArray("12abc") << QByteArray("9") << 1;
    QTest::newRow("integer: no digits is 0") << SortKind::Integer << QByteArray("abc") << QByteArray("0") << 0;
    QTest::newRow("integer: huge values") << SortKind::Integer << QByteArray("99999999999999999999999") << QByteArray("1") << 1;
    QTest::newRow("real: 1.5 before 12.5") << SortKind::Real << QByteArray("1.5") << QByteArray("1.25e1") << -1;
    QTest::newRow("real: negative") << SortKind::Real << QByteArray(" -0.5") << QByteArray("0") << -1;
    QTest::newRow("real: no number is 0") << SortKind::Real << QByteArray("") << QByteArray("0.0") << 0;
    QTest::newRow("real: nan is 0") << SortKind::Real << QByteArray("nan") << QByteArray("0") << 0;
    QTest::newRow("group: Group1-10 before Group2-1") << SortKind::GroupNumber << QByteArray("Group1-10") << QByteArray("Group2-1") << -1;
    QTest::newRow("group: Group1-8 before Group2-1") << SortKind::GroupNumber << QByteArray("Group1-8") << QByteArray("Group2-1") << -1;
    QTest::newRow("group: Group1-2 before Group1-10") << SortKind::GroupNumber << QByteArray("Group1-2") << QByteArray("Group1-10") << -1;
    QTest::newRow("group: Group16-7 after Group10-7") << SortKind::GroupNumber << QByteArray("Group16-7") << QByteArray("Group10-7") << 1;
    QTest::newRow("group: empty before any group") << SortKind::GroupNumber << QByteArray("") << QByteArray("Group1-1") << -1;
    QTest::newRow("group: over-long text like empty") << SortKind::GroupNumber << QByteArray("Group" + longText) << QByteArray("") << 0;
    QTest::newRow("ip: 10.0.0.9 before 10.0.0.10") << SortKind::IpAddress << QByteArray("10.0.0.9") << QByteArray("10.0.0.10") << -1;
    QTest::newRow("ip: first part decides") << SortKind::IpAddress << QByteArray("9.255.255.255") << QByteArray("10.0.0.0") << -1;
    QTest::newRow("ip: equal") << SortKind::IpAddress << QByteArray("192.168.0.1") << QByteArray("192.168.0.1") << 0;
    QTest::newRow("ip: empty before any address") << SortKind::IpAddress << QByteArray("") << QByteArray("0.0.0.1") << -1;
    QTest::newRow("ip: partial address") << SortKind::IpAddress << QByteArray("10.1") << QByteArray("10.0.5.5") << 1;
    QTest::newRow("ip: over-long text like empty") << SortKind::IpAddress << longText << QByteArray("") << 0;
    QTest::newRow("unknown kind compares as text") << static_cast<SortKind>(9) << QByteArray("10") << QByteArray("9") << -1;
}

void TestGrid::compareCellTexts()
{
    QFETCH(SortKind, kind);
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, expected);
    const std::string_view x(a.constData(), static_cast<std::size_t>(a.size()));
    const std::string_view y(b.constData(), static_cast<std::size_t>(b.size()));
    QCOMPARE(korvo::CompareCellTexts(kind, x, y), expected);
    QCOMPARE(korvo::CompareCellTexts(kind, y, x), -expected);
    // The same on the texts as the grid shows them.
    const QString p = QString::fromLatin1(a);
    const QString q = QString::fromLatin1(b);
    const std::u16string_view u(QStringView(p).utf16(), static_cast<std::size_t>(p.size()));
    const std::u16string_view v(QStringView(q).utf16(), static_cast<std::size_t>(q.size()));
    QCOMPARE(korvo::CompareCellTexts(kind, u, v), expected);
    QCOMPARE(korvo::CompareCellTexts(kind, v, u), -expected);
}

void TestGrid::columnsStartAscendingWithTextKind()
{
    EditableGrid grid;
    QCOMPARE(grid.InsertGridColumn(0, QStringLiteral("A"), 50), 0);
    QCOMPARE(grid.InsertGridColumn(5, QStringLiteral("B"), 60), 1);  // beyond the last: appended
    QCOMPARE(grid.InsertGridColumn(1, QStringLiteral("C"), 70), 1);
    QCOMPARE(grid.GridColumnCount(), 3);
    QCOMPARE(grid.headerItem()->text(1), QStringLiteral("C"));
    QCOMPARE(grid.headerItem()->text(2), QStringLiteral("B"));
    QCOMPARE(grid.columnWidth(2), 60);
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(grid.SortDirection(c), 1);
        QCOMPARE(grid.SortKindOf(c), SortKind::Text);
    }
    QVERIFY(grid.SetSortKind(2, SortKind::IpAddress));
    QCOMPARE(grid.SortKindOf(2), SortKind::IpAddress);
    QVERIFY(!grid.SetSortKind(3, SortKind::Integer));
    QVERIFY(!grid.SetSortKind(-1, SortKind::Integer));
    QCOMPARE(grid.SortKindOf(3), SortKind::Text);

    grid.AddEditColumn(1);
    grid.AddEditColumn(1);
    grid.AddSortColumn(1);
    QVERIFY(grid.IsEditColumn(1));
    QVERIFY(grid.IsSortColumn(1));
    QVERIFY(!grid.IsComboColumn(1));
    QVERIFY(!grid.IsReadOnlyColumn(1));
}

void TestGrid::sortByColumnOrdersByKind_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<QByteArray>>("texts");
    QTest::addColumn<QList<int>>("ascending");  // item data (= position in texts)
    QTest::newRow("text") << int(kName) << QList<QByteArray>{"cam1", "Cam2", "Cam10", "Zoom"} << QList<int>{2, 1, 3, 0};
    QTest::newRow("integer") << int(kNumber) << QList<QByteArray>{"10", "9", "-3", "x"} << QList<int>{2, 3, 1, 0};
    QTest::newRow("ip address") << int(kAddress) << QList<QByteArray>{"10.0.0.10", "10.0.0.9", "9.1.1.1", "192.168.0.1"}
                                << QList<int>{2, 1, 0, 3};
    QTest::newRow("real") << int(kReal) << QList<QByteArray>{"2.5", "-1", "10", "2.25"} << QList<int>{1, 3, 0, 2};
    QTest::newRow("group") << int(kGroup) << QList<QByteArray>{"Group2-1", "Group1-10", "Group1-8", "Group16-1"}
                           << QList<int>{2, 1, 0, 3};
}

void TestGrid::sortByColumnOrdersByKind()
{
    QFETCH(int, column);
    QFETCH(QList<QByteArray>, texts);
    QFETCH(QList<int>, ascending);
    GridRig rig;
    QVERIFY(rig.ready);
    for (int i = 0; i < texts.size(); ++i) {
        const int row = rig.grid->AppendRow(i, {});
        rig.grid->SetCellText(row, column, texts[i].toStdString());
    }
    rig.grid->SortByColumn(column);
    QCOMPARE(rig.ItemDataOrder(), std::vector<int>(ascending.begin(), ascending.end()));
    QCOMPARE(rig.grid->SortDirection(column), 0);
    rig.grid->SortByColumn(column);
    QCOMPARE(rig.ItemDataOrder(), std::vector<int>(ascending.rbegin(), ascending.rend()));
    QCOMPARE(rig.grid->SortDirection(column), 1);
    for (int row = 0; row < rig.grid->RowCount(); ++row) {
        QCOMPARE(rig.grid->CellText(row, column), texts[rig.grid->ItemDataOfRow(row)].toStdString());
    }
}

void TestGrid::headerClicksAlternateDirection()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.grid->AddSortColumn(kCheck);  // header 0 still never sorts on a click
    rig.Add(0, {"B", "2", "", "10.0.0.10", "", "", ""});
    rig.Add(1, {"A", "10", "", "10.0.0.9", "", "", ""});
    rig.Add(2, {"C", "1", "", "10.0.0.100", "", "", ""});
    QSignalSpy clicks(rig.grid, &EditableGrid::HeaderClicked);

    rig.ClickHeader(kAddress);
    QCOMPARE(rig.Column(kAddress), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));
    QCOMPARE(rig.grid->SortDirection(kAddress), 0);
    rig.ClickHeader(kAddress);
    QCOMPARE(rig.Column(kAddress), (std::vector<std::string>{"10.0.0.100", "10.0.0.10", "10.0.0.9"}));
    QCOMPARE(rig.grid->SortDirection(kAddress), 1);
    rig.ClickHeader(kAddress);
    rig.ClickHeader(kNumber);  // another column starts ascending, the first forgets its direction
    QCOMPARE(rig.Column(kNumber), (std::vector<std::string>{"1", "2", "10"}));
    QCOMPARE(rig.grid->SortDirection(kNumber), 0);
    QCOMPARE(rig.grid->SortDirection(kAddress), 1);

    // Not sortable, and the check box header: order stays.
    EditableGrid& grid = *rig.grid;
    const std::vector<int> before = rig.ItemDataOrder();
    grid.InsertGridColumn(kColumns, QStringLiteral("Message"), 80);
    grid.SetCellText(0, kColumns, "z");
    rig.ClickHeader(kColumns);
    rig.ClickHeader(kCheck);
    QCOMPARE(rig.ItemDataOrder(), before);
    QCOMPARE(grid.SortDirection(kColumns), 1);
    QCOMPARE(clicks.size(), 6);
    QCOMPARE(clicks.last().at(0).toInt(), int(kCheck));
}

void TestGrid::hiddenGridSortsWithoutTakingFocus()
{
    QWidget window;
    auto* focus = new QPushButton(QStringLiteral("focus"), &window);
    auto* grid = new EditableGrid(&window);
    grid->hide();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focus->setFocus();
    grid->InsertGridColumn(0, QString(), 20);
    grid->InsertGridColumn(1, QStringLiteral("IP"), 100);
    grid->AddSortColumn(1);
    grid->SetSortKind(1, SortKind::IpAddress);
    grid->AppendRow(0, {"192.168.0.10"});
    grid->AppendRow(1, {"192.168.0.9"});
    grid->AppendRow(2, {"192.168.0.100"});
    grid->SortByColumn(1);
    QCOMPARE(grid->ItemDataOfRow(0), 1);
    QCOMPARE(grid->ItemDataOfRow(1), 0);
    QCOMPARE(grid->ItemDataOfRow(2), 2);
    QCOMPARE(QApplication::focusWidget(), focus);
}

void TestGrid::sortKeepsItemDataChecksAndSelection()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.Add(7, {"B", "", "", "", "", "", ""});
    rig.Add(3, {"A", "", "", "", "", "", ""});
    rig.Add(5, {"C", "", "", "", "", "", ""});
    rig.grid->SetRowChecked(0, true);  // B
    rig.Click(2, kName);               // C selected
    rig.ClickHeader(kName);
    QCOMPARE(rig.Column(kName), (std::vector<std::string>{"A", "B", "C"}));
    QCOMPARE(rig.ItemDataOrder(), (std::vector<int>{3, 7, 5}));
    QCOMPARE(rig.grid->RowOfItemData(7), 1);
    QVERIFY(rig.grid->IsRowChecked(1));
    QVERIFY(!rig.grid->IsRowChecked(0));
    QCOMPARE(rig.grid->SelectedRows(), std::vector<int>{2});
}

// ---- text box ----

void TestGrid::editEndsWithRecord_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::newRow("escape after a change") << int(kName) << QStringLiteral("XY") << int(Qt::Key_Escape)
                                           << QByteArray("CAM1") << int(korvo::kEditUnchanged);
    QTest::newRow("enter without a change") << int(kName) << QString() << int(Qt::Key_Return) << QByteArray("CAM1")
                                            << int(korvo::kEditUnchanged);
    QTest::newRow("enter after typing back the same") << int(kName) << QStringLiteral("\b1") << int(Qt::Key_Enter)
                                                      << QByteArray("CAM1") << int(korvo::kEditUnchanged);
    QTest::newRow("enter after a change") << int(kName) << QStringLiteral("X") << int(Qt::Key_Return)
                                          << QByteArray("CAM1X") << int(korvo::kEditChanged);
    QTest::newRow("address column") << int(kAddress) << QStringLiteral("\b\b5") << int(Qt::Key_Return)
                                    << QByteArray("192.168.0.5") << int(korvo::kEditChanged);
}

void TestGrid::editEndsWithRecord()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(3);
    rig.DoubleClick(1, column);
    InPlaceLineEdit* edit = rig.grid->OpenEdit();
    QVERIFY(edit != nullptr);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->Row(), 1);
    QCOMPARE(edit->Column(), column);
    QCOMPARE(edit->text().toStdString(), rig.grid->CellText(1, column));
    QCOMPARE(rig.owner->Messages(),
             (std::vector<unsigned>{korvo::UWM_GRID_CAN_EDIT_CELL, korvo::UWM_GRID_ROW_LOCKED}));
    QCOMPARE(rig.owner->seen[0].wParam, platform::WParam((column << 16) | 1));
    QCOMPARE(rig.owner->seen[1].wParam, platform::WParam{1});

    for (const QChar c : typed) {
        if (c == QLatin1Char('\b')) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(edit, QString(c));
        }
    }
    QTest::keyClick(edit, static_cast<Qt::Key>(key));
    QVERIFY(!rig.grid->IsEditing());
    QVERIFY(rig.grid->hasFocus());
    QCOMPARE(rig.owner->edits.size(), std::size_t{1});
    const EndEditRecord& record = rig.owner->edits[0];
    QCOMPARE(record.row, 1);
    QCOMPARE(record.column, column);
    QCOMPARE(record.text, text.toStdString());
    QCOMPARE(record.result, result);
    QCOMPARE(rig.owner->editIds, std::vector<int>{kGridId});
    QCOMPARE(rig.grid->CellText(1, column), text.toStdString());
    QTRY_VERIFY(rig.grid->viewport()->findChildren<InPlaceLineEdit*>().isEmpty());
    QCOMPARE(rig.owner->edits.size(), std::size_t{1});  // reported once
}

void TestGrid::editBoxCoversCell()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(3);
    rig.DoubleClick(2, kAddress);
    InPlaceLineEdit* edit = rig.grid->OpenEdit();
    QVERIFY(edit != nullptr);
    const QRect cell = rig.grid->CellRect(2, kAddress);
    QCOMPARE(edit->geometry(), EditableGrid::EditBoxRect(cell));
    QCOMPARE(edit->geometry().height(), cell.height() + 1);
    QCOMPARE(edit->font(), rig.grid->font());
}

void TestGrid::nameColumnTakesEightBytes()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.Add(0, {"ABCDEFG", "", "", "10.0.0.1", "", "", ""});
    rig.Add(1, {"ABCDEFGHIJK", "", "", "", "", "", ""});

    rig.DoubleClick(0, kName);
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("HIJ"));
    QCOMPARE(rig.grid->OpenEdit()->text(), QStringLiteral("ABCDEFGH"));
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back().text, std::string("ABCDEFGH"));
    QCOMPARE(rig.owner->edits.back().result, int(korvo::kEditChanged));

    // A longer text put there by other means is cut when the edit ends.
    rig.DoubleClick(1, kName);
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back().text, std::string("ABCDEFGH"));
    QCOMPARE(rig.owner->edits.back().result, int(korvo::kEditChanged));
    QCOMPARE(rig.grid->CellText(1, kName), std::string("ABCDEFGH"));

    // Other edit columns have no such limit.
    rig.DoubleClick(0, kAddress);
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("00000"));
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back().text, std::string("10.0.0.100000"));
}

void TestGrid::textBoxKeepsCharactersBeyondLatin1AsBytes()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.Add(0, {"AB", "", "", "", "", "", ""});
    rig.DoubleClick(0, kName);
    InPlaceLineEdit* edit = rig.grid->OpenEdit();
    QVERIFY(edit != nullptr);
    const auto type = [edit](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
    };
    type(QString::fromUtf8("\xE4\xB8\xAD"));  // a CJK character: two bytes of the Chinese code page
    type(QString::fromUtf8("\xC3\xA9"));      // e acute, Latin-1: its own byte
    QCOMPARE(edit->text(), QString::fromUtf8("AB\xE4\xB8\xAD\xC3\xA9"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back().text, std::string("AB\xD6\xD0\xE9"));
}

// The name box counts bytes as the cell keeps them (a Chinese character
// two): typed or pasted, what fits stays, and the box says why the rest
// did not.
void TestGrid::nameBoxTakesEightBytes_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<bool>("refused");
    const QString six = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D\xE5\xAD\x97\xE6\xB5\x8B\xE8\xAF\x95");
    const QByteArray fourBytes("\xD6\xD0\xCE\xC4\xC3\xFB\xD7\xD6");  // the first four, two bytes each
    QTest::newRow("typed, four fit") << QString() << six << false << six.left(4) << fourBytes << true;
    QTest::newRow("pasted, four fit") << QString() << six << true << six.left(4) << fourBytes << true;
    QTest::newRow("typed, fits exactly") << QString() << six.left(4) << false << six.left(4) << fourBytes << false;
    QTest::newRow("one byte left") << QStringLiteral("ABCDEFG") << six.left(1) << false << QStringLiteral("ABCDEFG")
                                   << QByteArray("ABCDEFG") << true;
    QTest::newRow("mixed paste cut") << QString() << QStringLiteral("AB") + six.left(1) + QStringLiteral("CDEFG") << true
                                     << QStringLiteral("AB") + six.left(1) + QStringLiteral("CDEF")
                                     << QByteArray("AB\xD6\xD0" "CDEF") << true;
}

void TestGrid::nameBoxTakesEightBytes()
{
    QFETCH(QString, initial);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    QFETCH(QByteArray, reported);
    QFETCH(bool, refused);
    GridRig rig;
    QVERIFY(rig.ready);
    rig.Add(0, {initial.toStdString(), "", "", "", "", "", ""});
    rig.DoubleClick(0, kName);
    InPlaceLineEdit* edit = rig.grid->OpenEdit();
    QVERIFY(edit != nullptr);
    QTest::keyClick(edit, Qt::Key_End);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keySequence(edit, QKeySequence::Paste);
    } else {
        for (const QChar c : input) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->toolTip().isEmpty(), !refused);
    QCOMPARE(edit->toolTip(), refused ? QString::fromUtf8(korvo::LoadText(korvo::TextId::NameBytesLimit)) : QString());
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back().text, reported.toStdString());
    QCOMPARE(rig.grid->CellText(0, kName), reported.toStdString());
}

void TestGrid::emptyCellEscapeAfterEarlierEdit()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.Add(0, {"ONE", "", "", "", "", "", ""});
    rig.Add(1, {"", "", "", "", "", "", ""});
    rig.DoubleClick(0, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("X"));
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Return);
    rig.DoubleClick(1, kName);
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    QCOMPARE(rig.grid->OpenEdit()->text(), QString());
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("Y"));
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Escape);
    QCOMPARE(rig.owner->edits.size(), std::size_t{2});
    QCOMPARE(rig.owner->edits[1], (EndEditRecord{1, kName, "", korvo::kEditUnchanged}));
    QCOMPARE(rig.grid->CellText(1, kName), std::string());
    QCOMPARE(rig.grid->CellText(0, kName), std::string("ONEX"));
}

void TestGrid::doubleClickOpensNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asksOwner");
    QTest::newRow("shift") << QStringLiteral("") << int(kName) << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl") << QStringLiteral("") << int(kName) << int(Qt::ControlModifier) << false;
    QTest::newRow("cell refused") << QStringLiteral("refuse") << int(kName) << 0 << true;
    QTest::newRow("row locked") << QStringLiteral("lock") << int(kName) << 0 << true;
    QTest::newRow("column without editor") << QStringLiteral("") << int(kMac) << 0 << true;
    QTest::newRow("read-only check column") << QStringLiteral("") << int(kCheck) << 0 << true;
    QTest::newRow("column narrower than 10") << QStringLiteral("narrow") << int(kName) << 0 << true;
    QTest::newRow("not editable") << QStringLiteral("off") << int(kName) << 0 << false;
    QTest::newRow("no owner") << QStringLiteral("orphan") << int(kName) << 0 << false;
}

void TestGrid::doubleClickOpensNothing()
{
    QFETCH(QString, situation);
    QFETCH(int, column);
    QFETCH(int, modifiers);
    QFETCH(bool, asksOwner);
    GridRig rig(900, situation != QStringLiteral("orphan"));
    QVERIFY(rig.ready);
    rig.AddRows(3);
    if (situation == QStringLiteral("refuse")) {
        rig.owner->refusedCells.insert({1, column});
    } else if (situation == QStringLiteral("lock")) {
        rig.owner->lockedRows.insert(1);
    } else if (situation == QStringLiteral("narrow")) {
        rig.grid->setColumnWidth(column, 9);
    } else if (situation == QStringLiteral("off")) {
        rig.grid->SetEditable(false);
    }
    rig.Click(0, kMac);
    // Right in the cell, clear of the check box in column 0.
    const QRect cell = rig.grid->CellRect(1, column);
    rig.DoubleClickAt(QPoint(cell.right() - 2, cell.center().y()), static_cast<Qt::KeyboardModifiers>(modifiers));
    QVERIFY(!rig.grid->IsEditing());
    QVERIFY(rig.grid->viewport()->findChildren<QLineEdit*>().isEmpty());
    QVERIFY(rig.grid->viewport()->findChildren<QComboBox*>().isEmpty());
    QCOMPARE(rig.owner->Count(korvo::UWM_GRID_CAN_EDIT_CELL) > 0, asksOwner);
    QCOMPARE(rig.owner->Count(korvo::UWM_GRID_FILL_CHOICES), 0);
    QCOMPARE(rig.owner->Count(korvo::UWM_GRID_EDIT_DONE), 0);
    // Selects as usual: Shift extends from row 0, Ctrl adds row 1.
    const std::vector<int> selected = modifiers != 0 ? std::vector<int>{0, 1} : std::vector<int>{1};
    QCOMPARE(rig.grid->SelectedRows(), selected);

    // Outside every cell: right of the last column, below the last row.
    const QRect last = rig.grid->CellRect(2, kColumns - 1);
    rig.owner->seen.clear();
    rig.DoubleClickAt(QPoint(last.right() + 20, last.center().y()));
    rig.DoubleClickAt(QPoint(rig.CellCentre(2, kName).x(), last.bottom() + 40));
    QVERIFY(!rig.grid->IsEditing());
    QVERIFY(rig.owner->seen.empty());
}

// The keyboard's way to an editor: a click (or the arrows) makes a cell
// current, F2 or Enter opens its editor as a double click does; a cell
// without one opens the row's first editor; the owner's refusals and the
// editable switch hold as for the mouse. Each key is a name: F2, Return,
// Enter (keypad), Left, Right, Down, ShiftF2, Type (types "Z" into the open
// editor), Escape.
void TestGrid::keysOpenTheCellsEditor_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("editor");  // "", "text", "address" or "choice"
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("reports");  // edit ends reported to the owner

    const auto keys = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
    QTest::newRow("F2 on a name") << int(kName) << keys("F2") << QString() << "text" << 1 << int(kName) << 0;
    QTest::newRow("Return on an address") << int(kAddress) << keys("Return") << QString() << "address" << 1
                                          << int(kAddress) << 0;
    QTest::newRow("keypad Enter on a choice") << int(kCamera) << keys("Enter") << QString() << "choice" << 1
                                              << int(kCamera) << 0;
    QTest::newRow("F2 on a cell without editor: the row's first") << int(kMac) << keys("F2") << QString() << "text"
                                                                   << 1 << int(kName) << 0;
    QTest::newRow("Right to the address, F2") << int(kName) << keys("Right Right Right F2") << QString() << "address"
                                              << 1 << int(kAddress) << 0;
    QTest::newRow("Right to the choice, Return") << int(kAddress) << keys("Right Return") << QString() << "choice"
                                                 << 1 << int(kCamera) << 0;
    QTest::newRow("Left stops at the name") << int(kName) << keys("Left Left F2") << QString() << "text" << 1
                                            << int(kName) << 0;
    QTest::newRow("Down keeps the column") << int(kAddress) << keys("Down F2") << QString() << "address" << 2
                                           << int(kAddress) << 0;
    QTest::newRow("Return ends the edit and opens no new one")
        << int(kName) << keys("F2 Type Return") << QString() << "" << -1 << -1 << 1;
    QTest::newRow("Escape ends it, F2 opens it again") << int(kName) << keys("F2 Escape F2") << QString() << "text"
                                                       << 1 << int(kName) << 1;
    QTest::newRow("Shift+F2 opens nothing") << int(kName) << keys("ShiftF2") << QString() << "" << -1 << -1 << 0;
    QTest::newRow("row locked") << int(kName) << keys("F2") << QStringLiteral("lock") << "" << -1 << -1 << 0;
    QTest::newRow("cell refused") << int(kName) << keys("Return") << QStringLiteral("refuse") << "" << -1 << -1 << 0;
    QTest::newRow("not editable") << int(kName) << keys("F2") << QStringLiteral("off") << "" << -1 << -1 << 0;
}

void TestGrid::keysOpenTheCellsEditor()
{
    QFETCH(int, clicked);
    QFETCH(QStringList, keys);
    QFETCH(QString, situation);
    QFETCH(QString, editor);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, reports);
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(3);
    rig.grid->AddAddressColumn(kAddress);
    rig.owner->choices = Choices(3);
    if (situation == QStringLiteral("lock")) {
        rig.owner->lockedRows.insert(1);
    } else if (situation == QStringLiteral("refuse")) {
        rig.owner->refusedCells.insert({1, kName});
    } else if (situation == QStringLiteral("off")) {
        rig.grid->SetEditable(false);
    }
    rig.Click(1, clicked);
    QVERIFY(rig.grid->hasFocus());
    for (const QString& key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        if (key == QStringLiteral("Type")) {
            QTest::keyClicks(focus, QStringLiteral("Z"));
        } else if (key == QStringLiteral("Enter")) {
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (key == QStringLiteral("ShiftF2")) {
            QTest::keyClick(focus, Qt::Key_F2, Qt::ShiftModifier);
        } else {
            const std::map<QString, Qt::Key> named = {
                {QStringLiteral("F2"), Qt::Key_F2},       {QStringLiteral("Return"), Qt::Key_Return},
                {QStringLiteral("Left"), Qt::Key_Left},   {QStringLiteral("Right"), Qt::Key_Right},
                {QStringLiteral("Down"), Qt::Key_Down},   {QStringLiteral("Escape"), Qt::Key_Escape},
            };
            QVERIFY2(named.count(key) != 0, qPrintable(key));
            QTest::keyClick(focus, named.at(key));
        }
    }
    InPlaceLineEdit* edit = rig.grid->OpenEdit();
    InPlaceComboBox* combox = rig.grid->OpenCombox();
    QString shown;
    int shownRow = -1;
    int shownColumn = -1;
    if (edit != nullptr) {
        shown = edit->Content() == korvo::CellContent::Address ? QStringLiteral("address") : QStringLiteral("text");
        shownRow = edit->Row();
        shownColumn = edit->Column();
        QVERIFY(edit->hasFocus());
    } else if (combox != nullptr) {
        shown = QStringLiteral("choice");
        shownRow = combox->Row();
        shownColumn = combox->Column();
        QVERIFY(combox->hasFocus());
    }
    QCOMPARE(shown, editor);
    QCOMPARE(shownRow, row);
    QCOMPARE(shownColumn, column);
    QCOMPARE(rig.owner->Count(korvo::UWM_GRID_EDIT_DONE), reports);
    if (reports > 0 && editor.isEmpty()) {
        QCOMPARE(rig.owner->edits.back().text, std::string("CAM1Z"));  // typed after the cell's text
        QVERIFY(rig.grid->hasFocus());
    }
}

void TestGrid::enterInEditorDoesNotPressDefaultButton()
{
    auto owner = std::make_unique<OwnerDouble>();
    platform::DirectMessageTarget target(owner.get());
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new EditableGrid(&dialog);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(grid);
    layout->addWidget(button);
    button->setDefault(true);
    grid->SetOwner(&target);
    grid->InsertGridColumn(0, QString(), 30);
    grid->InsertGridColumn(1, QStringLiteral("Name"), 100);
    grid->AddEditColumn(1);
    grid->AppendRow(0, {"A"});
    QSignalSpy pressed(button, &QPushButton::clicked);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QPoint point = grid->CellRect(0, 1).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(grid->OpenEdit() != nullptr);
    QTest::keyClick(grid->OpenEdit(), Qt::Key_Return);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(grid->OpenEdit() != nullptr);
    QTest::keyClick(grid->OpenEdit(), Qt::Key_Escape);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(owner->edits.size(), std::size_t{2});
}

void TestGrid::newDoubleClickReportsOldEditFirst()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(3);
    rig.DoubleClick(0, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("Z"));
    rig.owner->seen.clear();
    rig.DoubleClick(2, kAddress);
    QCOMPARE(rig.owner->edits.size(), std::size_t{1});
    QCOMPARE(rig.owner->edits[0], (EndEditRecord{0, kName, "CAM0Z", korvo::kEditChanged}));
    QCOMPARE(rig.owner->Messages().front(), unsigned(korvo::UWM_GRID_EDIT_DONE));
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    QCOMPARE(rig.grid->OpenEdit()->Row(), 2);
    QCOMPARE(rig.grid->OpenEdit()->Column(), int(kAddress));
}

void TestGrid::wheelScrollBarAndSortEndTheEdit()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(40);
    rig.DoubleClick(1, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("W"));
    const QPoint at = rig.CellCentre(3, kMac);
    QWheelEvent wheel(at, rig.grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rig.grid->viewport(), &wheel);
    QVERIFY(!rig.grid->IsEditing());
    QCOMPARE(rig.owner->edits.size(), std::size_t{1});
    QCOMPARE(rig.owner->edits[0], (EndEditRecord{1, kName, "CAM1W", korvo::kEditChanged}));
    QVERIFY(rig.grid->verticalScrollBar()->value() > 0);

    // A click on the scroll bar's page area.
    rig.grid->verticalScrollBar()->setValue(0);
    rig.DoubleClick(0, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("B"));
    QScrollBar* bar = rig.grid->verticalScrollBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() * 3 / 4));
    QVERIFY(!rig.grid->IsEditing());
    QCOMPARE(rig.owner->edits.size(), std::size_t{2});
    QCOMPARE(rig.owner->edits[1], (EndEditRecord{0, kName, "CAM0B", korvo::kEditChanged}));
    QVERIFY(bar->value() > 0);

    // Sorting ends an edit before the rows move; the record names the row
    // the edited record had then.
    rig.grid->verticalScrollBar()->setValue(0);
    rig.DoubleClick(2, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("S"));
    rig.ClickHeader(kNumber);
    rig.ClickHeader(kNumber);  // descending: item 2 moves down
    QVERIFY(!rig.grid->IsEditing());
    QCOMPARE(rig.owner->edits.size(), std::size_t{3});
    QCOMPARE(rig.owner->edits[2], (EndEditRecord{2, kName, "CAM2S", korvo::kEditChanged}));
    QCOMPARE(rig.grid->CellText(rig.grid->RowOfItemData(2), kName), std::string("CAM2S"));
}

void TestGrid::editOfRemovedRowIsReportedWithoutRow()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(4);
    rig.DoubleClick(3, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("Q"));
    delete rig.grid->takeTopLevelItem(0);  // the edited row moves up
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back(), (EndEditRecord{2, kName, "CAM3Q", korvo::kEditChanged}));
    QCOMPARE(rig.grid->CellText(2, kName), std::string("CAM3Q"));

    rig.DoubleClick(1, kName);
    QTest::keyClicks(rig.grid->OpenEdit(), QStringLiteral("R"));
    rig.grid->clear();
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Return);
    QCOMPARE(rig.owner->edits.back(), (EndEditRecord{-1, kName, "CAM2R", korvo::kEditChanged}));
    QCOMPARE(rig.owner->edits.size(), std::size_t{2});
}

void TestGrid::destroyingGridWhileEditingReportsNothing()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(2);
    rig.DoubleClick(0, kName);
    QPointer<InPlaceLineEdit> edit = rig.grid->OpenEdit();
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("D"));
    delete rig.grid;
    rig.grid = nullptr;
    QVERIFY(!edit);
    QCoreApplication::processEvents();
    QVERIFY(rig.owner->seen.size() == 2);  // the two questions before the edit opened
    QCOMPARE(rig.owner->Count(korvo::UWM_GRID_EDIT_DONE), 0);
}

void TestGrid::editScrollsCellIntoView()
{
    GridRig rig(300);
    QVERIFY(rig.ready);
    rig.grid->AddEditColumn(kMac);
    rig.AddRows(2);
    const int visibleWidth = rig.grid->viewport()->width();
    QCOMPARE(rig.grid->horizontalScrollBar()->value(), 0);

    // Left edge visible, right edge not: scrolled by the overflow.
    const QRect mac = rig.grid->CellRect(0, kMac);
    QVERIFY(mac.left() < visibleWidth);
    QVERIFY(mac.left() + mac.width() > visibleWidth);
    rig.DoubleClickAt(QPoint(mac.left() + 5, mac.center().y()));
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    const int scrolled = rig.grid->horizontalScrollBar()->value();
    QCOMPARE(scrolled, mac.left() + mac.width() - visibleWidth);
    QCOMPARE(rig.grid->OpenEdit()->geometry(), EditableGrid::EditBoxRect(mac.translated(-scrolled, 0)));
    QTest::keyClick(rig.grid->OpenEdit(), Qt::Key_Escape);

    // Left edge outside: the cell is brought to the left border.
    const QRect name = rig.grid->CellRect(1, kName);
    QVERIFY(name.left() < 0);
    QVERIFY(name.right() > 5);
    rig.DoubleClickAt(QPoint(name.right() - 3, name.center().y()));
    QVERIFY(rig.grid->OpenEdit() != nullptr);
    QCOMPARE(rig.grid->CellRect(1, kName).left(), 0);
    QCOMPARE(rig.grid->OpenEdit()->geometry(), EditableGrid::EditBoxRect(rig.grid->CellRect(1, kName)));
}

// ---- check boxes ----

void TestGrid::lockedRowsStayUnticked()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(3);
    rig.owner->lockedRows.insert(1);
    QTest::mouseClick(rig.grid->viewport(), Qt::LeftButton, {}, rig.CheckBoxCentre(1));
    QVERIFY(!rig.grid->IsRowChecked(1));
    QTest::mouseClick(rig.grid->viewport(), Qt::LeftButton, {}, rig.CheckBoxCentre(0));
    QVERIFY(rig.grid->IsRowChecked(0));
    rig.grid->SetRowChecked(1, true);
    QVERIFY(!rig.grid->IsRowChecked(1));
    rig.Click(1, kName);
    QTest::keyClick(rig.grid, Qt::Key_Space);
    QVERIFY(!rig.grid->IsRowChecked(1));
    // Unticking is never refused.
    rig.owner->lockedRows.insert(0);
    QTest::mouseClick(rig.grid->viewport(), Qt::LeftButton, {}, rig.CheckBoxCentre(0));
    QVERIFY(!rig.grid->IsRowChecked(0));
}

void TestGrid::spaceTicksSelectedRows()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(5);
    rig.grid->SetRowChecked(1, true);
    rig.grid->SetRowChecked(3, true);
    rig.Click(1, kMac);
    rig.Click(3, kMac, Qt::ShiftModifier);
    QCOMPARE(rig.grid->SelectedRows(), (std::vector<int>{1, 2, 3}));
    QTest::keyClick(rig.grid, Qt::Key_Space);
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(rig.grid->IsRowChecked(row), row >= 1 && row <= 3);
    }
    QTest::keyClick(rig.grid, Qt::Key_Space);
    for (int row = 0; row < 5; ++row) {
        QVERIFY(!rig.grid->IsRowChecked(row));
    }
    QCOMPARE(rig.grid->SelectedRows(), (std::vector<int>{1, 2, 3}));
}

// ---- drop-down list ----

void TestGrid::comboPreselection_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("rowMac");
    QTest::addColumn<int>("current");  // index in the box
    QTest::addColumn<bool>("inserted");
    QTest::newRow("text and MAC match") << QByteArray("Cam3") << QByteArray("00-11-22-33-44-13") << 2 << false;
    QTest::newRow("MAC matches regardless of case") << QByteArray("Cam2") << QByteArray("AA-BB-CC-DD-EE-02") << 1 << false;
    QTest::newRow("text matches, MAC not") << QByteArray("Cam3") << QByteArray("00-11-22-33-44-99") << 0 << true;
    QTest::newRow("text matches, row without MAC") << QByteArray("Cam3") << QByteArray("") << 0 << true;
    QTest::newRow("MAC matches, text not") << QByteArray("Lobby") << QByteArray("00-11-22-33-44-13") << 0 << true;
    QTest::newRow("empty cell") << QByteArray("") << QByteArray("") << 0 << true;
    QTest::newRow("first item with the number") << QByteArray("Cam2-alias") << QByteArray("aa-bb-cc-dd-ee-02") << 1
                                                << false;
}

void TestGrid::comboPreselection()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, rowMac);
    QFETCH(int, current);
    QFETCH(bool, inserted);
    GridRig rig;
    QVERIFY(rig.ready);
    rig.owner->choices = Choices(4);
    rig.owner->choices[1].mac = "aa-bb-cc-dd-ee-02";
    // Another text for camera 2, offered after camera 2 itself.
    rig.owner->choices.push_back({2, "Cam2-alias", "aa-bb-cc-dd-ee-02"});
    rig.Add(0, {"", "", rowMac.toStdString(), "", cell.toStdString(), "", ""});
    rig.DoubleClick(0, kCamera);
    InPlaceComboBox* box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    QCOMPARE(rig.owner->choiceColumns, std::vector<int>{kCamera});
    QCOMPARE(box->ChoiceTexts(), (std::vector<std::string>{"Cam1", "Cam2", "Cam3", "Cam4", "Cam2-alias"}));
    QCOMPARE(box->ChoiceData(), (std::vector<std::int32_t>{1, 2, 3, 4, 2}));
    QCOMPARE(box->count(), inserted ? 6 : 5);
    QCOMPARE(box->currentIndex(), current);
    if (inserted) {
        QCOMPARE(box->itemText(0).toLatin1(), cell);
        QCOMPARE(box->itemData(0).toInt(), 0);
    }
    QCOMPARE(box->geometry(), rig.grid->CellRect(0, kCamera));
    QVERIFY(box->hasFocus());
}

void TestGrid::comboOffersAtMost112Choices()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.owner->choices = Choices(130);
    rig.owner->choices[5].text = "A-very-long-camera-name";  // an 18-byte field holds 17
    rig.Add(0, {"", "", "00-11-22-33-44-11", "", "Cam1", "", ""});
    rig.DoubleClick(0, kCamera);
    InPlaceComboBox* box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    QCOMPARE(box->ChoiceTexts().size(), std::size_t{112});
    QCOMPARE(box->count(), 112);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->itemText(111), QStringLiteral("Cam112"));
    QCOMPARE(box->itemText(5), QStringLiteral("A-very-long-camer"));
    QCOMPARE(box->maxVisibleItems(), 11);

    // The 113th choice would match, but is not offered.
    QTest::keyClick(box, Qt::Key_Escape);
    rig.grid->SetCellText(0, kCamera, "Cam113");
    rig.grid->SetCellText(0, kMac, "00-11-22-33-44-123");
    rig.DoubleClick(0, kCamera);
    box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    QCOMPARE(box->count(), 113);
    QCOMPARE(box->itemText(0), QStringLiteral("Cam113"));
    QCOMPARE(box->itemData(0).toInt(), 0);
}

void TestGrid::comboPickIsReportedBeforeEditEnds()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.owner->choices = Choices(4);
    rig.AddRows(3);  // row 1 shows Cam1 with MAC ...-11: choice 0 preselected
    rig.DoubleClick(1, kCamera);
    InPlaceComboBox* box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    QCOMPARE(box->currentIndex(), 0);
    rig.owner->seen.clear();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(rig.owner->picks, (std::vector<PickRecord>{{2, "Cam2"}}));
    QCOMPARE(rig.owner->pickRows, std::vector<int>{1});
    QVERIFY(rig.owner->edits.empty());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(rig.owner->edits, (std::vector<EndEditRecord>{{1, kCamera, "Cam2", korvo::kEditChanged}}));
    QCOMPARE(rig.owner->Messages(),
             (std::vector<unsigned>{korvo::UWM_GRID_CHOICE_MADE, korvo::UWM_GRID_EDIT_DONE}));
    QCOMPARE(rig.grid->CellText(1, kCamera), std::string("Cam2"));

    // No row selected: the pick names row -1.
    rig.DoubleClick(0, kCamera);
    box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    rig.grid->clearSelection();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(rig.owner->pickRows.back(), -1);
}

void TestGrid::comboPickFromOpenList()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.owner->choices = Choices(3);
    rig.AddRows(2);
    rig.DoubleClick(0, kCamera);  // Cam0 is not offered: inserted first
    QPointer<InPlaceComboBox> box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    QTest::keyClick(box, Qt::Key_F4);
    QPointer<QAbstractItemView> list = box->view();
    QTRY_VERIFY(list->isVisible());
    QVERIFY(box);
    QVERIFY(rig.grid->IsEditing());
    rig.owner->seen.clear();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!rig.grid->IsEditing());
    QCOMPARE(rig.owner->picks, (std::vector<PickRecord>{{2, "Cam2"}}));
    QCOMPARE(rig.owner->edits, (std::vector<EndEditRecord>{{0, kCamera, "Cam2", korvo::kEditChanged}}));
    QCOMPARE(rig.owner->Messages(),
             (std::vector<unsigned>{korvo::UWM_GRID_CHOICE_MADE, korvo::UWM_GRID_EDIT_DONE}));
}

void TestGrid::comboEscapeRestoresText()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.owner->choices = Choices(3);
    rig.AddRows(2);
    rig.DoubleClick(1, kCamera);
    InPlaceComboBox* box = rig.grid->OpenCombox();
    QVERIFY(box != nullptr);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(rig.owner->edits, (std::vector<EndEditRecord>{{1, kCamera, "Cam1", korvo::kEditUnchanged}}));
    QCOMPARE(rig.grid->CellText(1, kCamera), std::string("Cam1"));
}

void TestGrid::dropDownRectangles()
{
    const QRect cell(10, 40, 100, 20);
    QCOMPARE(EditableGrid::DropDownRect(cell, 10), QRect(10, 40, 100, 20 * 12));
    QCOMPARE(EditableGrid::DropDownRect(cell, 112), QRect(10, 40, 100, 20 * 12));
    QCOMPARE(EditableGrid::DropDownRect(cell, 3), QRect(10, 40, 100, 20 * 14));
    QCOMPARE(EditableGrid::EditBoxRect(cell), QRect(10, 40, 100, 21));
}

// ---- drawing ----

void TestGrid::headerImages()
{
    std::vector<QImage> images;
    for (HeaderImage image : {HeaderImage::EmptyBox, HeaderImage::TickedBox, HeaderImage::UpArrow, HeaderImage::DownArrow}) {
        const QPixmap pixmap = korvo::HeaderImagePixmap(image);
        QCOMPARE(pixmap.size(), QSize(16, 16));
        QVERIFY(pixmap.hasAlphaChannel());
        images.push_back(pixmap.toImage());
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            QVERIFY(images[i] != images[j]);
        }
    }
    QVERIFY(korvo::HeaderImagePixmap(HeaderImage::None).isNull());

    GridRig rig;
    QVERIFY(rig.ready);
    QHeaderView* header = rig.grid->header();
    const QRect section(header->sectionViewportPosition(kAddress), 0, header->sectionSize(kAddress), header->height());
    const QImage plain = header->viewport()->grab(section).toImage();
    rig.grid->SetHeaderImage(kCheck, HeaderImage::TickedBox);
    rig.grid->SetHeaderImage(kAddress, HeaderImage::UpArrow);
    QCOMPARE(rig.grid->HeaderImageOf(kCheck), HeaderImage::TickedBox);
    QCOMPARE(rig.grid->HeaderImageOf(kAddress), HeaderImage::UpArrow);
    QVERIFY(!rig.grid->headerItem()->icon(kCheck).isNull());
    QVERIFY(rig.grid->headerItem()->icon(kAddress).isNull());  // arrows are drawn right of the text
    const QImage withArrow = header->viewport()->grab(section).toImage();
    QVERIFY(plain != withArrow);
    // Only the right end of the section changed.
    const int arrowLeft = section.width() - 16 - 3;
    QCOMPARE(plain.copy(0, 0, arrowLeft - 1, plain.height()), withArrow.copy(0, 0, arrowLeft - 1, plain.height()));
    rig.grid->SetHeaderImage(kAddress, HeaderImage::None);
    QCOMPARE(header->viewport()->grab(section).toImage(), plain);
    rig.grid->SetHeaderImage(kColumns + 3, HeaderImage::UpArrow);  // no such column: ignored
    QCOMPARE(rig.grid->HeaderImageOf(kColumns + 3), HeaderImage::None);
}

void TestGrid::rowColoursComeFromSource()
{
    GridRig rig;
    QVERIFY(rig.ready);
    rig.AddRows(3);
    std::map<int, QColor> backgrounds{{1, QColor(255, 100, 100)}};
    int asked = 0;
    rig.grid->SetRowColourSource([&](int row) -> std::optional<EditableGrid::RowColours> {
        ++asked;
        const auto found = backgrounds.find(row);
        if (found == backgrounds.end()) {
            return std::nullopt;
        }
        return EditableGrid::RowColours{found->second, QColor()};
    });
    const auto pixel = [&](int row) {
        const QImage image = rig.grid->viewport()->grab().toImage();
        const QRect cell = rig.grid->CellRect(row, kMac);
        return image.pixelColor(cell.right() - 4, cell.center().y());
    };
    QCOMPARE(pixel(1), QColor(255, 100, 100));
    QCOMPARE(pixel(0), rig.grid->palette().color(QPalette::Base));
    QVERIFY(asked > 0);
    backgrounds[1] = QColor(128, 128, 128);  // asked anew at the next repaint
    backgrounds[0] = QColor(255, 255, 150);
    QCOMPARE(pixel(1), QColor(128, 128, 128));
    QCOMPARE(pixel(0), QColor(255, 255, 150));
}

KORVO_WINDOW_TEST_MAIN(TestGrid)
#include "test_grid.moc"
