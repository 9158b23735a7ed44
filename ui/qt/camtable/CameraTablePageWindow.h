// The Camera Table page as its operations see it: the controller choice, the
// Filter group, the grid, the questions and dialogs of the page, and its
// reports to the main window.
#pragma once

#include "camtable/CameraTableOperations.h"

namespace korvo {

class CameraTablePage;

class CameraTablePageWindow : public CameraTableWindow {
public:
    // Keeps a reference and no copy, so the page must outlive this object. The reference cannot be
    // pointed at another page later.
    explicit CameraTablePageWindow(CameraTablePage& page) : m_page(page) {}

    void ShowControllerChoices(const std::vector<std::string>& texts) override;
    int ChosenControllerPosition() const override;
    std::string ChosenControllerText() const override;
    void ChooseControllerSilently(int position) override;
    std::string MacField() const override;
    void SetMacField(const std::string& mac) override;
    CameraFilter FilterSettings() const override;

    bool UpdatesPending() const override;
    bool AskOkCancel(TextId text) override;
    void SetStatusText(int pane, const std::string& text) override;
    void ReportPageState(PageState state) override;
    bool RunWait(TextId text, unsigned sendMessage, WaitMode mode, const std::vector<std::string>& frames) override;
    TableSettingWaitEnd RunSettingWait(const std::vector<std::string>& frames) override;
    int SettingResponseTime() const override;
    void SetStatusToolTip(int pane, const std::string& text) override;
    bool AskAssign(const std::vector<std::string>& addresses, AssignRequest& request) override;
    bool AskCopySource(const std::vector<CopySource>& sources, const std::string& destination,
                       int& sourceIndex) override;

    int RowCount() const override;
    int TableIndexOfRow(int row) const override;
    int RowOfTableIndex(int tableIndex) const override;
    bool IsRowChecked(int row) const override;
    void SetRowChecked(int row, bool checked) override;
    void SetRowCheckedSilently(int row, bool checked) override;
    void RecountChecks() override;
    void UncheckAll() override;
    std::string CellText(int row, int column) const override;
    void SetCellText(int row, int column, const std::string& text) override;
    void SetMessageText(int row, const std::string& text) override;
    void SetRowEdited(int row, bool edited) override;
    void SetRowNote(int row, const std::string& note) override;
    std::string RowStatusText(int row) const override;
    void RecolourRow(int row) override;
    void ClearRows() override;
    void AppendRow(int tableIndex, const std::string& groupText) override;
    void RepaintGrid() override;
    void ShowInTableOrder() override;
    void ClearSelection() override;
    void TableRowsSending(const DeviceRecord& controller, const std::vector<TableRowChange>& rows) override;
    void TableRowsSettled(const std::vector<TableRowSettled>& rows) override;

private:
    // The Message column's text as shown (UTF-8).
    std::string MessageShown(int row) const;

    CameraTablePage& m_page;
};

}  // namespace korvo
