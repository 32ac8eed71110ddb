#pragma once
#include "FrmListStd.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TReport;

// The tuition account of the student chosen in the pick list for the
// school year: his tuition, cash, open instalments and cheques as sums and
// as lists, and the printed statement, in summary or in detail, of the
// ticked students (nobody ticked: every active student of the school).
class TFrmSalRepShahriye : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmSalRepShahriye(QWidget *parent = nullptr);

    // The five queries of the chosen students (the screen shows one): cash,
    // instalments, cheques, the four sums and the billed items.
    TDataSet *qrLiquid, *qrAghsat, *qrCheck, *qrBedehi_Total, *qrStdPayRoll;
    QLabel *lbSumSal, *lbNaghd, *lbAghsat, *lbSumCheck;
    QTableView *GridLiquid, *GridAghsat, *GridCheck;
    QPushButton *BtnPrint, *BtnPrintDetail;
    QMenu *PopupPrint, *PopupPrintDetail;

    // Reopens the five queries for the student of the pick grid's current row.
    void FollowStudent();
    // Prepares the statement ("SalStdStatusMali" or "SalStdStatusMali_Detail")
    // of the ticked students and clears the ticks; the report is the caller's.
    TReport *PrepareStatement(const QString &templateName);
    void PrintStatement(const QString &templateName, bool design);

    void FormShow() override;
    void FormClose() override;

private:
    void openFor(const QList<int> &ids);
    QList<TDataSet *> details() const;
};
