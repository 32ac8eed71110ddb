#pragma once
#include "FrmListStd.h"

class QCheckBox;
class QPushButton;
class TDataSet;
class TDateEdit;
class TReport;

// The telephone usage report of the marked students ("CallStdReport"): how
// often and how long the family called, on which weekdays and in which
// months of the school year (Mehr to Shahrivar), how the student's class
// called, and how many of the student's scores and discipline events the IVR
// server read out against how many were recorded.
class TFrmAnsRepTelGooyaAmalkard : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepTelGooyaAmalkard(QWidget *parent = nullptr);

    void FormShow() override;
    // The five figure queries for one student.
    bool OpenFigures(int studentId, const QVariant &classRef);
    // Loads the report over the given students; false when there is none.
    bool PrepareReport(const QList<int> &ids, TReport &report);
    void Print(bool design);

    int SchoolYear = 0;   // the current school year's xYear
    QCheckBox *cbDate = nullptr;
    TDateEdit *EdtDateAz = nullptr;
    TDateEdit *EdtDateTa = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnDesign = nullptr;
    TDataSet *qrCallCount = nullptr;
    TDataSet *qrChartDay = nullptr;
    TDataSet *qrChartMonth = nullptr;
    TDataSet *qrChartMonthAllStd = nullptr;
    TDataSet *qrLessonEnz = nullptr;
};
