#pragma once
#include "SalReportList.h"

class QPushButton;

// The creditors of the school year: what each billed active student paid
// (cash and every cheque that did not bounce) against his tuition, the
// largest credit first, built once per opening into this station's own work
// table.
class TFrmSalBestankari : public TSalReportList
{
    Q_OBJECT
public:
    explicit TFrmSalBestankari(QWidget *parent = nullptr);

    // Builds the station's list (the connection's TEMP table Sal_Bestan);
    // the number of students, -1 on error.
    static int BuildCreditorList(int yearId);
    bool Refresh() override;
    void PrintList();

    TKvpEditBox *edCode, *edName, *edFamily, *edClass, *edAmountAz, *edAmountTa;
    QPushButton *BtnPrint;

protected:
    QStringList conditions() const override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_built = false;
};
