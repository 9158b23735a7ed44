// The information box (template 135): confirms a change of the UI language.
// Its text is always the LanguageChanged text, in the UI language the program started with.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace korvo {

class MessageBoxDialog : public QDialog {
    Q_OBJECT

public:
    explicit MessageBoxDialog(QWidget* parent = nullptr);

    QLabel* MessageText() const { return m_text; }  // control 1008
    QPushButton* OkButton() const { return m_ok; }   // control 1

private:
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace korvo
