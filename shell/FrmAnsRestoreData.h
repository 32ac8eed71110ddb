#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// TFrmAnsRestoreData: the older restore window, on the backup window's
// restore routine. It shows how many sessions hold the database and leaves
// the delivery programs as they are.
class TFrmAnsRestoreData : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRestoreData(QWidget *parent = nullptr);

    QLineEdit *EdtFile;
    QPushButton *SpeedButton1;
    QLabel *lbUsers;
    QLabel *lbMsg;
    QPushButton *BitBtnOk;
    QPushButton *BitBtnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SpeedButton1Click();
    void BitBtnOkClick();
};
