// The Auto camera assign dialog (template 1400): camera name order or an IP
// address range, with a range proposed from the cameras' addresses. From
// and To are address controls; one left incomplete hands back no address,
// and the range is refused.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "model/DeviceRecord.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace korvo {

class IpAddressEdit;

class CameraAssignDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { NameOrder, AddressRange };

    // addresses: the cameras' addresses in ascending order (the range
    // proposal is made from them).
    CameraAssignDialog(const std::vector<std::string>& addresses, QWidget* parent);

    // Set by OK. The texts are dotted addresses, or empty where the control
    // was incomplete.
    Mode ChosenMode() const { return m_mode; }
    const std::string& StartText() const { return m_startText; }
    const std::string& EndText() const { return m_endText; }
    Address4 Start() const;
    Address4 End() const;

    void accept() override;

private:
    void OnModeChanged();

    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byRange = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    IpAddressEdit* m_from = nullptr;
    IpAddressEdit* m_to = nullptr;
    Mode m_mode = Mode::NameOrder;
    std::string m_startText;
    std::string m_endText;
};

}  // namespace korvo
