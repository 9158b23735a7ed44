#include "ui/qt/camtable/CameraTablePageWindow.h"

#include <QComboBox>
#include <QTreeWidgetItem>
#include <QSignalBlocker>

#include "ui/qt/camtable/CameraAssignDialog.h"
#include "ui/qt/camtable/CameraTableCopyDialog.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/grid/EditableGrid.h"
#include "ui/qt/platform/DialogService.h"
#include "messages/MessageArgs.h"
#include "model/EditedRows.h"
#include "texts/ShownText.h"

namespace korvo {

// ---- controller choice and Filter group ----

void CameraTablePageWindow::ShowControllerChoices(const std::vector<std::string>& texts)
{
    QComboBox* choice = m_page.m_controller;
    // Clearing and filling the list changes the current index several times, and each change would
    // otherwise run ControllerChosen on a half-filled list.
    const QSignalBlocker blocker(choice);
    choice->clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        choice->addItem(QString::fromLatin1(texts[i].data(), static_cast<qsizetype>(texts[i].size())),
                        static_cast<int>(i));
    }
    // An empty list stays at position -1 and does not take the focus.
    if (!texts.empty()) {
        choice->setCurrentIndex(0);
        choice->setFocus();
    }
}

int CameraTablePageWindow::ChosenControllerPosition() const
{
    return m_page.m_controller->currentIndex();
}

std::string CameraTablePageWindow::ChosenControllerText() const
{
    return m_page.m_controller->currentText().toLatin1().toStdString();
}

void CameraTablePageWindow::ChooseControllerSilently(int position)
{
    // Without the blocker the page would treat this change as a choice by the user and call
    // ControllerChosen again.
    const QSignalBlocker blocker(m_page.m_controller);
    m_page.m_controller->setCurrentIndex(position);
}

std::string CameraTablePageWindow::MacField() const
{
    return m_page.MacField();
}

void CameraTablePageWindow::SetMacField(const std::string& mac)
{
    m_page.SetMacField(mac);
}

CameraFilter CameraTablePageWindow::FilterSettings() const
{
    return m_page.FilterSettings();
}

// ---- page and main window ----

bool CameraTablePageWindow::UpdatesPending() const
{
    return m_page.UpdatesPending();
}

bool CameraTablePageWindow::AskOkCancel(TextId text)
{
    return m_page.AskOkCancel(text);
}

void CameraTablePageWindow::SetStatusText(int pane, const std::string& text)
{
    m_page.SetStatusText(pane, text);
}

void CameraTablePageWindow::ReportPageState(PageState state)
{
    m_page.ReportPageState(state);
}

bool CameraTablePageWindow::RunWait(TextId text, unsigned sendMessage, WaitMode mode,
                                    const std::vector<std::string>& frames)
{
    const WaitTimings& timings = m_page.Timings();
    // Only a table setting has its own response and total wait times; every other mode gets those
    // of a table inquiry.
    if (mode == WaitMode::TableSetting) {
        return m_page.RunWait(text, sendMessage, mode, timings.tableSettingResponse, timings.tableSettingWait,
                              frames);
    }
    return m_page.RunWait(text, sendMessage, mode, timings.tableInquiryResponse, timings.tableInquiryWait, frames);
}

TableSettingWaitEnd CameraTablePageWindow::RunSettingWait(const std::vector<std::string>& frames)
{
    m_page.m_settingAcknowledgements = 0;
    m_page.m_settingRefused = false;
    TableSettingWaitEnd end;
    end.failed = RunWait(TextId::SettingConfigurations, UWM_SEND_CAMERA_TABLE_SETTING, WaitMode::TableSetting, frames);
    end.framesSent = m_page.FramesSentByLastWait();
    end.framesAcknowledged = m_page.m_settingAcknowledgements;
    end.refused = m_page.m_settingRefused;
    // A refusal after every frame sent was acknowledged answers no frame of
    // its own: it contradicts an acknowledgement.
    end.conflicting = end.refused && end.framesSent > 0 && end.framesAcknowledged >= end.framesSent;
    return end;
}

int CameraTablePageWindow::SettingResponseTime() const
{
    return m_page.Timings().tableSettingResponse;
}

void CameraTablePageWindow::SetStatusToolTip(int pane, const std::string& text)
{
    Send<msg::SetStatusToolTip>(m_page.MainWindowWidget(), pane, text);
}

bool CameraTablePageWindow::AskAssign(const std::vector<std::string>& addresses, AssignRequest& request)
{
    CameraAssignDialog dialog(addresses, m_page.window());
    // The request is written only after OK, so on Cancel the caller's values stay as they were.
    // The dialog belongs to the top-level window and not to the page.
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted) {
        return false;
    }
    request.mode = dialog.ChosenMode() == CameraAssignDialog::Mode::NameOrder ? AssignRequest::Mode::NameOrder
                                                                              : AssignRequest::Mode::AddressRange;
    request.startText = dialog.StartText();
    request.endText = dialog.EndText();
    return true;
}

bool CameraTablePageWindow::AskCopySource(const std::vector<CopySource>& sources, const std::string& destination,
                                          int& sourceIndex)
{
    CameraTableCopyDialog dialog(sources, destination, m_page.window());
    // OK alone is not enough: with no sources to choose from, the text is empty and the copy
    // counts as cancelled. sourceIndex is then left unchanged.
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted || dialog.SourceText().empty()) {
        return false;
    }
    sourceIndex = dialog.SourceIndex();
    return true;
}

// ---- grid ----

int CameraTablePageWindow::RowCount() const
{
    return m_page.RowCount();
}

int CameraTablePageWindow::TableIndexOfRow(int row) const
{
    // The table index is kept as the row's item data, so it still identifies the entry after the
    // grid has been sorted.
    return m_page.ItemDataOfRow(row);
}

int CameraTablePageWindow::RowOfTableIndex(int tableIndex) const
{
    return m_page.RowOfItemData(tableIndex);
}

bool CameraTablePageWindow::IsRowChecked(int row) const
{
    return m_page.IsRowChecked(row);
}

void CameraTablePageWindow::SetRowChecked(int row, bool checked)
{
    m_page.SetRowChecked(row, checked);
}

void CameraTablePageWindow::SetRowCheckedSilently(int row, bool checked)
{
    m_page.SetRowCheckedSilently(row, checked);
}

void CameraTablePageWindow::RecountChecks()
{
    m_page.RecountChecks();
}

void CameraTablePageWindow::UncheckAll()
{
    m_page.UncheckAll();
}

std::string CameraTablePageWindow::CellText(int row, int column) const
{
    return m_page.CellText(row, column);
}

void CameraTablePageWindow::SetCellText(int row, int column, const std::string& text)
{
    m_page.SetCellText(row, column, text);
}

void CameraTablePageWindow::SetMessageText(int row, const std::string& text)
{
    // An edited row keeps its mark in front of whatever the column says.
    const std::string shown = MessageShown(row);
    m_page.SetUiCellText(row, kTableColMessage, MarkedMessage(text, MarkedMessage(shown, false) != shown));
}

void CameraTablePageWindow::SetRowEdited(int row, bool edited)
{
    if (row < 0 || row >= m_page.RowCount()) {
        return;
    }
    const std::string shown = MessageShown(row);
    const std::string marked = MarkedMessage(shown, edited);
    if (marked != shown) {
        m_page.SetUiCellText(row, kTableColMessage, marked);
    }
}

void CameraTablePageWindow::SetRowNote(int row, const std::string& note)
{
    if (row < 0 || row >= m_page.RowCount()) {
        return;
    }
    QTreeWidgetItem* item = m_page.Grid()->topLevelItem(row);
    // The note holds the device's words: shown as every device text is.
    const QString text = QString::fromUtf8(ShownUtf8(note, TextOutput::Screen));
    for (int column = 0; column < kTableColumnCount; ++column) {
        item->setToolTip(column, text);
    }
}

std::string CameraTablePageWindow::MessageShown(int row) const
{
    if (row < 0 || row >= m_page.RowCount()) {
        return {};
    }
    return m_page.Grid()->topLevelItem(row)->text(kTableColMessage).toUtf8().toStdString();
}

std::string CameraTablePageWindow::RowStatusText(int row) const
{
    return m_page.GetStatusText(row);
}

void CameraTablePageWindow::RecolourRow(int row)
{
    m_page.RecolourRow(row);
}

void CameraTablePageWindow::ClearRows()
{
    m_page.ClearRows();
}

void CameraTablePageWindow::AppendRow(int tableIndex, const std::string& groupText)
{
    // Grid rows sort by the grid's sort kinds.
    CameraTablePage::FillGuard guard(m_page);
    // The five texts belong to the columns after the check column: the group text, then empty
    // name, MAC, IP address and message cells to be filled later.
    m_page.m_table->AppendRow(tableIndex, {groupText, {}, {}, {}, {}});
}

void CameraTablePageWindow::RepaintGrid()
{
    // A scrolling view draws its cells on the viewport, so the update has to go there. It only
    // schedules the repaint, and several calls in a row can merge into one.
    m_page.Grid()->viewport()->update();
}

void CameraTablePageWindow::ShowInTableOrder()
{
    EditableGrid* grid = m_page.m_table;
    // The first reset keeps earlier header clicks from deciding the direction of this sort. The
    // second makes the next click on a header start afresh, as if this sort had not happened.
    grid->ResetSortDirections();
    grid->SortByColumn(kTableColGroup);
    grid->ResetSortDirections();
    // Removes the sort arrows so that no column looks chosen by the user. Group to IP address are
    // neighbouring columns and exactly the sortable ones; a sortable column added outside this
    // range would keep its arrow.
    for (int column = kTableColGroup; column <= kTableColIp; ++column) {
        grid->SetHeaderImage(column, HeaderImage::None);
    }
}

void CameraTablePageWindow::ClearSelection()
{
    m_page.ClearSelection();
}

void CameraTablePageWindow::TableRowsSending(const DeviceRecord& controller, const std::vector<TableRowChange>& rows)
{
    if (m_page.m_rowsSending) {
        m_page.m_rowsSending(controller, rows);
    }
}

void CameraTablePageWindow::TableRowsSettled(const std::vector<TableRowSettled>& rows)
{
    if (m_page.m_rowsSettled) {
        m_page.m_rowsSettled(rows);
    }
}

}  // namespace korvo
