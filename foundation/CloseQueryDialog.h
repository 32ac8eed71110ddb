#pragma once
#include <QDialog>

// A dialog that asks before it closes, however it is closed (the close box,
// Esc, accept or reject): FormCloseQuery may refuse, and FormClose runs
// exactly once per showing. A descendant clears m_closed when it is shown
// again.
class TCloseQueryDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual void FormCloseQuery(bool &canClose) { Q_UNUSED(canClose) }
    virtual void FormClose() {}

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

    bool m_closed = false;

private:
    bool tryClose();
};
