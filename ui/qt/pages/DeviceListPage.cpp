#include "ui/qt/pages/DeviceListPage.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <optional>

#include "texts/StringTable.h"
#include "files/DiagLog.h"
#include "messages/MessageDispatch.h"
#include "model/DottedAddress.h"
#include "protocol/NetworkCardChoice.h"
#include "ui/qt/pages/ListFilterBar.h"

namespace korvo {

namespace {

constexpr std::size_t kShownRecords = 112;

}  // namespace

DeviceListPage::DeviceListPage(const DeviceListTraits& traits, platform::MessageTarget* mainWindow, QWidget* parent)
    : ListPage(traits.page, mainWindow, parent), m_traits(traits)
{
    m_label = new QLabel(QString::fromUtf8(LoadText(traits.labelText)), this);
    // The grid is the list the label names.
    NameForScreenReaders(Grid(), traits.labelText);
    SetControlName(m_label, traits.label);
    m_refresh = MakeButton(traits.refreshButton, TextId::RefreshButton);
    m_ipAssign = MakeButton(traits.ipAssignButton, TextId::IpAssignButton);
    m_apply = MakeButton(traits.applyButton, TextId::ApplyButton);
    connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(m_ipAssign, &QPushButton::clicked, this, [this] { AutoIpSetup(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    FinishInitialisation();
    m_filter = new ListFilterBar(Grid(), ListFilterBar::Columns{kColName, kColMac, kColIp, kColMessage}, this);
    LayoutControls();
    qApp->installEventFilter(this);
}

void DeviceListPage::InitGridColumns()
{
    EditableGrid* grid = Grid();
    struct ColumnSetup {
        std::optional<TextId> title;  // none: no title
        int width;
    };
    // Seven entries, one for each column before Message, in the order of the Column enum. Their
    // widths add up to 645, so the 663 subtracted for the Message column leaves 18 spare: a
    // viewport of 900 gives Message 237, and one of 600 gives it 0 instead of a negative width.
    const ColumnSetup columns[kColMessage] = {{std::nullopt, 25},
                                              {m_traits.nameTitle, 110},
                                              {TextId::MacAddress, 130},
                                              {TextId::IpAddress, 110},
                                              {TextId::SubnetMask, 110},
                                              {TextId::GatewayAddress, 110},
                                              {TextId::VersionColumn, 50}};
    for (int column = 0; column < kColMessage; ++column) {
        const std::optional<TextId> title = columns[column].title;
        grid->InsertGridColumn(column, title ? QString::fromUtf8(LoadText(*title)) : QString(), columns[column].width);
    }
    // The Message column takes the rest of the width the grid has now.
    grid->InsertGridColumn(kColMessage, QString::fromUtf8(LoadText(TextId::MessageColumn)),
                           std::max(0, grid->viewport()->width() - 663));
    for (int column : {kColCheck, kColMac, kColVersion, kColMessage}) {
        grid->AddReadOnlyColumn(column);
    }
    for (int column : {kColName, kColIp, kColMask, kColGateway}) {
        grid->AddEditColumn(column);
    }
    for (int column : {kColIp, kColMask, kColGateway}) {
        grid->AddAddressColumn(column);
    }
    for (int column : {kColName, kColMac, kColIp}) {
        grid->AddSortColumn(column);
    }
    grid->SetSortKind(kColName, SortKind::Text);
    grid->SetSortKind(kColMac, SortKind::Text);
    grid->SetSortKind(kColIp, SortKind::IpAddress);
    if (m_traits.selectionOnlyWithFocus) {
        // Without the focus the selected rows look like the others.
        QPalette palette = grid->palette();
        // Just the inactive colours change, so the rows stay selected and the highlight returns
        // with the focus.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::Text));
        grid->setPalette(palette);
    }
}

void DeviceListPage::PlaceFitting(QWidget* control, int x, int y, int width, int height)
{
    // The corner stays fixed, so a control grows to the right and downwards. A button laid out 80
    // wide whose text needs 95 becomes 95 wide; the buttons start 100 apart, which leaves 20 for
    // this growth.
    const QSize hint = control->sizeHint();
    control->setGeometry(x, y, std::max(width, hint.width()), std::max(height, hint.height()));
}

void DeviceListPage::LayoutControls()
{
    const int w = width();
    const int h = height();
    PlaceFitting(m_label, 20, 10, 80, 20);
    PlaceFitting(m_refresh, w - 300, h - 30, 80, 20);
    PlaceFitting(m_ipAssign, w - 200, h - 30, 80, 20);
    PlaceFitting(m_apply, w - 100, h - 30, 80, 20);
    // From the label's bottom-left corner to 20 pixels from the right and
    // 50 from the bottom.
    // The filter box on the label's line, from right of the label to 20
    // pixels from the right.
    if (m_filter != nullptr) {
        const int left = m_label->geometry().right() + 20;
        m_filter->setGeometry(left, 6, std::max(0, w - 20 - left), 24);
    }
    const int top = m_label->geometry().bottom() + 1;
    Grid()->setGeometry(20, top, std::max(0, w - 20 - 20), std::max(0, h - 50 - top));
}

platform::LResult DeviceListPage::HandlePageMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                                    bool& handled)
{
    // Assumed handled until the default case takes it back; ListPage::HandleMessage then tries its
    // own cases. Results travel through the pointers in the message, so the return value is 0
    // throughout.
    handled = true;
    switch (message) {
    KORVO_ON(msg::CmdIpAssign)
        AutoIpSetup();
        return 0;
    KORVO_ON(msg::NetworkInfo, [record, how]) {
        // A hidden page ignores device messages, so its rows are not brought up to date while it
        // is out of sight.
        if (record != nullptr && !isHidden()) {
            ShowDevice(*record, how);
        }
        return 0;
    }
    // The answer is recorded by the main window; the page only looks the
    // device up.
    KORVO_ON(msg::AckForward, index) {
        LookUpAnsweringDevice(index);
        return 0;
    }
    KORVO_ON(msg::NakForward, index) {
        LookUpAnsweringDevice(index);
        return 0;
    }
    KORVO_ON(msg::AckToPage, [index, text]) {
        LookUpAnsweringDevice(index);
        return 0;
    }
    KORVO_ON(msg::ExportLines, lines) {
        if (lines != nullptr) {
            *lines = ExportLines();
        }
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

void DeviceListPage::ApplyPageState(PageState state, const PageStateFacts&)
{
    switch (state) {
    case PageState::Reset:
        m_apply->setEnabled(false);
        m_ipAssign->setEnabled(false);
        return;
    case PageState::CheckChanged:
        // Reads the ticks as they are now, so receiving this state twice in a row does no harm.
        m_ipAssign->setEnabled(AnyChecked());
        return;
    case PageState::Settled:
        m_apply->setEnabled(false);
        // The pending flag makes Refresh ask before it discards edits. It is cleared and set
        // together with the Apply button, here and in the Edited case.
        SetUpdatesPending(false);
        return;
    case PageState::Edited:
        m_apply->setEnabled(true);
        SetUpdatesPending(true);
        return;
    default:
        return;  // Loaded, LoadedReadOnly, LoadFailed and unknown codes
    }
}

std::vector<std::string> DeviceListPage::RowTexts(const DeviceRecord& record) const
{
    // The order must match columns 1 to 6, because ShowDevice writes text i into column i + 1: the
    // address, at position 2, lands in column 3, kColIp.
    return {record.name, record.mac, AddressText(record.ip), AddressText(record.mask), AddressText(record.gateway),
            record.version};
}

void DeviceListPage::ShowDevice(const DeviceRecord& record, DeviceRowUpdate how)
{
    int row = -1;
    if (how == DeviceRowUpdate::Append) {
        if (m_nothingFound != nullptr) {
            m_nothingFound->hide();
        }
        AppendRow(record.index, RowTexts(record));
        row = RowCount() - 1;
        ReportRow(row);  // a reply: what the device holds
    } else if (how == DeviceRowUpdate::Rewrite || how == DeviceRowUpdate::RenewMessage) {
        row = RowOfItemData(record.index);
        if (row < 0) {
            return;
        }
        if (how == DeviceRowUpdate::Rewrite) {
            const std::vector<std::string> texts = RowTexts(record);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                SetCellText(row, static_cast<int>(i) + 1, texts[i]);
            }
        }
    } else {
        return;
    }
    ShowMessageOf(row);
    ShowCardOf(row, record.ip);
    MarkFindingOf(row);
    RecolourRow(row);
}

void DeviceListPage::SetFindingTexts(const std::map<std::string, QString>& texts)
{
    // Replaces the earlier findings as a whole. Rows whose device is no longer in the map get an
    // empty tool tip, which removes the old one.
    m_findingTexts = texts;
    for (int row = 0; row < RowCount(); ++row) {
        MarkFindingOf(row);
    }
}

QString DeviceListPage::FindingTextOfRow(int row) const
{
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    std::string mac = CellText(row, kColMac);
    // The map's keys are in lower case, so 00:1A:2B is looked up as 00:1a:2b. Only A to Z are
    // shifted, which keeps the result independent of the locale.
    std::transform(mac.begin(), mac.end(), mac.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    const auto found = m_findingTexts.find(mac);
    return found != m_findingTexts.end() ? found->second : QString();
}

void DeviceListPage::MarkFindingOf(int row)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    // Why the last write failed comes first, then the site check's finding.
    const QString note = FailureNoteOfRow(row);
    const QString finding = FindingTextOfRow(row);
    const QString text = note.isEmpty() || finding.isEmpty() ? note + finding : note + QLatin1Char('\n') + finding;
    QTreeWidgetItem* item = Grid()->topLevelItem(row);
    for (int column = kColName; column < kColumnCount; ++column) {
        if (column != kColIp) {
            item->setToolTip(column, text);
        }
    }
}

const std::vector<platform::NetworkCard>& DeviceListPage::NetworkCards()
{
    if (m_cardsForTesting) {
        return *m_cardsForTesting;
    }
    // A refresh shows up to 112 rows: the cards are read once for them.
    const auto now = std::chrono::steady_clock::now();
    // A time point of zero means the cards were never read. The steady clock keeps the two seconds
    // right when the system time is changed. Reading again replaces m_cards, so a pointer into the
    // returned list must not be kept beyond the next call.
    if (m_cardsRead == std::chrono::steady_clock::time_point{} || now - m_cardsRead > std::chrono::seconds(2)) {
        m_cards = platform::ListNetworkCards();
        m_cardsRead = now;
    }
    return m_cards;
}

void DeviceListPage::ShowCardOf(int row, const Address4& ip)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    const std::uint32_t address = (std::uint32_t{ip[0]} << 24) | (std::uint32_t{ip[1]} << 16) |
                                  (std::uint32_t{ip[2]} << 8) | std::uint32_t{ip[3]};
    const platform::NetworkCard* card = CardForAddress(NetworkCards(), address);
    std::string note = LoadText(card != nullptr ? TextId::DeviceCard : TextId::DeviceOnNoCard);
    // The placeholder is replaced by search and not by a printf call, so a translated text without
    // %s is shown as it stands.
    const std::size_t at = note.find("%s");
    if (card != nullptr && at != std::string::npos) {
        note.replace(at, 2, NetworkCardLabel(*card));
    }
    Grid()->topLevelItem(row)->setToolTip(kColIp, QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())));
}

void DeviceListPage::OnGridEditDone(const EndEditRecord& record)
{
    const bool editColumn = record.column == kColName || record.column == kColIp || record.column == kColMask ||
                            record.column == kColGateway;
    if (!editColumn || record.result != kEditChanged || record.row < 0) {
        return;  // unchanged or cancelled
    }
    SetRowChecked(record.row, true);
    ShowMessageOf(record.row);
    if (!m_apply->isEnabled()) {
        ReportPageState(PageState::Edited);
    }
}

bool DeviceListPage::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride ahead of KeyPress, so both have to be caught.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application filter also sees keys meant for other windows. isAncestorOf is true only
    // within the same window, so a dialog opened over the page keeps its keys.
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    // Depending on the keyboard layout the key arrives as 5 or as the percent sign; the native
    // code 53 covers layouts that put another character there.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift with the digit 5 never reaches a control of the page.
    const bool shiftFive = (key->modifiers() & Qt::ShiftModifier) &&
                           (key->key() == Qt::Key_5 || key->key() == Qt::Key_Percent || key->nativeVirtualKey() == 53);
    if (shiftFive) {
        return true;
    }
    return false;
}

void DeviceListPage::Refresh()
{
    if (UpdatesPending() && !AskOkCancel(TextId::RefreshDiscardsUpdates)) {
        return;
    }
    ClearDevices();
    SetStatusText(m_traits.countPane, "0");
    SetStatusText(2, "");
    UncheckAll();
    // The new list comes in discovery order: every column sorts ascending
    // next, and no header shows an arrow.
    Grid()->ResetSortDirections();
    ClearSortArrows();
    const std::vector<std::string> frames{BuildInquiryRequest()};
    RunWait(TextId::GettingConfigurations, UWM_SEND_NETWORK_INQUIRY, WaitMode::NetworkInquiry, kDiscoveryWaitMs, 0,
            frames);
    ShowNothingFound();
    ReportPageState(PageState::Settled);
    ClearSelection();
}

void DeviceListPage::ClearDevices()
{
    const bool wasChecked = AnyChecked();
    if (m_nothingFound != nullptr) {
        m_nothingFound->hide();
    }
    ClearRows();
    m_reported.Clear();
    if (wasChecked) {
        ReportPageState(PageState::CheckChanged);
    }
}

RowCheck DeviceListPage::ValidateRow(int row, DeviceRecord& record) const
{
    const int nameResult = CheckName(CellText(row, kColName));
    if (nameResult != kJudgeValid) {
        record.state = nameResult == kJudgeNameReserved ? kStatusNameReserved : kStatusNameInvalid;
        return RowCheck::Invalid;
    }
    const std::string ip = CellText(row, kColIp);
    if (CheckIpAddress(ip) != kJudgeValid) {
        record.state = kStatusIpInvalid;
        return RowCheck::Invalid;
    }
    const std::string mask = CellText(row, kColMask);
    if (CheckSubnetMask(mask) != kJudgeValid) {
        record.state = kStatusMaskInvalid;
        return RowCheck::Invalid;
    }
    if (CheckHostPart(ip, mask) != kJudgeValid) {
        record.state = kStatusIpInvalid;
        return RowCheck::Invalid;
    }
    if (CheckGateway(CellText(row, kColGateway)) != kJudgeValid) {
        record.state = kStatusGatewayInvalid;
        return RowCheck::Invalid;
    }
    record.state = kStatusNone;
    return RowCheck::Passed;
}

void DeviceListPage::Apply()
{
    SetStatusText(2, "");
    std::vector<DeviceRecord> copy;
    GetList(copy);
    std::vector<RowCheck> results(kShownRecords, RowCheck::Passed);
    const auto inCopy = [&copy](int index) { return index >= 0 && static_cast<std::size_t>(index) < copy.size(); };
    const auto inResults = [](int index) { return index >= 0 && static_cast<std::size_t>(index) < kShownRecords; };

    // Rows the operator left unticked keep their edits through the rewrite
    // after the wait; a ticked row that fails its check shows the store's.
    std::vector<bool> tickedAtStart(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row) {
        tickedAtStart[static_cast<std::size_t>(row)] = IsRowChecked(row);
    }
    // Check the ticked rows.
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (IsRowChecked(row) && inCopy(index) && inResults(index)) {
            results[static_cast<std::size_t>(index)] = ValidateRow(row, copy[static_cast<std::size_t>(index)]);
        }
    }
    // Take the edits of the valid rows over.
    int validRows = 0;
    for (int row = 0; row < RowCount(); ++row) {
        if (!IsRowChecked(row)) {
            continue;
        }
        const int index = ItemDataOfRow(row);
        const bool failed = inResults(index) && results[static_cast<std::size_t>(index)] != RowCheck::Passed;
        if (failed || (m_traits.refuseReadOnlyOnApply && GetRowStatus(row) == kStatusReadOnly)) {
            SetRowChecked(row, false);
            continue;
        }
        if (inCopy(index)) {
            DeviceRecord& record = copy[static_cast<std::size_t>(index)];
            record.ip = AddressFromText(CellText(row, kColIp));
            record.mask = AddressFromText(CellText(row, kColMask));
            record.gateway = AddressFromText(CellText(row, kColGateway));
            record.name = CellText(row, kColName).substr(0, kNameMax);
            ++validRows;
        }
    }
    StoreList(copy);
    Send<msg::CheckAddressConflicts>(MainWindowWidget(), copy, &results);

    bool conflictTicked = false;
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (IsRowChecked(row) && inResults(index) && results[static_cast<std::size_t>(index)] == RowCheck::AddressConflict) {
            conflictTicked = true;
        }
    }
    if (conflictTicked) {
        ShowWarning(TextId::SameIpAddressesSkipped);
    }
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (inResults(index) && results[static_cast<std::size_t>(index)] != RowCheck::Passed && IsRowChecked(row)) {
            SetRowChecked(row, false);
        }
        DeviceRecord shown;
        shown.index = index;
        ShowDevice(shown, DeviceRowUpdate::RenewMessage);
    }
    if (validRows == 0) {
        return;  // nothing to send; the rows keep their selection
    }

    std::vector<std::string> frames;
    std::vector<int> sentRows;
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (IsRowChecked(row) && !(inResults(index) && results[static_cast<std::size_t>(index)] != RowCheck::Passed)) {
            frames.push_back(BuildSetRequest(row));
            sentRows.push_back(row);
        }
    }
    if (!frames.empty()) {
        RunWait(TextId::NetworkSettingNow, UWM_SEND_NETWORK_SETTING, WaitMode::NetworkSetting, Timings().networkSettingResponse, 0,
                frames);

        GetList(copy);
        SettleSentRows(sentRows, copy);
        bool everyAnswered = true;
        for (int row = 0; row < RowCount(); ++row) {
            const int index = ItemDataOfRow(row);
            if (!IsRowChecked(row) || !inCopy(index)) {
                continue;
            }
            DeviceRecord& record = copy[static_cast<std::size_t>(index)];
            // Two different answers to the setting: not verified, and the
            // row says so (never "Setup was succeeded.").
            if (record.state == kStatusSetupSucceeded) {
                SetRowChecked(row, false);
            } else if (record.state == kStatusAnswersConflict) {
                everyAnswered = false;
            } else if (record.state != kStatusSetupFailed) {
                record.state = kStatusSetupFailed;
                everyAnswered = false;
            }
        }
        StoreList(copy);
        GetList(copy);
        for (const DeviceRecord& record : copy) {
            // An edited row the operator left unticked keeps its cells: the
            // store holds what its device reported.
            const int row = RowOfItemData(record.index);
            const bool keep = row >= 0 && static_cast<std::size_t>(row) < tickedAtStart.size() &&
                              !tickedAtStart[static_cast<std::size_t>(row)] && IsRowEdited(row);
            ShowDevice(record, keep ? DeviceRowUpdate::RenewMessage : DeviceRowUpdate::Rewrite);
        }
        // Edited rows not written keep the updates pending.
        if (everyAnswered && EditedRowCount() == 0) {
            ReportPageState(PageState::Settled);
        }
    }
    ClearSelection();
}

std::vector<std::string> DeviceListPage::ExportLines() const
{
    // The rows as they stand on screen: in display order, with edits not yet
    // applied.
    std::vector<DeviceListRow> rows;
    rows.reserve(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row) {
        rows.push_back(DeviceListRow{CellText(row, kColName), CellText(row, kColMac), CellText(row, kColIp),
                                     CellText(row, kColMask), CellText(row, kColGateway), CellText(row, kColVersion)});
    }
    return DeviceListExportLines(m_traits.listKind, rows);
}

}  // namespace korvo
