#pragma once
#include "GradeExamForm.h"
#include <QStringList>

class QPushButton;
class QTabWidget;
class QTableView;
class TChartPanel;
class TDataSet;
class TDataSetModel;
class TReport;

// TFrmAnsRepRotbebandi: the students of a grade or a class with their
// weighted average and dense rank, for one exam or a date range; printed
// from "Rotbe". The list is one statement (qrReport) rebuilt on every change
// of the choices.
class TFrmAnsRepRotbebandi : public TGradeExamForm
{
    Q_OBJECT
public:
    explicit TFrmAnsRepRotbebandi(QWidget *parent = nullptr);
    ~TFrmAnsRepRotbebandi() override;

    QTabWidget *PageControl1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    TChartPanel *Chart1 = nullptr;   // page "نمودار": one bar per student, its average

    void FormShow() override;
    void FormClose() override;
    void BuildRankingQuery();
    // Loads "Rotbe" and fills its memos (also used by the print and design buttons).
    void PrepareReport() override;
    void BtnFrontClick() override;

protected:
    void rebuild() override { BuildRankingQuery(); }

private:
    void fillChart();
    TDataSetModel *m_model = nullptr;
};
