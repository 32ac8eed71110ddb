#pragma once
#include "SalReportList.h"

class QLabel;
class QPushButton;

// The debtors of the school year: every active student billed in the year
// with his tuition, cash, open instalments, cheques and total debt, built
// once per opening into this station's own work table, filtered live, with
// the totals of the rows shown and a debt reminder by SMS to the ticked ones.
class TFrmSalBedehi : public TSalReportList
{
    Q_OBJECT
public:
    explicit TFrmSalBedehi(QWidget *parent = nullptr);

    // Builds the station's list of the year's debtors (the connection's TEMP
    // table Sal_Bedehi); the number of students, -1 on error.
    static int BuildDebtorList(int yearId);
    bool Refresh() override;
    void PrintList();
    void BtnSmsClick();

    TKvpEditBox *edCode, *edName, *edFamily, *edClass, *edAmountAz, *edAmountTa;
    QCheckBox *cbDebtors, *cbSettled, *cbSelectAll;
    QPushButton *BtnPrint, *BtnSms;
    QLabel *lbSumSal, *lbPayNaghd, *lbAghsat, *lbNashode, *lbShode, *lbBedehi;
    TDataSet *qrTotal;

protected:
    QStringList conditions() const override;
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_totalSql;
    bool m_built = false;
};

// The same amounts as the lists show them, exact: thousands separated, the
// fraction kept when there is one ("12,345,678,901.5").
QString SalExactAmountText(const QVariant &value);
