#pragma once
#include "FrmListMain.h"

class QCheckBox;
class TDataBinder;
class TKvpDBEdit;

// One user group: its name (unique over users and groups) and the
// administrator flag.
class TFrmAnsAcsGroupUserDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsAcsGroupUserDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    TKvpDBEdit *edUserLogName = nullptr;
    QCheckBox *cbAdmin = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
