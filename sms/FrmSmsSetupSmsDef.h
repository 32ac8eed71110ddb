#pragma once
#include "FrmListMain.h"

#include <QVariantList>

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
    void FormCloseQuery(bool &canClose) override;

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
    QVariantList rowValues() const;

    TDataBinder *m_binder = nullptr;
    QVariantList m_made;   // the new row as this window made it, while untouched
};
