#pragma once
#include <QDialog>

class QTableView;
class TDataSet;

// TFrmAnsIncomeCallDetail: the steps of one call (its id in the window's
// tag), read only, in the order the server returns them. It frees itself when
// closed.
class TFrmAnsIncomeCallDetail : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIncomeCallDetail(QWidget *parent = nullptr);

    TDataSet *qrDetail = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
