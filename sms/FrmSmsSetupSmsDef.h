#pragma once
#include "FrmListMain.h"

class QCheckBox;
class QGroupBox;
class TDBRadioGroup;
class TDataBinder;
class TKvpDBEdit;

// The SMS settings: message prices, the reception mode and the proxy the SMS
// server goes through. One row; the window makes it when the table is empty.
class TFrmSmsSetupSmsDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmSmsSetupSmsDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void FormClose() override;

    TKvpDBEdit *edFarsi = nullptr;
    TKvpDBEdit *edEnglish = nullptr;
    TDBRadioGroup *rgStatusRecive = nullptr;
    QGroupBox *gbProxy = nullptr;
    QCheckBox *cbProxyUse = nullptr;
    TKvpDBEdit *edProxyIP = nullptr;
    TKvpDBEdit *edProxyPort = nullptr;
    TKvpDBEdit *edProxyUserName = nullptr;
    TKvpDBEdit *edProxyPassword = nullptr;

private:
    void proxyUseChanged();

    TDataBinder *m_binder = nullptr;
};
