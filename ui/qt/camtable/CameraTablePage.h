// The Camera Table tab page (template 1300): the camera table of one network
// controller at a time, read from the controller (Refresh), cleared row by
// row (Clear) and written back (Apply). The tables live in the main window's
// data store; the page's operations (camtable/CameraTableOperations.h) read
// and write them through application messages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camtable/CameraTableOperations.h"
#include "camtable/CameraTableRules.h"
#include "ui/qt/pages/ListPage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvo {

class EditableGrid;
class IpAddressEdit;

class CameraTablePageWindow;

// The page's widgets and their wiring; the operations behind its buttons
// are CameraTableOperations, which reach the widgets through
// CameraTablePageWindow.
class CameraTablePage : public ListPage {
    Q_OBJECT

public:
    enum Column {
        kColCheck = kTableColCheck,
        kColGroup = kTableColGroup,
        kColName = kTableColName,
        kColMac = kTableColMac,
        kColIp = kTableColIp,
        kColMessage = kTableColMessage,
        kColumnCount = kTableColumnCount
    };
    using FilterMode = CameraFilterMode;
    using GridMode = CameraTableOperations::GridMode;

    CameraTablePage(platform::MessageTarget* mainWindow, QWidget* parent);
    ~CameraTablePage() override;

    PageKind Kind() const override { return PageKind::CameraTable; }

    void Refresh() override;
    // Refresh from its second step on (no question).
    void RefreshWithoutQuestion();
    void Apply() override;
    void Clear();
    void AutoAssign();
    void Copy();

    // Controller choice: up to five controller records, shown as
    // "name (a.b.c.d)"; the first is selected. Empty list: no choice.
    void SetControllerChoices(const std::vector<DeviceRecord>& controllers);
    void ClearControllerChoices();
    // Index (in the controller list) of the chosen controller, or -1.
    int SelectedControllerIndex() const;
    // The page's copy of the chosen controller's record; false when none.
    bool SelectedController(DeviceRecord& record) const;
    QStringList ControllerChoiceTexts() const;

    void SetMacField(const std::string& mac);
    std::string MacField() const;

    // Controller whose camera table replies count.
    int TargetControllerIndex() const;
    int TableSize() const;
    int GroupSize() const;
    FilterMode Filter() const;
    // The Filter group's settings as they stand.
    CameraFilter FilterSettings() const;
    // The page's grid.
    EditableGrid* TableGrid() const { return m_table; }

    // "Group%d-%d" of a table index in the current layout.
    std::string GroupText(int tableIndex) const;
    // Rebuilds the grid; true when the clear-checked mode cleared a row.
    bool RebuildGrid(GridMode mode);
    // Checked rows with a MAC address (recounted).
    int CountCheckedWithMac();

    // Camera ordering for choice lists: keeps the first table-size records,
    // sorts by IP address (byIp) or by name, drops empty keys.
    void OrderCameras(std::vector<DeviceRecord>& cameras, bool byIp) const;

    // The choice list of a value column (2, 3 or 4), narrowed by the filter.
    std::vector<CameraChoiceItem> FillChoices(int column);
    // Fills row (display position) from camera number n (0: nothing).
    void ApplyChosenCamera(int row, int cameraNumber);

    // CSV lines of the grid in table order (comment line first).
    std::vector<std::string> ExportLines() const;
    // Checks the lines and stores the table for the chosen controller.
    ImportResult ImportLines(const std::vector<std::string>& lines);

    // Enables the filter fields for the selected filter mode.
    void EnableFilterFields(bool enabled);

    void ApplyPageState(PageState state, const PageStateFacts& facts) override;

    // Where an Apply's rows are told, before they are sent and once settled
    // (the main window's journal of the open site file); unset: nowhere.
    using RowsSending = std::function<void(const DeviceRecord&, const std::vector<TableRowChange>&)>;
    using RowsSettled = std::function<void(const std::vector<TableRowSettled>&)>;
    void SetJournal(RowsSending sending, RowsSettled settled)
    {
        m_rowsSending = std::move(sending);
        m_rowsSettled = std::move(settled);
    }

protected:
    void InitGridColumns() override;
    void LayoutControls() override;
    platform::LResult HandlePageMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                        bool& handled) override;

private:
    friend class CameraTablePageWindow;

    // Creates the controls (CameraTablePageLayout.cpp).
    void BuildControls();
    void ConnectControls();
    void CheckLastOctet();
    void ForwardToWait(bool failure);
    // At least one checked row with a MAC address (recounted).
    bool CanClear();
    bool IsRowLocked(int row) const;

    EditableGrid* m_table = nullptr;

    QLabel* m_controllerLabel = nullptr;
    QComboBox* m_controller = nullptr;
    QLabel* m_macLabel = nullptr;
    QLineEdit* m_mac = nullptr;
    QGroupBox* m_filter = nullptr;
    QRadioButton* m_unused = nullptr;
    QRadioButton* m_byName = nullptr;
    QLineEdit* m_nameFilter = nullptr;
    QRadioButton* m_byIp = nullptr;
    IpAddressEdit* m_ipStart = nullptr;
    // The range start the filter uses: the control's address as it last
    // stood complete. A control left incomplete shows it again.
    std::string m_filterStart;
    QLabel* m_dash = nullptr;
    QLineEdit* m_ipEnd = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_autoAssign = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_apply = nullptr;

    // The answers of the table setting wait running or last run.
    int m_settingAcknowledgements = 0;
    bool m_settingRefused = false;

    RowsSending m_rowsSending;
    RowsSettled m_rowsSettled;

    std::unique_ptr<CameraTablePageWindow> m_window;
    std::unique_ptr<CameraTableOperations> m_operations;
};

}  // namespace korvo
