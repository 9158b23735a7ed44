// A wait window the operator cannot close: a title bar without a close
// button, and Enter, the OK action, Escape and close requests leave it open.
// It ends itself (done) when its work is over; a close request goes
// through once MayClose() says so.
#pragma once

#include <QDialog>

class QCloseEvent;
class QWidget;

namespace korvo {

class HeldOpenDialog : public QDialog {
    Q_OBJECT

public:
    explicit HeldOpenDialog(QWidget* owner);

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // True once a close request may close the window (never, unless a
    // subclass says so).
    virtual bool MayClose() const;
};

}  // namespace korvo
