#pragma once
#include "FrmListStd.h"

class QLabel;
class QTabWidget;
class TSalPaymentTab;

// The receipt window: what the student chosen in the pick list paid towards
// the year's tuition, on three pages (cash, instalments, cheques), with his
// total tuition, received and remainder read in one query.
class TFrmSalRecive : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmSalRecive(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    // Reads the current student's totals again.
    void RefreshPaymentTotals();

    QTabWidget *PageControl1 = nullptr;
    TSalPaymentTab *TabLiquid = nullptr, *TabAghsat = nullptr, *TabCheck = nullptr;
    QLabel *lbPayRollAmount = nullptr, *lbRecAmount = nullptr, *lbRemainAmount = nullptr;
    TDataSet *qrSumPayRollStd = nullptr;

private:
    int currentStudent() const;
    void followStudent();
    TSalPaymentTab *visibleTab() const;
};
