#pragma once
#include "FrmListStd.h"

class TAnsLevelCombo;
class TChartPanel;
class TDataSet;

// TFrmAnsRepNemudarPishraft: one student's progress in one lesson, a bar per
// exam (in the exams' Row order) with the score on 20. The student is the
// pick list's current row, the lesson the shared lesson list's (which follows
// the student's grade).
class TFrmAnsRepNemudarPishraft : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepNemudarPishraft(QWidget *parent = nullptr);

    TAnsLevelCombo *cbLesson = nullptr;   // "ليست دروس"
    TChartPanel *Chart1 = nullptr;
    TDataSet *qrReport = nullptr;

    void FormShow() override;
    void FormClose() override;
    // Reopens qrReport for the year, the current student and lesson, and redraws.
    void RefreshProgressChart();

private:
    void studentMoved();
    bool m_following = false;
};
