#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// One staff person behind a user: code, family name and given name.
class TFrmAnsUserDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsUserDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    TKvpDBEdit *edPrsCode = nullptr;
    TKvpDBEdit *edEmpFamily = nullptr;
    TKvpDBEdit *edEmpName = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
