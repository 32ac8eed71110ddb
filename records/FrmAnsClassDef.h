#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TDBRadioGroup;
class TKvpDBEdit;
class TTimeEdit;

// One class of the current grade: its name, the hours of the day in which
// the answering service serves its members, and its way of evaluating.
class TFrmAnsClassDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsClassDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    TKvpDBEdit *edClassName = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;   // from
    TTimeEdit *TimeEdit2 = nullptr;   // to
    TDBRadioGroup *rgScoreType = nullptr;

private:
    void setHours(const QTime &from, const QTime &to);

    TDataBinder *m_binder = nullptr;
};
