#pragma once
#include "FrmListMain.h"

class QLabel;
class TDataBinder;
class TKvpDBEdit;
class TKvpDBMemo;

// One default text: its title in the senders' lookups and the text.
class TFrmSmsDefaultSmsDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmSmsDefaultSmsDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    TKvpDBEdit *edSmsName = nullptr;
    TKvpDBMemo *mmSmsText = nullptr;
    QLabel *lbLength = nullptr;

private:
    TDataBinder *m_binder = nullptr;
};
