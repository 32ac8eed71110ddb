#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// One branch; saved under the login's school.
class TFrmAnsShakheDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsShakheDef(QWidget *parent = nullptr);

    bool BtnSaveClick() override;

    TKvpDBEdit *edShakheName = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
