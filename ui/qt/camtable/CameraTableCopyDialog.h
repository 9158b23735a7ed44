// The Table information copy dialog (template 1500): the source controller
// chosen from a list above, the destination shown below, an arrow between.
#pragma once

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace korvo {

class CameraTableCopyDialog : public QDialog {
    Q_OBJECT

public:
    // sources: controller index and display text, in the order offered.
    CameraTableCopyDialog(const std::vector<std::pair<int, std::string>>& sources, const std::string& destination,
                           QWidget* parent);

    // Set by OK: the chosen source's text (empty when there was none) and
    // controller index (-1 then).
    const std::string& SourceText() const { return m_sourceText; }
    int SourceIndex() const { return m_sourceIndex; }

    void accept() override;

    // The arrow drawn between source and destination (47 x 48, transparent
    // background).
    static QPixmap ArrowPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_heading = nullptr;
    QComboBox* m_source = nullptr;
    QLineEdit* m_destination = nullptr;
    std::string m_sourceText;
    int m_sourceIndex = -1;
};

}  // namespace korvo
