#pragma once
#include "SalReportList.h"

class QPushButton;

// The year's cheques of the active students by status, due date, issue date
// and amount. Each bound stands alone; a date bound takes in its whole day.
class TFrmSalRepCheck : public TSalReportList
{
    Q_OBJECT
public:
    explicit TFrmSalRepCheck(QWidget *parent = nullptr);

    // The status a choice lists ("" for every cheque) and the title printed for it.
    static QString StatusOfChoice(int choice);
    static QString StatusTitle(int choice);
    // Loads the template and fills the page's header and ranges.
    void PrepareReport(TReport *report);
    void PrintList();

    TKvpEditBox *edCode, *edName, *edFamily, *edClass, *edAmountAz, *edAmountTa;
    QComboBox *cbStatus;
    QCheckBox *cbDueAz, *cbDueTa, *cbRecAz, *cbRecTa, *cbAmountAz, *cbAmountTa;
    TDateEdit *edDueAz, *edDueTa, *edRecAz, *edRecTa;
    QPushButton *BtnPrint;

protected:
    QStringList conditions() const override;
    void bindParams() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
