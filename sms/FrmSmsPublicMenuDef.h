#pragma once
#include "FrmListMain.h"

class QCheckBox;
class QLabel;
class TDataBinder;
class TKvpDBEdit;
class TKvpDBMemo;

// One public reply code: the code a sender texts, its name, the reply and
// whether only numbers registered for a member get it.
class TFrmSmsPublicMenuDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmSmsPublicMenuDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    TKvpDBEdit *edCode = nullptr;
    TKvpDBEdit *edName = nullptr;
    TKvpDBMemo *mmMsg = nullptr;
    QLabel *lbLength = nullptr;
    QCheckBox *cbxFlag = nullptr;

private:
    TDataBinder *m_binder = nullptr;
    QString m_savedCode;
};
