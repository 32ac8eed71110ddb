/*
 * Declares the edit form for one half-year name, with the public edTerm box and a private data
 * binder.
 */
#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// One half-year name.
class TFrmAnsTermDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsTermDef(QWidget *parent = nullptr);

    void FormShow() override;
    void BtnNewClick() override;

    TKvpDBEdit *edTerm = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
