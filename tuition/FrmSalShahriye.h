#pragma once
#include "CloseQueryDialog.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TSalGrid;
class TSalInvoice;

// One student's billed items of the year (the current student of the shared
// student query): count, amount and description edited in place, one item
// billed or deleted, the statement printed; "قبلي" / "بعدي" move to the
// previous / next student, saving a pending edit first.
class TFrmSalShahriye : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmSalShahriye(QWidget *parent = nullptr);

    void FormShow();
    void FormClose() override;
    void Reopen();
    void MoveStudent(int step);
    void BtnEntesabClick();
    void BtnDeleteClick();

    QLabel *lbName = nullptr, *lbFamily = nullptr, *lbFatherName = nullptr, *lbCode = nullptr, *lbClassName = nullptr;
    QPushButton *BtnPrior = nullptr, *BtnNext = nullptr, *BtnPrint = nullptr, *BtnDefine = nullptr;
    QPushButton *BtnEntesab = nullptr, *BtnDelete = nullptr;
    QTableView *DBGrid1 = nullptr;
    TSalGrid *Grid = nullptr;
    QMenu *PopupPrint = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showHeader();
    void print(bool design);
    bool m_shown = false;
};
