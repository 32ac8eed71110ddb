#pragma once
#include "FrmListMain.h"
#include "PromptFolder.h"

class QLabel;
class QPushButton;
class TDataBinder;
class TKvpDBEdit;

// One evaluation level: name, local code (given here: "ST" and the highest
// number + 1), organisation code, the range of scores it holds, its short
// name for report cards and its voice prompt.
class TFrmAnsScoreTypeDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsScoreTypeDef(QWidget *parent = nullptr);

    TKvpDBEdit *edScoreName = nullptr, *edScoreCode = nullptr, *edSazman = nullptr, *edAz = nullptr, *edTa = nullptr,
               *edMokhafaf = nullptr;
    QLabel *lbFileName = nullptr;
    QPushButton *btnSound = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void btnSoundClick();

private:
    void giveNewCode();
    void showPath();

    TDataBinder *m_binder = nullptr;
    TPromptFolder m_prompts;
};
