/*
 * Declares the form that edits the name of one report type through a single bound box.
 */
#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// One kind of daily report.
class TFrmAnsReportStdTypeDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsReportStdTypeDef(QWidget *parent = nullptr);

    TKvpDBEdit *DBEdit1 = nullptr;

    void FormShow() override;
    void BtnNewClick() override;

private:
    TDataBinder *m_binder = nullptr;
};
