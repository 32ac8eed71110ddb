#pragma once
#include "FrmListMain.h"

class QLineEdit;
class TDBRadioGroup;
class TDataBinder;
class TKvpDBEdit;

// One item of the private reply menu. Its number comes from the database
// when it is first saved; that number is what members text.
class TFrmSmsMenuPrvDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmSmsMenuPrvDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    QLineEdit *edMenuCode = nullptr;
    TKvpDBEdit *edMenuName = nullptr;
    TDBRadioGroup *rgType = nullptr;
    TKvpDBEdit *edMenuFirst = nullptr;
    TKvpDBEdit *edMenuEnd = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
