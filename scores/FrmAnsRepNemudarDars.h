#pragma once
#include "GradeExamForm.h"
#include <QStringList>

class QListWidget;
class QPushButton;
class TChartPanel;
class TDataSet;
class TReport;

// TFrmAnsRepNemudarDars: the average on 20 (or as typed) of every chosen
// lesson of a grade or a class, for one exam or a date range of the school
// year; drawn on screen and printed from "MoadelDars" with its chart. The
// averages are one statement (qrReport) rebuilt on every change of the
// choices.
class TFrmAnsRepNemudarDars : public TGradeExamForm
{
    Q_OBJECT
public:
    explicit TFrmAnsRepNemudarDars(QWidget *parent = nullptr);
    ~TFrmAnsRepNemudarDars() override;

    QListWidget *clbLesson = nullptr;   // code of each lesson in Qt::UserRole
    QPushButton *btnCheckAll = nullptr;
    QPushButton *btnUncheckAll = nullptr;
    TChartPanel *Chart1 = nullptr;
    TDataSet *qrLessonList = nullptr;   // the lessons of the grade for the check list

    void FormShow() override;
    void FormClose() override;
    // Fills the check list with the lessons of the chosen grade (of the
    // class's grade in class mode), all checked.
    void FillLessonList();
    bool RunLessonAverageChart();
    // Loads "MoadelDars" and fills its memos.
    void PrepareReport() override;
    void BtnFrontClick() override;

protected:
    void rebuild() override { RunLessonAverageChart(); }

private:
    void lessonsChanged();
    void fillChart();
};
