#pragma once
#include "FrmListMain.h"
#include "PromptFolder.h"

class QLabel;
class QPushButton;
class TDataBinder;
class TKvpDBEdit;

// One exam: code, name and place in the order of holding, with the path of
// its voice prompt (following the code as it is typed) and the recorder.
class TFrmAnsAzmoonDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsAzmoonDef(QWidget *parent = nullptr);

    TKvpDBEdit *edAzmoonCode = nullptr;
    TKvpDBEdit *edAzmoonName = nullptr;
    TKvpDBEdit *edRow = nullptr;
    QLabel *lbFileName = nullptr;
    QPushButton *btnSound = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void btnSoundClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPath(const QString &code);

    TDataBinder *m_binder = nullptr;
    TPromptFolder m_prompts;
};
