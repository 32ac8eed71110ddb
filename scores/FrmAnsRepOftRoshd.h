#pragma once
#include "FrmListStd.h"

class QComboBox;
class QPushButton;
class TDataSet;
class TReport;

// TFrmAnsRepOftRoshd: the decline and growth card of each marked student:
// per lesson the score of a previous and a current exam beside the class's
// and the grade's means and the student's averages of both; printed from
// "OftRosht". The card lines come from Ans_OftRoshd, reopened for each
// student as the report moves through them.
class TFrmAnsRepOftRoshd : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepOftRoshd(QWidget *parent = nullptr);

    QComboBox *cbAzmoon1 = nullptr;   // "آزمون اول :" (previous), Azmoon_Id in the item data
    QComboBox *cbAzmoon2 = nullptr;   // "آزمون دوم :" (current)
    QPushButton *BtnReport = nullptr;
    QPushButton *BtnEdit = nullptr;
    TDataSet *qrAzmoon = nullptr;     // the login school's exams in Row order
    TDataSet *qrOftRoshd = nullptr;
    TReport *frxReport = nullptr;

    void FormShow() override;
    void FormClose() override;
    // Restricts the student query to the marked students and loads the
    // card; false (the user told) when no student is marked or a query failed.
    bool PrepareGrowthReport();
    void BtnReportClick();
    void BtnEditClick();

private:
    void reloadLines();
    void beforeRecord(const QString &dataset);
    QString examName(const QComboBox *box) const;
    QStringList m_designedSql;
};
