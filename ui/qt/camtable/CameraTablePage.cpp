#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/widgets/AccessibleName.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/DeviceStatus.h"
#include "messages/MessageArgs.h"
#include "messages/MessageDispatch.h"
#include "ui/qt/camtable/CameraTablePageWindow.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/widgets/IpAddressEdit.h"

namespace korvo {

namespace {

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CameraTablePage::CameraTablePage(platform::MessageTarget* mainWindow, QWidget* parent)
    : ListPage(ControlId::CameraTablePage, mainWindow, parent),
      m_window(std::make_unique<CameraTablePageWindow>(*this)),
      m_operations(std::make_unique<CameraTableOperations>(*m_window, mainWindow))
{
    m_table = Grid();
    m_table->SetEditable(true);
    NameForScreenReaders(m_table, TextId::CameraTableTab);
    BuildControls();
    ConnectControls();
    EnableFilterFields(true);

    FinishInitialisation();
    RebuildGrid(GridMode::Empty);
}

// Defined here, where CameraTablePageWindow is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it. Members are destroyed in reverse order, so the
// operations go before the window object they refer to.
CameraTablePage::~CameraTablePage() = default;

void CameraTablePage::ConnectControls()
{
    connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(m_autoAssign, &QPushButton::clicked, this, [this] { AutoAssign(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    // This signal also fires when code changes the index. CameraTablePageWindow blocks it while it
    // fills the list or sets a position itself, so those changes do not reach ControllerChosen.
    connect(m_controller, &QComboBox::currentIndexChanged, this,
            [this](int position) { m_operations->ControllerChosen(position); });
    for (QRadioButton* radio : {m_unused, m_byName, m_byIp}) {
        // clicked comes from the user and not from setChecked(), so code that checks a radio
        // button has to call EnableFilterFields itself.
        connect(radio, &QRadioButton::clicked, this, [this] { EnableFilterFields(true); });
    }
    connect(m_ipEnd, &QLineEdit::editingFinished, this, &CameraTablePage::CheckLastOctet);
    // m_filterStart follows the control only while all its fields are filled. A half-typed address
    // therefore leaves the last complete one in force.
    connect(m_ipStart, &IpAddressEdit::Changed, this, [this] {
        if (m_ipStart->IsComplete()) {
            m_filterStart = m_ipStart->Text();
        }
    });
    // Leaving the control incomplete brings back the last complete address, so what is shown and
    // what the filter uses agree again.
    connect(m_ipStart, &IpAddressEdit::Left, this, [this] {
        if (!m_ipStart->IsComplete()) {
            m_ipStart->SetText(Latin1(m_filterStart));
        }
    });
}

// ---- operations (CameraTableOperations) ----

void CameraTablePage::Refresh()
{
    m_operations->Refresh();
}

void CameraTablePage::RefreshWithoutQuestion()
{
    m_operations->RefreshWithoutQuestion();
}

void CameraTablePage::Apply()
{
    m_operations->Apply();
}

void CameraTablePage::Clear()
{
    m_operations->Clear();
}

void CameraTablePage::AutoAssign()
{
    m_operations->AutoAssign();
}

void CameraTablePage::Copy()
{
    m_operations->Copy();
}

std::vector<CameraChoiceItem> CameraTablePage::FillChoices(int column)
{
    return m_operations->FillChoices(column);
}

void CameraTablePage::ApplyChosenCamera(int row, int cameraNumber)
{
    m_operations->ApplyChosenCamera(row, cameraNumber);
}

std::string CameraTablePage::GroupText(int tableIndex) const
{
    return m_operations->GroupText(tableIndex);
}

bool CameraTablePage::RebuildGrid(GridMode mode)
{
    return m_operations->RebuildGrid(mode);
}

void CameraTablePage::OrderCameras(std::vector<DeviceRecord>& cameras, bool byIp) const
{
    m_operations->OrderCameras(cameras, byIp);
}

std::vector<std::string> CameraTablePage::ExportLines() const
{
    return m_operations->ExportLines();
}

ImportResult CameraTablePage::ImportLines(const std::vector<std::string>& lines)
{
    return m_operations->ImportLines(lines);
}

int CameraTablePage::TargetControllerIndex() const
{
    return m_operations->TargetControllerIndex();
}

int CameraTablePage::TableSize() const
{
    return m_operations->TableSize();
}

int CameraTablePage::GroupSize() const
{
    return m_operations->GroupSize();
}

// ---- controllers ----

void CameraTablePage::SetControllerChoices(const std::vector<DeviceRecord>& controllers)
{
    m_operations->SetControllerChoices(controllers);
}

void CameraTablePage::ClearControllerChoices()
{
    m_operations->ClearControllerChoices();
}

int CameraTablePage::SelectedControllerIndex() const
{
    return m_operations->SelectedControllerIndex();
}

bool CameraTablePage::SelectedController(DeviceRecord& record) const
{
    return m_operations->SelectedController(record);
}

QStringList CameraTablePage::ControllerChoiceTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_controller->count(); ++i) {
        texts.push_back(m_controller->itemText(i));
    }
    return texts;
}

void CameraTablePage::SetMacField(const std::string& mac)
{
    m_mac->setText(Latin1(mac));
}

std::string CameraTablePage::MacField() const
{
    return m_mac->text().toLatin1().toStdString();
}

// ---- filter ----

CameraTablePage::FilterMode CameraTablePage::Filter() const
{
    if (m_byName->isChecked()) {
        return FilterMode::Name;
    }
    if (m_byIp->isChecked()) {
        return FilterMode::IpAddress;
    }
    // Unused is also the answer when no radio button is checked.
    return FilterMode::Unused;
}

void CameraTablePage::EnableFilterFields(bool enabled)
{
    // A field is enabled only if the caller allows it and its own mode is selected. With false,
    // all three fields are disabled whatever the mode; with true and Unused selected, they are
    // disabled as well.
    const FilterMode mode = Filter();
    m_nameFilter->setEnabled(enabled && mode == FilterMode::Name);
    m_ipStart->setEnabled(enabled && mode == FilterMode::IpAddress);
    m_ipEnd->setEnabled(enabled && mode == FilterMode::IpAddress);
}

void CameraTablePage::CheckLastOctet()
{
    const std::string text = m_ipEnd->text().toLatin1().toStdString();
    const std::string checked = CheckedLastOctet(text);
    // The field is written only if the check changed the text, which leaves the cursor and undo
    // history of an accepted entry alone.
    if (checked != text) {
        m_ipEnd->setText(Latin1(checked));
    }
}

CameraFilter CameraTablePage::FilterSettings() const
{
    CameraFilter filter;
    filter.mode = Filter();
    filter.nameText = m_nameFilter->text().toLatin1().toStdString();
    // Taken from m_filterStart and not from the control, which may be half typed at this moment.
    filter.rangeStart = m_filterStart;
    filter.lastOctet = m_ipEnd->text().toLatin1().toStdString();
    return filter;
}

// ---- grid ----

bool CameraTablePage::IsRowLocked(int row) const
{
    return StatusInfo(GetRowStatus(row)).locksRow;
}

int CameraTablePage::CountCheckedWithMac()
{
    // Recounts first because CheckedWithAddressCount() reports a stored count, which may be older
    // than the current check marks.
    RecountChecks();
    return CheckedWithAddressCount();
}

// ---- messages ----

platform::LResult CameraTablePage::HandlePageMessage(unsigned message, platform::WParam wParam,
                                                           platform::LParam lParam, bool& handled)
{
    handled = true;
    switch (message) {
    KORVO_ON(msg::CmdAutoAssign)
        AutoAssign();
        return 0;
    KORVO_ON(msg::CmdCopy)
        Copy();
        return 0;
    KORVO_ON(msg::CmdClear)
        Clear();
        return 0;
    // A table inquiry's wait is released only by a reply page of the target
    // controller (UWM_WAIT_RESPONSE from the main window), a table setting's
    // wait only by the target controller's answer: the posted forward of
    // UWM_ACK or UWM_NAK. UWM_ACK_TO_PAGE with the answer's text repeats
    // that acknowledgement and releases nothing.
    KORVO_ON(msg::WaitResponse)
        if (OpenWaitMode() == WaitMode::TableInquiry) {
            ForwardToWait(false);
        }
        return 0;
    KORVO_ON(msg::AckForward, index) {
        if (OpenWaitMode() == WaitMode::TableSetting && index == TargetControllerIndex()) {
            ++m_settingAcknowledgements;
            ForwardToWait(false);
        }
        return 0;
    }
    KORVO_ON(msg::NakForward, index) {
        if (OpenWaitMode() == WaitMode::TableSetting && index == TargetControllerIndex()) {
            m_settingRefused = true;
            ForwardToWait(true);
        }
        return 0;
    }
    KORVO_ON(msg::AckToPage)
        return 0;
    KORVO_ON(msg::GridCanEditCell, [cell, answer]) {
        if (answer != nullptr) {
            *answer = m_table->IsComboColumn(cell.column) && !IsRowLocked(cell.row) ? 1 : 0;
        }
        return 0;
    }
    KORVO_ON(msg::GridRowLocked, [row, answer]) {
        if (answer != nullptr) {
            *answer = IsRowLocked(row) ? 1 : 0;
        }
        return 0;
    }
    KORVO_ON(msg::GridFillChoices, [column, out]) {
        if (out != nullptr) {
            *out = FillChoices(column);
        }
        return 0;
    }
    KORVO_ON(msg::GridEditDone)
        return 0;
    KORVO_ON(msg::GridChoiceMade, [row, pick]) {
        if (pick != nullptr) {
            ApplyChosenCamera(row, pick->value);
        }
        return 0;
    }
    KORVO_ON(msg::ImportLines, [lines, result]) {
        if (lines != nullptr && result != nullptr) {
            *result = ImportLines(*lines);
        }
        return 0;
    }
    KORVO_ON(msg::ExportLines, out) {
        if (out != nullptr) {
            const std::vector<std::string> lines = ExportLines();
            out->insert(out->end(), lines.begin(), lines.end());
        }
        return 0;
    }
    KORVO_ON(msg::RebuildTableGrid, source) {
        RebuildGrid(source == TableGridSource::Empty ? GridMode::Empty : GridMode::Stored);
        return 0;
    }
    KORVO_ON(msg::CanClear, answer) {
        if (answer != nullptr) {
            *answer = CanClear() ? 1 : 0;
        } else {
            CountCheckedWithMac();
        }
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

void CameraTablePage::ForwardToWait(bool failure)
{
    // Passes the result on to the open wait. Callers test OpenWaitMode() first, so that a late or
    // foreign reply does not end a wait of another kind.
    Send<msg::WaitResponse>(OpenWait(), failure);
}

bool CameraTablePage::CanClear()
{
    return CountCheckedWithMac() > 0;
}

void CameraTablePage::ApplyPageState(PageState state, const PageStateFacts& facts)
{
    const auto enable = [](std::initializer_list<QWidget*> controls, bool on) {
        for (QWidget* control : controls) {
            control->setEnabled(on);
        }
    };
    // Shared by Loaded and CheckChanged. Auto assign needs both existing cameras and a checked
    // row, Copy needs a checked row, and Clear needs a checked row with a MAC address, which
    // CanClear() counts afresh.
    const auto loadedControls = [&] {
        m_autoAssign->setEnabled(facts.camerasExist && facts.rowChecked);
        m_copy->setEnabled(facts.rowChecked);
        m_clear->setEnabled(CanClear());
    };
    switch (state) {
    case PageState::Reset:
        // The label is not among the controls disabled below, so the focus rests there instead of
        // being moved on as each control is switched off.
        m_controllerLabel->setFocus();
        ClearControllerChoices();
        m_controller->setEnabled(false);
        SetMacField("");
        enable({m_refresh, m_autoAssign, m_copy, m_clear, m_apply, Grid(), m_unused, m_byName, m_byIp}, false);
        EnableFilterFields(false);
        return;
    case PageState::Loaded:
        enable({m_controller, m_refresh, Grid(), m_unused, m_byName, m_byIp}, true);
        loadedControls();
        // Freshly loaded data has nothing to write back; Apply becomes available with the Edited
        // state.
        m_apply->setEnabled(false);
        EnableFilterFields(true);
        return;
    // Apply is left as it is, because checking a row neither creates nor discards an edit.
    case PageState::CheckChanged:
        loadedControls();
        return;
    // Settled and Edited are opposites: Apply and the pending flag change together, so the button
    // is enabled exactly when these states record unsaved edits.
    case PageState::Settled:
        m_clear->setEnabled(CanClear());
        m_apply->setEnabled(false);
        SetUpdatesPending(false);
        return;
    case PageState::Edited:
        m_clear->setEnabled(CanClear());
        m_apply->setEnabled(true);
        SetUpdatesPending(true);
        return;
    // Both states leave only the controller choice, Refresh and the grid usable, so the user can
    // choose another controller or read again. Clear is switched off without asking CanClear(),
    // since checked rows make no difference here.
    case PageState::LoadedReadOnly:
    case PageState::LoadFailed:
        m_controller->setFocus();
        enable({m_controller, m_refresh, Grid()}, true);
        enable({m_autoAssign, m_copy, m_clear, m_apply, m_unused, m_byName, m_byIp}, false);
        EnableFilterFields(false);
        return;
    default:
        return;  // unknown code: nothing changes
    }
}

}  // namespace korvo
