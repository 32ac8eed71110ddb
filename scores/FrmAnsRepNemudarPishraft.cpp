/*
 * Draws a bar chart of one student's counting scores on 20 in one lesson for the login year,
 * taking the student from the current row of the inherited student list and the lesson from the
 * current row of the shared lesson list. A move or reopen of the student list runs studentMoved,
 * which reopens the lesson list for the new student and then redraws. A move or reopen of the
 * lesson list calls RefreshProgressChart directly. While studentMoved reopens the lessons,
 * m_following makes the lesson list's own signals return early, so the chart is drawn once, at its
 * end. Both handlers do nothing while m_shown is false.
 */
#include "FrmAnsRepNemudarPishraft.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "LoginContext.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString; the Persian captions and the field names all pass through
// it.
QString NP(const char *text) { return QString::fromUtf8(text); }

// Every counting score of the student in the lesson and year (a real 0
// included; the absent mark and rows without a ceiling left out), on 20.
const QStringList ProgressSql{
    NP("SELECT a.AzmoonName, sc.Score_Id, sc.Student_Ref, sc.Azmoon_Ref, sc.xYear_Ref, sc.LessonCodeAmoozesh_Ref,"),
    NP("       f_ScoreOn20(sc.Num, sc.AzNum) AS Num, sc.AzNum, a.Row"),
    NP("  FROM Ans_Score sc"),
    NP("  JOIN Ans_Azmoon a ON a.Azmoon_Id = sc.Azmoon_Ref"),
    NP(" WHERE sc.xYear_Ref = :Ar_xYear_Ref AND sc.Student_Ref = :Ar_Student_Ref"),
    NP("   AND sc.LessonCodeAmoozesh_Ref = :Ar_LessonCodeAmoozesh_Ref"),
    NP("   AND f_ScoreCounts(sc.Num, sc.AzNum)"),
    NP(" ORDER BY a.Row, sc.DateNum, sc.Score_Id")};
}

TFrmAnsRepNemudarPishraft::TFrmAnsRepNemudarPishraft(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(NP("FrmAnsRepNemudarPishraft"));
    setWindowTitle(NP("نمودار پيشرفت تحصيلي"));
    resize(1100, 640);
    TDMAnsMain *dm = DMAnsMain;
    qrReport = new TDataSet(this);
    qrReport->setObjectName(NP("qrReport"));
    // The statement is set once here; its three parameters are bound again on every refresh.
    qrReport->setSql(ProgressSql);

    auto *client = new QVBoxLayout(ClientPanel);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(NP("ليست دروس"), ClientPanel));
    cbLesson = new TAnsLevelCombo(dm->qrLessonList, NP("LessonCodeAmoozesh_Ref"), NP("LessonName"), ClientPanel);
    cbLesson->setObjectName(NP("cbLesson"));
    top->addWidget(cbLesson, 1);
    client->addLayout(top);
    Chart1 = new TChartPanel(ClientPanel);
    Chart1->setObjectName(NP("Chart1"));
    Chart1->setTitle(NP("نمودار پيشرفت تحصيلي"));
    Chart1->setMarkStyle(TChartPanel::Value);
    client->addWidget(Chart1, 1);

    // Lesson moves and reopens redraw directly; student moves go through studentMoved first,
    // because the lesson list has to follow the student.
    connect(dm->qrLessonList, &TDataSet::afterScroll, this, &TFrmAnsRepNemudarPishraft::RefreshProgressChart);
    connect(dm->qrLessonList, &TDataSet::afterOpen, this, &TFrmAnsRepNemudarPishraft::RefreshProgressChart);
    connect(listQuery(), &TDataSet::afterScroll, this, &TFrmAnsRepNemudarPishraft::studentMoved);
    connect(listQuery(), &TDataSet::afterOpen, this, &TFrmAnsRepNemudarPishraft::studentMoved);
}

void TFrmAnsRepNemudarPishraft::FormShow()
{
    TFrmListStd::FormShow();
    // Runs once after the base show, so the chart matches the row that is current when the form
    // appears, even if no scroll signal follows.
    studentMoved();
}

void TFrmAnsRepNemudarPishraft::FormClose()
{
    // The shared lesson list is closed as well, but only if the form was shown.
    if (m_shown) {
        qrReport->close();
        DMAnsMain->qrLessonList->close();
        Chart1->clear();
    }
    TFrmListStd::FormClose();
}

// The shared lesson list follows the student's grade: reopened on every move.
void TFrmAnsRepNemudarPishraft::studentMoved()
{
    if (!m_shown || m_following)
        return;
    // Set before the lesson list is closed, so the afterOpen and afterScroll raised by open() and
    // locate() return early in RefreshProgressChart.
    m_following = true;
    TDataSet *lessons = DMAnsMain->qrLessonList;
    // The lesson is read before close(); it is an invalid QVariant when the list had no current
    // row.
    const QVariant lesson = lessons->isActive() && lessons->currentRow() >= 0
                                ? lessons->value(NP("LessonCodeAmoozesh_Ref"))
                                : QVariant();
    lessons->close();
    // Without a current student the lesson list stays closed, and the refresh below then clears
    // the chart.
    if (listQuery()->isActive() && listQuery()->currentRow() >= 0) {
        lessons->open();
        // Moving to another student of the grade keeps the lesson in view.
        if (lesson.isValid())
            lessons->locate(NP("LessonCodeAmoozesh_Ref"), lesson);
    }
    m_following = false;
    // The single redraw, made after the guard is cleared.
    RefreshProgressChart();
}

void TFrmAnsRepNemudarPishraft::RefreshProgressChart()
{
    if (!m_shown || m_following)
        return;
    TDataSet *students = listQuery();
    TDataSet *lessons = DMAnsMain->qrLessonList;
    qrReport->close();
    // Any missing student, missing lesson or null Student_Id clears the chart; qrReport is already
    // closed at this point.
    if (!students->isActive() || students->currentRow() < 0 || !lessons->isActive() || lessons->currentRow() < 0
        || students->value(NP("Student_Id")).isNull()) {
        Chart1->clear();
        return;
    }
    qrReport->setParam(NP("Ar_xYear_Ref"), LoginContext().YearId);
    qrReport->setParam(NP("Ar_Student_Ref"), students->value(NP("Student_Id")));
    qrReport->setParam(NP("Ar_LessonCodeAmoozesh_Ref"), lessons->value(NP("LessonCodeAmoozesh_Ref")).toString());
    qrReport->open();
    QStringList labels;
    QList<qreal> values;
    // Counts each trimmed exam name. For names A, B, A the labels become A, B and "A (2)"; the
    // first occurrence keeps its bare name.
    QHash<QString, int> seen;
    for (int r = 0; r < qrReport->rowCount(); ++r) {
        QString label = qrReport->value(r, NP("AzmoonName")).toString().trimmed();
        // Two scores of one exam get a bar each; the axis needs them apart.
        if (const int n = ++seen[label]; n > 1)
            label += NP(" (%1)").arg(n);
        labels << label;
        values << qrReport->value(r, NP("Num")).toDouble();
    }
    Chart1->setData(labels, values);
}
