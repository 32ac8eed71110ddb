/*
 * Draws a bar chart of lesson averages for one grade or one class, over one exam or a date range,
 * and prints it from MoadelDars. The lesson list on the left is filled from the grade's lessons
 * with every item checked, and the checked items narrow the chart query. Any change of grade,
 * class, exam, dates, scaling or checks reruns the query and redraws the chart. While the list is
 * filled or checked in bulk, m_building is set so the many itemChanged signals run no query.
 * FillLessonList and RunLessonAverageChart also do nothing until the form is shown.
 */
#include "FrmAnsRepNemudarDars.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "GradeExamForm.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoreValue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString; every text in this file goes through it.
QString ND(const char *text) { return QString::fromUtf8(text); }

// One row per lesson. "1=1" of the select list becomes the average; the
// grade or class, the exam or dates and the checked lessons are added after
// WHERE. A row counts when f_ScoreCounts says so (a real 0 counts, the
// absent mark and rows without a ceiling do not), is no check-list item, its
// student is not discharged and its lesson weighs something.
const QStringList LessonAverageSql{
    ND("SELECT 1=1, Score.LessonCodeAmoozesh_Ref, Lesson.LessonName"),
    ND("  FROM Ans_Score Score"),
    ND("  JOIN Ans_Student Student ON Student.Student_Id = Score.Student_Ref"),
    ND("  JOIN Ans_LessonList Lesson ON Lesson.LessonCodeAmoozesh = Score.LessonCodeAmoozesh_Ref"),
    ND(" WHERE Score.xYear_Ref = :Ar_xYear_Ref"),
    ND("   AND f_ScoreCounts(Score.Num, Score.AzNum) AND Score.Num >= 0"),
    ND("   AND COALESCE(Score.CheckList_Ref, 0) = 0"),
    ND("   AND f_MemberActive(Student.OutPutDate)"),
    ND("   AND Lesson.Zarib <> 0"),
    ND(" GROUP BY Score.LessonCodeAmoozesh_Ref, Lesson.LessonName"),
    ND(" ORDER BY Lesson.LessonName")};

// Each lesson of the grade gives a list label made of its name and code. It also gives the code
// with all spaces removed, which becomes the item's data and later a bound value of the lesson
// filter.
const QStringList GradeLessonSql{
    ND("SELECT rtrim(ll.LessonName) || ' ' || rtrim(l.LessonCodeAmoozesh_Ref) AS Lessonname,"),
    ND("       replace(l.LessonCodeAmoozesh_Ref, ' ', '') AS LessonCodeAmoozesh_Ref1"),
    ND("  FROM Ans_Lesson l"),
    ND("  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"),
    ND(" WHERE l.Paye_Ref = :Ar_Paye_Ref"),
    ND(" ORDER BY ll.LessonName, l.LessonCodeAmoozesh_Ref")};
}

TFrmAnsRepNemudarDars::TFrmAnsRepNemudarDars(QWidget *parent)
    : TGradeExamForm(LessonAverageSql, ND("نمرات از بيست محاسبه شود"), true, true, parent)
{
    setObjectName(ND("FrmAnsRepNemudarDars"));
    setWindowTitle(ND("نمودار معدل دروس"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 680);
    qrLessonList = new TDataSet(this);
    qrLessonList->setObjectName(ND("qrLessonList"));
    qrLessonList->setSql(GradeLessonSql);

    auto *lessons = new QWidget(this);
    auto *lessonsLayout = new QVBoxLayout(lessons);
    lessonsLayout->setContentsMargins(0, 0, 0, 0);
    lessonsLayout->addWidget(new QLabel(ND("ليست دروس :"), lessons));
    clbLesson = new QListWidget(lessons);
    clbLesson->setObjectName(ND("clbLesson"));
    lessonsLayout->addWidget(clbLesson, 1);
    btnCheckAll = new QPushButton(ND("انتخاب همه"), lessons);
    btnUncheckAll = new QPushButton(ND("پاك كردن همه انتخاب ها"), lessons);
    lessonsLayout->addWidget(btnCheckAll);
    lessonsLayout->addWidget(btnUncheckAll);
    lessons->setFixedWidth(260);

    Chart1 = new TChartPanel(this);
    Chart1->setObjectName(ND("Chart1"));
    Chart1->setTitle(ND("نمودار معدل دروس"));
    Chart1->setMarkStyle(TChartPanel::Value);

    QHBoxLayout *buttons = newReportButtons();

    auto *body = new QHBoxLayout;
    body->addWidget(lessons);
    body->addWidget(Chart1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(choiceBox());
    main->addLayout(body, 1);
    main->addLayout(buttons);

    // The lesson choices depend only on the grade. Changing the grade, the class or the
    // grade/class mode therefore refills the list before the chart runs; the other controls only
    // rerun the chart.
    auto rerun = [this] { RunLessonAverageChart(); };
    auto refill = [this] {
        FillLessonList();
        RunLessonAverageChart();
    };
    connect(cbShakheList, &QComboBox::currentIndexChanged, this, rerun);
    connect(cbReshteList, &QComboBox::currentIndexChanged, this, rerun);
    connect(dblAzmoon, &QComboBox::currentIndexChanged, this, rerun);
    connect(cbPayeList, &QComboBox::currentIndexChanged, this, refill);
    connect(cbClassList, &QComboBox::currentIndexChanged, this, refill);
    connect(rbPaye, &QRadioButton::toggled, this, refill);
    connect(rbAzmoon, &QRadioButton::toggled, this, rerun);
    connect(cbTabdil, &QCheckBox::toggled, this, rerun);
    connect(edDateAz, &TDateEdit::dateTextChanged, this, rerun);
    connect(edDateTa, &TDateEdit::dateTextChanged, this, rerun);
    connect(clbLesson, &QListWidget::itemChanged, this, &TFrmAnsRepNemudarDars::lessonsChanged);
    // The bulk change runs with m_building set so the per-item signals run nothing, and then the
    // chart runs once.
    connect(btnCheckAll, &QPushButton::clicked, this, [this] {
        m_building = true;
        CheckAllItems(clbLesson);
        m_building = false;
        RunLessonAverageChart();
    });
    connect(btnUncheckAll, &QPushButton::clicked, this, [this] {
        m_building = true;
        UncheckAllItems(clbLesson);
        m_building = false;
        RunLessonAverageChart();
    });
}

TFrmAnsRepNemudarDars::~TFrmAnsRepNemudarDars()
{
    FormClose();
}

// Only a successful beginShow goes on. Clearing the flag first keeps the fill below from being
// skipped.
void TFrmAnsRepNemudarDars::FormShow()
{
    if (!beginShow())
        return;
    m_building = false;
    FillLessonList();
    RunLessonAverageChart();
}

// Releases this form's readers and, if the data module still exists, its student list, then hands
// the choice panel back through finishChoice.
void TFrmAnsRepNemudarDars::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    qrReport->close();
    qrLessonList->close();
    if (DMAnsMain)
        DMAnsMain->qrStudent->close();
    finishChoice();
}

// In grade mode the grade comes from the grade list; in class mode it comes from the class's
// Paye_Ref. With no current row the list stays empty. Every lesson is added checked, so a new
// grade starts with all its lessons on the chart.
void TFrmAnsRepNemudarDars::FillLessonList()
{
    if (m_building || !m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    QVariant grade;
    if (rbPaye->isChecked()) {
        if (dm->qrPayeList->isActive() && dm->qrPayeList->currentRow() >= 0)
            grade = dm->qrPayeList->value(ND("Paye_Id"));
    } else if (dm->qrClassList->isActive() && dm->qrClassList->currentRow() >= 0) {
        grade = dm->qrClassList->value(ND("Paye_Ref"));
    }
    m_building = true;
    clbLesson->clear();
    qrLessonList->close();
    if (grade.isValid() && !grade.isNull()) {
        qrLessonList->setParam(ND("Ar_Paye_Ref"), grade.toInt());
        if (qrLessonList->open()) {
            for (int r = 0; r < qrLessonList->rowCount(); ++r) {
                auto *item = new QListWidgetItem(qrLessonList->value(r, ND("Lessonname")).toString(), clbLesson);
                item->setData(Qt::UserRole, qrLessonList->value(r, ND("LessonCodeAmoozesh_Ref1")).toString());
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
        }
    }
    m_building = false;
}

void TFrmAnsRepNemudarDars::lessonsChanged()
{
    if (!m_building)
        RunLessonAverageChart();
}

// Rebuilds the query from the designed text on every run, so the last run's conditions are
// dropped. It adds the lesson, exam-or-date and grade-or-class conditions and binds each parameter
// by name. Returns false without running while building, before the form is shown, or when no
// grade or class row is current; in that last case the title and chart are cleared.
bool TFrmAnsRepNemudarDars::RunLessonAverageChart()
{
    if (m_building || !m_shown)
        return false;
    TDMAnsMain *dm = DMAnsMain;
    qrReport->close();
    qrReport->setSql(m_designedSql);
    const bool byGrade = rbPaye->isChecked();
    TDataSet *levelList = byGrade ? dm->qrPayeList : dm->qrClassList;
    if (!levelList->isActive() || levelList->currentRow() < 0) {
        m_title.clear();
        Chart1->clear();
        return false;
    }
    m_title = byGrade ? ND(" گزارش معدل دروس در پايه  ") + levelList->value(ND("PayeName")).toString()
                      : ND(" گزارش معدل دروس در کلاس  ") + levelList->value(ND("ClassName")).toString();

    // The codes are bound one parameter each, never written into the text.
    QStringList codes;
    for (int i = 0; i < clbLesson->count(); ++i)
        if (clbLesson->item(i)->checkState() == Qt::Checked)
            codes << clbLesson->item(i)->data(Qt::UserRole).toString();
    // With nothing checked no lesson condition is added, so every lesson with counted scores
    // appears, not none.
    if (!codes.isEmpty()) {
        QStringList params;
        for (int i = 0; i < codes.size(); ++i)
            params << ND(":Ar_Lesson%1").arg(i);
        AddWhereCondition(qrReport, ND("(Score.LessonCodeAmoozesh_Ref IN (") + params.join(ND(", ")) + ND(") )"),
                          ND("And"));
    }
    const bool byExam = rbAzmoon->isChecked();
    AddWhereCondition(qrReport,
                      byExam ? ND("(Score.Azmoon_Ref = :Ar_Azmoon)")
                             : ND("(Score.DateNum >= :Ar_DateAz AND Score.DateNum < :Ar_DateTa)"),
                      ND("AND"));
    // In grade mode, scores from every class of the chosen grade are included.
    AddWhereCondition(qrReport,
                      byGrade ? ND("( Score.Class_ref IN (Select Class_Id From Ans_Class Where Paye_Ref = :Ar_Paye_Ref) )")
                              : ND("( Score.Class_ref = :Ar_Class_Ref )"),
                      ND("AND"));
    // A lesson's average is rounded to two decimals (not cut, as the ranking
    // and the report cards cut theirs).
    ReplaceSqlMarker(qrReport, ND("1=1"),
                     cbTabdil->isChecked()
                         ? ND("round((SUM(f_ScoreOn20(Score.Num, Score.AzNum) * Lesson.Zarib) / SUM(Lesson.Zarib))::numeric, 2)"
                             "::double precision AS AVG_NUM")
                         : ND("round((SUM(Score.Num * Lesson.Zarib) / SUM(Lesson.Zarib))::numeric, 2)::double precision AS AVG_NUM"));

    // Names are matched without case. A lesson parameter carries its index: Ar_Lesson2 becomes
    // ar_lesson2, mid(9) gives 2, and the third checked code is bound.
    for (const QString &p : qrReport->paramNames()) {
        const QString name = p.toLower();
        if (name == QLatin1String("ar_xyear_ref"))
            qrReport->setParam(p, LoginContext().YearId);
        else if (name == QLatin1String("ar_paye_ref"))
            qrReport->setParam(p, levelList->value(ND("Paye_Id")).toInt());
        else if (name == QLatin1String("ar_class_ref"))
            qrReport->setParam(p, levelList->value(ND("Class_Id")).toInt());
        else if (name == QLatin1String("ar_azmoon"))
            qrReport->setParam(p, examId());
        else if (name == QLatin1String("ar_dateaz"))
            qrReport->setParam(p, ScoreValue::rangeStart(dateFrom()));
        else if (name == QLatin1String("ar_dateta"))
            qrReport->setParam(p, ScoreValue::rangeEnd(dateTo()));
        else if (name.startsWith(QLatin1String("ar_lesson")))
            qrReport->setParam(p, codes.value(name.mid(9).toInt()));
    }
    // The chart is refilled even when the open fails. fillChart then finds an inactive reader and
    // draws an empty chart.
    const bool ok = qrReport->open();
    fillChart();
    return ok;
}

void TFrmAnsRepNemudarDars::fillChart()
{
    QStringList labels;
    QList<qreal> values;
    for (int r = 0; qrReport->isActive() && r < qrReport->rowCount(); ++r) {
        labels << qrReport->value(r, ND("LessonName")).toString().trimmed();
        values << qrReport->value(r, ND("AVG_NUM")).toDouble();
    }
    Chart1->setData(labels, values);
}

// Uses the reader and the title left by the last RunLessonAverageChart.
void TFrmAnsRepNemudarDars::PrepareReport()
{
    prepareReportHeader(frxReport1, ND("MoadelDars.fr3"), qrReport, m_title);
    frxReport1->setText(ND("mAzmoon_Date"),
                        periodText(ND("ميانگين نمرات از تاريخ  : "), ND("ميانگين نمرات آزمون : ")));
    // mScore holds both notes in their colours; the one that does not apply is hidden.
    const bool scaled = cbTabdil->isChecked();
    frxReport1->setVisible(ND("mScoreGreen"), scaled);
    frxReport1->setVisible(ND("mScoreRed"), !scaled);
}

void TFrmAnsRepNemudarDars::BtnFrontClick()
{
    // A run that fails with an error text stops here with a message. A run that returns false
    // without one still goes on to the preview with whatever the reader holds.
    if (!RunLessonAverageChart() && !qrReport->lastError().isEmpty()) {
        MessageDlgPersian(QString(), ND("اشکال در گزارش") + u'\n' + qrReport->lastError(), mbOK, mtError);
        return;
    }
    PrepareReport();
    frxReport1->showPreview(this, true);
}
