#pragma once
#include <QDialog>

class TKvpEditBox;
class QPushButton;

// TFrmSdiChangePassAdmin: the built-in administrator's new password. It
// rewrites "Pass.txt" with the default name and the new password (longer than
// three characters, typed twice alike) once the old one is typed right. The
// old password is not shown to anyone (the program's own first password, no
// secret, is filled in).
class TFrmSdiChangePassAdmin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSdiChangePassAdmin(QWidget *parent = nullptr);

    TKvpEditBox *Edit1;   // the old password
    TKvpEditBox *Edit2;   // the new one
    TKvpEditBox *Edit3;   // the new one again
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void BitBtn1Click();

    // Refusing a password with letters that code page 1256 lacks.
    static QString LettersRefusedText();
    static QString OldPasswordWrongText();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The password in force: the file's, or the program's own without one.
    static QString currentPassword();
};
