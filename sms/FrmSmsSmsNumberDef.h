#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// The dedicated line with its account at the operator and the black-list line.
class TFrmSmsSmsNumberDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmSmsSmsNumberDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;

    TKvpDBEdit *edSMSNumber = nullptr;
    TKvpDBEdit *edSMSName = nullptr;
    TKvpDBEdit *edUserName = nullptr;
    TKvpDBEdit *edPassword = nullptr;
    TKvpDBEdit *edComment = nullptr;
    TKvpDBEdit *edBlackList = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
