#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// One grade; saved under the current major.
class TFrmAnsPayeDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsPayeDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;

    TKvpDBEdit *edPayeName = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
