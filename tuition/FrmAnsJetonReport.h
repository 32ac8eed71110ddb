#pragma once
#include "CloseQueryDialog.h"

#include <QStringList>

class QCheckBox;
class QPushButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TKvpEditBox;

// Every meal token of every active student, searched by family name, name,
// class and grade; the ticked tokens are deleted together (their receipts
// stay for the receipt printer).
class TFrmAnsJetonReport : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsJetonReport(QWidget *parent = nullptr);

    void RefreshList();
    void BtnDeleteClick();   // حذف رکورد ها
    void FormClose() override;

    TKvpEditBox *SrchFamily = nullptr, *SrchName = nullptr, *SrchClass = nullptr, *SrchPaye = nullptr;
    QCheckBox *cbAll = nullptr;
    QPushButton *BtnDelete = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDataSet *qrJeton = nullptr;
    TDataSetModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_designed;
    TDataSetModel *m_model = nullptr;
    bool m_shown = false;
    QString m_sortField;
    bool m_sortDescending = false;
};
