#pragma once
#include "SalReportList.h"

class QPushButton;
class QTabWidget;

// One tab of the receipt report: the year's cash receipts, instalments or
// cheques of the active students, by family name, with contains-filters on
// the student and the receipt and an optional date range (received for cash,
// due for instalments and cheques) that takes in the whole of its last day.
class TSalReciveTab : public TSalReportList
{
    Q_OBJECT
public:
    enum Kind { Cash, Instalment, Cheque };
    TSalReciveTab(Kind kind, QWidget *parent);

    Kind kind() const { return m_kind; }
    // Loads the template and fills the page's header and ranges.
    void PrepareReport(TReport *report);
    void PrintList();

    TKvpEditBox *edCode, *edName, *edFamily, *edClass, *edAmount, *edDocNo;
    QCheckBox *cbRange;
    TDateEdit *edDateAz, *edDateTa;
    QPushButton *BtnPrint;

protected:
    QStringList conditions() const override;
    void bindParams() override;

private:
    Kind m_kind;
};

// The year's receipts across all students, in three tabs.
class TFrmSalRepRecive : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSalRepRecive(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    TSalReciveTab *TabCash, *TabInstalment, *TabCheque;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
