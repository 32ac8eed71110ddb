/*
 * Declares the editor window for one qrReshteList row: a bound name box and a save step that fills
 * in the row's parent key.
 */
#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// One major; saved under the current branch.
class TFrmAnsReshteDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsReshteDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;

    TKvpDBEdit *edReshteName = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
