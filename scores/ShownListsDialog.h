#pragma once
#include <QDialog>

// TShownListsDialog: a scores window whose lists open when it is shown
// (FormShow) and close with it (FormClose), however it is closed. FormShow
// and FormClose guard against running twice; a descendant's destructor calls
// its FormClose too, for a window destroyed without being closed.
class TShownListsDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual void FormShow() = 0;
    virtual void FormClose() = 0;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
};
