#include "ui/qt/pages/ListPage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "texts/ShownText.h"
#include "texts/StringTable.h"
#include "messages/MessageDispatch.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/QtMessageTransport.h"
#include "protocol/Frames.h"
#include "ui/qt/widgets/WaitDialog.h"

namespace korvo {

namespace {

// Item data role of column 0 beside the grid's record index: the check
// state last seen by the bookkeeping.
constexpr int kSeenCheckRole = Qt::UserRole + 1;

}  // namespace

std::string ListPage::StatusText(int status)
{
    const int id = StatusInfo(status).textId;
    // Text id 0 marks a status without a text, which shows as an empty cell.
    return id == 0 ? std::string() : LoadText(id);
}

QColor ListPage::GetStatusColor(int status)
{
    const RgbColour colour = StatusInfo(status).colour;
    return QColor(colour.r, colour.g, colour.b);
}

ListPage::ListPage(ControlId page, platform::MessageTarget* mainWindow, QWidget* parent)
    : QWidget(parent),
      m_templateId(ControlNumber(page)),
      m_mainWindow(mainWindow),
      m_receiver(std::make_unique<platform::QtMessageReceiver>(this))
{
    SetControlName(this, page);
    m_grid = new EditableGrid(this);
    m_grid->SetControlId(ControlId::ListGrid);
    // The grid sends its questions and edit results to this receiver, from where they arrive in
    // HandleMessage.
    m_grid->SetOwner(m_receiver.get());
    m_grid->header()->setStretchLastSection(true);
    // Rows with a status show its colour; the others keep the grid's own.
    m_grid->SetRowColourSource([this](int row) -> std::optional<EditableGrid::RowColours> {
        if (!RowHasStatus(row)) {
            return std::nullopt;
        }
        return EditableGrid::RowColours{GetStatusColor(GetRowStatus(row)), QColor()};
    });
    connect(m_grid, &QTreeWidget::itemChanged, this, &ListPage::OnItemChanged);
    connect(m_grid, &EditableGrid::HeaderClicked, this, &ListPage::OnHeaderClicked);
}

ListPage::~ListPage()
{
    // No message may reach the page while it is being taken apart.
    m_receiver->Close();
}

platform::MessageTarget* ListPage::Target() const
{
    return m_receiver.get();
}

QWidget* ListPage::Control(ControlId id) const
{
    // Searches by object name through all levels of children; the result is null when no control
    // has that name.
    return findChild<QWidget*>(ControlName(id));
}

// Called from the derived constructor, because virtual calls made in the constructor of ListPage
// would not reach the overrides. The layout comes first since InitGridColumns may derive a column
// width from the size of the grid.
void ListPage::FinishInitialisation()
{
    LayoutControls();
    InitGridColumns();
    UpdateHeaderCheck();
    m_initialising = false;
}

platform::LResult ListPage::HandleMessage(unsigned message, platform::WParam wParam,
                                                 platform::LParam lParam)
{
    bool handled = false;
    const platform::LResult result = HandlePageMessage(message, wParam, lParam, handled);
    if (handled) {
        return result;
    }
    switch (message) {
    KORVO_ON(msg::WaitOpened, wait) {
        // Points to the dialog that RunWait holds on its stack, so it is valid only until RunWait
        // clears it.
        m_wait = wait;
        return 0;
    }
    KORVO_ON(msg::GridRowLocked, [row, result]) {
        if (result != nullptr) {
            *result = RowLockStatus(row);
        }
        return 0;
    }
    KORVO_ON(msg::GridCanEditCell, [cell, result]) {
        // The main window decides; the answer goes straight into the grid's result.
        Send<msg::CanEditCell>(m_mainWindow, cell, result);
        return 0;
    }
    KORVO_ON(msg::GridEditDone, [control, record]) {
        if (record != nullptr) {
            OnGridEditDone(*record);
        }
        return 0;
    }
    KORVO_ON(msg::CmdRefresh)
        Refresh();
        return 0;
    KORVO_ON(msg::CmdApply)
        Apply();
        return 0;
    default:
        return 0;
    }
}

platform::LResult ListPage::HandlePageMessage(unsigned, platform::WParam, platform::LParam, bool& handled)
{
    handled = false;
    return 0;
}

void ListPage::OnGridEditDone(const EndEditRecord&) {}

std::int32_t ListPage::RowLockStatus(int row) const
{
    const int status = GetRowStatus(row);
    // Returns the status itself as the lock value, so the caller gets both the fact and the
    // reason; 0 means the row is free.
    return StatusInfo(status).locksRow ? status : 0;
}

void ListPage::SetStatusText(int pane, const std::string& text) const
{
    Send<msg::SetStatusText>(m_mainWindow, pane, text);
}

void ListPage::ReportPageState(PageState state) const
{
    Send<msg::PageStateChanged>(m_mainWindow, state);
}

bool ListPage::AskOkCancel(TextId textId)
{
    return platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(textId)), platform::MsgBoxButtons::OkCancel,
                                          platform::MsgBoxIcon::Exclamation) == platform::MsgBoxResult::Ok;
}

void ListPage::ShowWarning(TextId textId)
{
    platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(textId)), platform::MsgBoxButtons::Ok,
                                   platform::MsgBoxIcon::Exclamation);
}

bool ListPage::RunWait(TextId textId, unsigned sendMessageId, WaitMode mode, int responseTime, int pauseTime,
                              const std::vector<std::string>& frames)
{
    m_waitMode = mode;
    WaitDialog wait(window(), Target(), m_mainWindow);
    wait.SetMessage(QString::fromUtf8(LoadText(textId)));
    wait.SetSendMessageId(sendMessageId);
    wait.SetMode(mode);
    wait.SetResponseTime(responseTime);
    wait.SetPauseTime(pauseTime);
    wait.SetFrames(frames);
    if (mode == WaitMode::NetworkSetting || mode == WaitMode::TableSetting) {
        wait.SetGraceTime(m_timings.answerGrace);
    }
    wait.exec();
    const bool timedOut = wait.TimedOut();
    m_framesSent = wait.FramesSent();
    m_wait = nullptr;
    return timedOut;
}

std::string ListPage::BuildInquiryRequest() const
{
    return BuildNetworkInquiry();
}

std::string ListPage::BuildSetRequest(int row) const
{
    // The columns are MAC, address, mask, gateway and then name, in the numbering of
    // DeviceListPage. Moving a column there means changing these numbers too.
    return BuildNetworkSetting(CellText(row, 2), CellText(row, 3), CellText(row, 4), CellText(row, 5),
                               CellText(row, 1));
}

// ---- rows ----

int ListPage::RowCount() const
{
    return m_grid->RowCount();
}

int ListPage::ItemDataOfRow(int row) const
{
    return m_grid->ItemDataOfRow(row);
}

int ListPage::RowOfItemData(int itemData) const
{
    return m_grid->RowOfItemData(itemData);
}

bool ListPage::IsRowChecked(int row) const
{
    return m_grid->IsRowChecked(row);
}

void ListPage::SetRowChecked(int row, bool checked)
{
    // Has no FillGuard, unlike SetRowCheckedSilently: the change passes through OnItemChanged like
    // a click, so counts and reports follow, and a locked row loses its tick again.
    m_grid->SetRowChecked(row, checked);
}

std::string ListPage::CellText(int row, int column) const
{
    return m_grid->CellText(row, column);
}

void ListPage::SetCellText(int row, int column, const std::string& text)
{
    FillGuard guard(*this);
    m_grid->SetCellText(row, column, text);
}

void ListPage::SetUiCellText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    FillGuard guard(*this);
    // A message may hold a device's words: shown as every device text is.
    m_grid->topLevelItem(row)->setText(column, QString::fromUtf8(ShownUtf8(text, TextOutput::Screen)));
}

QTreeWidgetItem* ListPage::AppendRow(int itemData, const std::vector<std::string>& texts)
{
    FillGuard guard(*this);
    QTreeWidgetItem* item = m_grid->topLevelItem(m_grid->AppendRow(itemData, texts));
    // Records the new row as unticked, so that its first tick is recognised as a change.
    item->setData(0, kSeenCheckRole, false);
    return item;
}

bool ListPage::AddRowTexts(int row, const std::vector<std::string>& texts)
{
    if (texts.empty()) {
        return false;
    }
    FillGuard guard(*this);
    // Keeps at most the first five texts: of seven, two are dropped, while three stay three. Rows
    // added this way all carry item data 0, so they cannot be told apart by it.
    std::vector<std::string> five(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(texts.size(), 5)));
    const int at = m_grid->InsertRow(row, 0, five);
    m_grid->topLevelItem(at)->setData(0, kSeenCheckRole, false);
    return true;
}

void ListPage::SetRowCheckedSilently(int row, bool checked)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    FillGuard guard(*this);
    QTreeWidgetItem* item = m_grid->topLevelItem(row);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // The seen state must move along, otherwise the next change to column 0 would be taken for a
    // tick. The counters are left alone; RecountChecks brings them up to date.
    item->setData(0, kSeenCheckRole, item->checkState(0) == Qt::Checked);
}

void ListPage::RecountChecks()
{
    // Rebuilds both values from the grid without reporting a page state.
    m_anyChecked = false;
    m_checkedWithAddress = 0;
    for (int row = 0; row < RowCount(); ++row) {
        if (IsRowChecked(row)) {
            m_anyChecked = true;
            if (!CellText(row, kAddressColumn).empty()) {
                ++m_checkedWithAddress;
            }
        }
    }
}

void ListPage::ClearRows()
{
    FillGuard guard(*this);
    // An open cell editor belongs to an item that clear() deletes, so editing ends first.
    m_grid->EndEdit();
    m_grid->clear();
    // Nothing is reported here; a caller that needs the lost ticks known must look at the flag
    // before the call, as ClearDevices does.
    m_anyChecked = false;
    m_checkedWithAddress = 0;
}

void ListPage::ClearSelection()
{
    m_grid->clearSelection();
    // Clearing the selection alone would leave a current item, from which keyboard navigation
    // would go on.
    m_grid->setCurrentItem(nullptr);
}

void ListPage::RecolourRow(int row)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    // One repaint of the viewport covers it; asking for the row's rectangle
    // would lay the whole list out for every row.
    m_grid->viewport()->update();
}

void ListPage::RecolourRows()
{
    m_grid->viewport()->update();
}

// ---- status ----

bool ListPage::RowHasStatus(int row) const
{
    return row >= 0 && row < RowCount() && GetRowStatus(row) != 0;
}

int ListPage::GetRowStatus(int row) const
{
    if (m_mainWindow == nullptr || row < 0 || row >= RowCount()) {
        return 0;
    }
    // Starts at 0, so a request that writes no answer reads as no status.
    std::int32_t value = 0;
    Send<msg::GetRowStatus>(m_mainWindow, row, &value);
    // Only the low 16 bits count, taken as signed: 0x10003 gives 3 and 0xFFFF gives -1.
    return ShownStatus(static_cast<std::int16_t>(value & 0xFFFF));
}

std::string ListPage::GetStatusText(int row) const
{
    return StatusText(GetRowStatus(row));
}

// ---- check boxes ----

void ListPage::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // Changes made under a FillGuard end here.
    if (m_filling || item == nullptr) {
        return;
    }
    const int row = m_grid->indexOfTopLevelItem(item);
    if (row < 0) {
        return;
    }
    if (column != 0) {
        return;  // edits reach the page as UWM_GRID_EDIT_DONE
    }
    // itemChanged does not say what changed in column 0, so the tick is compared with the one seen
    // last.
    const bool checked = item->checkState(0) == Qt::Checked;
    const bool seen = item->data(0, kSeenCheckRole).toBool();
    if (checked == seen) {
        return;  // another part of the item changed
    }
    {
        // Writing the role changes the item and would call this method again without the guard.
        FillGuard guard(*this);
        item->setData(0, kSeenCheckRole, checked);
    }

    const int countBefore = m_checkedWithAddress;
    const bool anyBefore = m_anyChecked;
    const bool hasAddress = !CellText(row, kAddressColumn).empty();
    if (checked) {
        if (hasAddress) {
            ++m_checkedWithAddress;
        }
        if (StatusInfo(GetRowStatus(row)).locksRow) {
            // With no other ticks, the count has gone from 0 to 1 here. The nested call finds the
            // seen state ticked, takes the count back to 0 and reports that. Back in this call the
            // count equals countBefore again, so nothing more is reported.
            item->setCheckState(0, Qt::Unchecked);  // notifies again
        } else {
            m_anyChecked = true;
        }
    } else {
        if (hasAddress) {
            --m_checkedWithAddress;
        }
        bool any = false;
        // One row lost its tick but others may still have theirs, so the grid is searched up to
        // the first ticked one.
        for (int r = 0; r < RowCount() && !any; ++r) {
            any = IsRowChecked(r);
        }
        if (!any) {
            m_anyChecked = false;
            // With no ticks left the count must be 0. Setting it outright removes any drift, for
            // example after an address cell was emptied or filled while its row was ticked.
            m_checkedWithAddress = 0;
        }
    }
    // Reports when the first ticked row with an address appears or the last one goes; going from 1
    // to 2 is silent. The test below covers rows without an address, so ticking a first row that
    // has one reports twice.
    if ((countBefore == 0 && m_checkedWithAddress == 1) || (countBefore == 1 && m_checkedWithAddress == 0)) {
        ReportPageState(PageState::CheckChanged);
    }
    if (m_anyChecked != anyBefore) {
        ReportPageState(PageState::CheckChanged);
        // The header box follows the rows: a single tick fills it, so the next click on it clears
        // all ticks.
        m_checkAllState = m_anyChecked ? 1 : 0;
        UpdateHeaderCheck();
    }
}

void ListPage::OnHeaderClicked(int section)
{
    if (section != 0) {
        if (m_grid->IsSortColumn(section)) {
            ShowSortArrow(section);
        }
        return;
    }
    if (RowCount() == 0) {
        return;
    }
    const int first = GetRowStatus(0);
    // When the first row carries one of these two table statuses, the header click leaves the
    // ticks alone.
    if (first == kStatusTableReadOnly || first == kStatusTableMissing) {
        return;
    }
    ToggleCheckAll();
}

void ListPage::ToggleCheckAll()
{
    // The remembered box state decides, not the rows. If 1 of 10 rows is ticked the state is 1, so
    // the click unticks that row instead of ticking the other nine.
    m_checkAllState = m_checkAllState == 0 ? 1 : 0;
    UpdateHeaderCheck();
    const bool checked = m_checkAllState == 1;
    for (int row = 0; row < RowCount(); ++row) {
        SetRowChecked(row, checked);
    }
}

void ListPage::UncheckAll()
{
    // Set directly, so the box is emptied even when the grid has no rows to report a change.
    m_checkAllState = 0;
    UpdateHeaderCheck();
    for (int row = 0; row < RowCount(); ++row) {
        SetRowChecked(row, false);
    }
}

void ListPage::UpdateHeaderCheck()
{
    m_grid->SetHeaderImage(0, m_checkAllState == 1 ? HeaderImage::TickedBox : HeaderImage::EmptyBox);
}

void ListPage::ShowSortArrow(int column)
{
    ClearSortArrows();
    // The grid has sorted and flipped the column's bit already: 0 after an
    // ascending sort.
    m_grid->SetHeaderImage(column, m_grid->SortDirection(column) == 0 ? HeaderImage::UpArrow : HeaderImage::DownArrow);
}

void ListPage::ClearSortArrows()
{
    // Starts at 1 because column 0 holds the check box image, which must survive.
    for (int column = 1; column < m_grid->GridColumnCount(); ++column) {
        m_grid->SetHeaderImage(column, HeaderImage::None);
    }
}

// ---- layout and keys ----

QPushButton* ListPage::MakeButton(ControlId id, TextId textId)
{
    auto* button = new QPushButton(QString::fromUtf8(LoadText(textId)), this);
    SetControlName(button, id);
    // In a dialog, Qt would let Enter press an auto-default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void ListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize during construction could reach LayoutControls before the derived page has created
    // its controls.
    if (!m_initialising) {
        LayoutControls();
    }
}

void ListPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();  // never closes the page or presses a button
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace korvo
