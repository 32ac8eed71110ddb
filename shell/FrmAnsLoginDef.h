#pragma once
#include "FrmListMain.h"

class QCheckBox;
class QPushButton;
class TDataBinder;
class TDateEdit;
class TKvpDBEdit;
class TTimeEdit;

// The login of the login list's current person (qrUser): login name,
// password, administrator, the school-year choice, the daily hours and the
// last day of validity. A person without a login gets one on the first save.
// Names and passwords are kept trimmed; a blank name is refused.
class TFrmAnsLoginDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsLoginDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override {}
    void FormClose() override;

    TKvpDBEdit *edUserLogName = nullptr;
    TKvpDBEdit *edUserPass = nullptr;
    QCheckBox *cbAdmin = nullptr;
    QCheckBox *cbYearForm = nullptr;
    TTimeEdit *TimeAz = nullptr;
    TTimeEdit *TimeTa = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    QPushButton *btnDate = nullptr;

private:
    void DateEdit1Change();
    void editRow();

    TDataBinder *m_binder = nullptr;
    bool m_yearFormTouched = false;
    bool m_adminTouched = false;
};
