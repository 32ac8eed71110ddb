#pragma once
#include <QDialog>

class QPushButton;
class TKvpEditBox;

// The logged-in user changes the password of his own login row (qrUserPass
// for the login context's user). Passwords are compared and stored trimmed.
// The built-in administrator keeps his password in the administrator file:
// the command opens TFrmSdiChangePassAdmin for him instead (see
// registerShellWindows), so this window never writes his row.
class TFrmAnsAcsChangePass : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsAcsChangePass(QWidget *parent = nullptr);

    TKvpEditBox *EdtOld = nullptr;
    TKvpEditBox *EdtNew1 = nullptr;
    TKvpEditBox *EdtNew2 = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BtnClose = nullptr;

    // Leaving the boxes; false when the check sent the cursor back.
    bool EdtOldExit();
    bool EdtNew2Exit();
    void BitBtnOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_checking = false;
};
