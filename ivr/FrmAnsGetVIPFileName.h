#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// TFrmAnsGetVIPFileName: asks the name of a new private message (Latin
// letters, digits, "_" and "-") and opens the recorder on pVip + name + ".wav".
class TFrmAnsGetVIPFileName : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsGetVIPFileName(QWidget *parent = nullptr);

    QLineEdit *edName = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

    static bool IsValidVoiceName(const QString &name);
    void BtnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
};
