/*
 * Ranks the students of a grade or of a class by their average, taken over one exam or over a date
 * range. The result is shown in a grid tab and a chart tab and printed from a template. The choice
 * widgets come from TGradeExamForm. Every change of a choice calls BuildRankingQuery, which
 * restores the designed statement, adds the level condition, replaces the four markers, binds the
 * parameters and opens qrReport. m_shown and m_building gate the rebuilds, and FormShow clears
 * m_building before the first build. The chart is filled only while its tab is current, either on
 * a tab change or at the end of a rebuild.
 */
#include "FrmAnsRepRotbebandi.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "GradeExamForm.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoreValue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString for the captions and the SQL text.
QString S(const char *text) { return QString::fromUtf8(text); }

// The ranking as one statement. Its first WHERE is the filter over the
// year's score rows (the grade or class condition goes there); the markers
// are replaced before each run: 1=1 the average's exam or dates, 2=2 the
// exam or dates of the listed rows, 3=3 the grouping, 4=4 whether scores are
// brought to 20. Only rows that count enter an average (a score, not absent,
// a ceiling above 0, a lesson that weighs something), and only those
// recorded in the student's current class (f_RankingAverage).
const QStringList RankingSql{
    S("WITH Score AS ("),
    S("SELECT Score.Student_Ref, Score.Azmoon_Ref, Student.Student_Id, Student.Code, Student.Family, Student.Name,"),
    S("       Student.FatherName, Student.Class_Ref, Reshte.ReshteName, Paye.PayeName, Class.ClassName"),
    S("  FROM Ans_Score Score"),
    S("  JOIN Ans_Student Student ON Student.Student_Id = Score.Student_Ref"),
    S("  JOIN Ans_Class Class ON Class.Class_Id = Student.Class_Ref"),
    S("  JOIN Ans_Paye Paye ON Paye.Paye_Id = Class.Paye_Ref"),
    S("  JOIN Ans_Reshte Reshte ON Reshte.Reshte_Id = Paye.Reshte_Ref"),
    S(" WHERE Score.xYear_Ref = :Ar_xYear_Ref"),
    S("   AND Score.Num IS NOT NULL AND Score.Num <> -1"),
    S("   AND Student.PersonType = 0 AND f_MemberActive(Student.OutPutDate)"),
    S("   AND 2=2"),
    S("), Rotbe AS ("),
    S("SELECT Student_Id, Code, Family, Name, FatherName, ReshteName, PayeName, ClassName,"),
    S("       f_CutAverage(f_RankingAverage(Score.Student_Ref, Score.Class_Ref, :Ar_xYear_Ref, 1=1, 4=4))"),
    S("           ::double precision AS Moadel"),
    S("  FROM Score"),
    S(" 3=3"),
    S(")"),
    S("SELECT Rotbe.*,"),
    S("       CASE WHEN Moadel IS NULL THEN 0"),
    S("            ELSE dense_rank() OVER (ORDER BY Moadel DESC NULLS LAST) END::integer AS Grade"),
    S("  FROM Rotbe"),
    S(" ORDER BY Grade, Family")};
}

// The base receives the ranking statement and the caption of the checkbox that cbTabdil reads
// below.
TFrmAnsRepRotbebandi::TFrmAnsRepRotbebandi(QWidget *parent)
    : TGradeExamForm(RankingSql, S("نمرات از بيست محاسبه نشود"), false, false, parent)
{
    setObjectName(S("FrmAnsRepRotbebandi"));
    setWindowTitle(S("گزارش رتبه بندي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 620);

    QHBoxLayout *buttons = newReportButtons();

    PageControl1 = new QTabWidget(this);
    DBGrid1 = new QTableView(PageControl1);
    m_model = new TDataSetModel(qrReport, this);
    m_model->setReadOnly(true);
    m_model->setColumns({S("Family"), S("Name"), S("Code"), S("ClassName"), S("Moadel"), S("Grade")},
                        {S("نام خانوادگي"), S("نام"), S("کد عضويت"), S("نام كلاس"), S("معدل"), S("رتبه")});
    // Shows the average with two decimals, so 17.5 appears as "17.50"; a null average shows as an
    // empty cell.
    m_model->setFormatter(S("Moadel"), [](const QVariant &v) {
        return v.isNull() ? QVariant(QString()) : QVariant(QString::number(v.toDouble(), 'f', 2));
    });
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    PageControl1->addTab(DBGrid1, S("گزارش"));
    Chart1 = new TChartPanel(PageControl1);
    Chart1->setTitle(S("نمودار رتبه بندي"));
    Chart1->setMarkStyle(TChartPanel::Value);
    PageControl1->addTab(Chart1, S("نمودار"));
    // Fills the chart when its tab is chosen, since rebuilds skip the chart while the grid is on
    // show.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == Chart1)
            fillChart();
    });

    auto *main = new QVBoxLayout(this);
    main->addWidget(choiceBox());
    main->addLayout(buttons);
    main->addWidget(PageControl1, 1);

    auto rebuild = [this] { BuildRankingQuery(); };
    // Each of these choices rebuilds the query. toggled also fires when a button loses its check,
    // so one radio per pair is enough as long as the pair is exclusive.
    for (TAnsLevelCombo *c : {cbShakheList, cbReshteList, cbPayeList, cbClassList, dblAzmoon})
        connect(c, &QComboBox::currentIndexChanged, this, rebuild);
    connect(rbPaye, &QRadioButton::toggled, this, rebuild);
    connect(rbAzmoon, &QRadioButton::toggled, this, rebuild);
    connect(cbTabdil, &QCheckBox::toggled, this, rebuild);
    connect(edDateAz, &TDateEdit::dateTextChanged, this, rebuild);
    connect(edDateTa, &TDateEdit::dateTextChanged, this, rebuild);
}

TFrmAnsRepRotbebandi::~TFrmAnsRepRotbebandi()
{
    // Does nothing if the form is not shown, because FormClose returns early.
    FormClose();
}

void TFrmAnsRepRotbebandi::FormShow()
{
    // If beginShow refuses, the form stays unbuilt.
    if (!beginShow())
        return;
    // Starting on the grid tab means the first build does not draw the chart.
    PageControl1->setCurrentIndex(0);
    m_building = false;
    BuildRankingQuery();
}

void TFrmAnsRepRotbebandi::FormClose()
{
    if (!m_shown)
        return;
    // Cleared first, so any rebuild signal raised while finishChoice runs returns at once.
    m_shown = false;
    qrReport->close();
    finishChoice();
}

void TFrmAnsRepRotbebandi::BuildRankingQuery()
{
    if (m_building || !m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    // Without active, non-empty branch and field lists, the grid is closed and the chart cleared.
    if (!dm->qrShakheList->isActive() || dm->qrShakheList->isEmpty() || !dm->qrReshteList->isActive()
        || dm->qrReshteList->isEmpty()) {
        qrReport->close();
        Chart1->clear();
        return;
    }
    const bool byGrade = rbPaye->isChecked();
    // The radio choice decides whether the grade list or the class list gives the level.
    TDataSet *levelList = byGrade ? dm->qrPayeList : dm->qrClassList;
    const bool hasLevel = levelList->isActive() && levelList->currentRow() >= 0;
    // Without a current level, the title has no name after it.
    m_title = byGrade ? S("گزارش رتبه بندي در پايه تحصيلي ") : S(" گزارش رتبه بندي در كلاس ");
    if (hasLevel)
        m_title += levelList->value(byGrade ? S("PayeName") : S("ClassName")).toString().trimmed();

    qrReport->close();
    // The markers are replaced in the text itself, so every build starts again from the saved
    // statement.
    qrReport->setSql(m_designedSql);
    // The level id goes into the first WHERE as an integer; grade id 7, for example, gives
    // "Paye_Id = 7".
    if (hasLevel)
        AddWhereCondition(qrReport,
                          (byGrade ? S("Paye_Id = %1") : S("Class_Id = %1"))
                              .arg(levelList->value(byGrade ? S("Paye_Id") : S("Class_Id")).toInt()),
                          S("AND"));
    const bool byExam = rbAzmoon->isChecked();
    // In exam mode the score's own exam is passed with null dates; in date mode a null exam is
    // passed with the two date parameters.
    ReplaceSqlMarker(qrReport, S("1=1"),
                     byExam ? S("Score.Azmoon_Ref, NULL, NULL") : S("NULL, :Ar_DateAz, :Ar_DateTa"));
    ReplaceSqlMarker(qrReport, S("2=2"),
                     byExam ? S("Score.Azmoon_Ref = :Ar_Azmoon_Ref")
                            : S("Score.DateNum >= :Ar_DateAz AND Score.DateNum < :Ar_DateTa"));
    // Only exam mode adds Azmoon_Ref to the grouping.
    ReplaceSqlMarker(qrReport, S("3=3"),
                     byExam ? S("Group By Azmoon_Ref,Student_Id,Student_Ref,Code,Family,Name,FatherName,\tReshteName,"
                                "PayeName,ClassName,Class_Ref")
                            : S("Group By Student_Id,Student_Ref,Code,Family,Name,FatherName,\tReshteName,PayeName,"
                                "ClassName,Class_Ref"));
    // Checked gives 0 and unchecked gives 1 for the fourth argument of the average.
    ReplaceSqlMarker(qrReport, S("4=4"), cbTabdil->isChecked() ? S("0") : S("1"));
    // Only the parameters the statement now holds get values; in exam mode, for example, the date
    // names are absent. Names are matched without regard to case.
    for (const QString &p : qrReport->paramNames()) {
        if (p.compare(S("Ar_xYear_Ref"), Qt::CaseInsensitive) == 0)
            qrReport->setParam(p, LoginContext().YearId);
        else if (p.compare(S("Ar_Azmoon_Ref"), Qt::CaseInsensitive) == 0)
            qrReport->setParam(p, examId());
        else if (p.compare(S("Ar_DateAz"), Qt::CaseInsensitive) == 0)
            qrReport->setParam(p, ScoreValue::rangeStart(dateFrom()));
        else if (p.compare(S("Ar_DateTa"), Qt::CaseInsensitive) == 0)
            qrReport->setParam(p, ScoreValue::rangeEnd(dateTo()));
    }
    qrReport->open();
    // The chart is drawn only while it is on show: a year's ranking has
    // thousands of bars.
    if (PageControl1->currentWidget() == Chart1)
        fillChart();
}

void TFrmAnsRepRotbebandi::fillChart()
{
    QStringList labels;
    QList<qreal> values;
    // isActive is checked on every pass, so a closed query gives an empty chart.
    for (int r = 0; qrReport->isActive() && r < qrReport->rowCount(); ++r) {
        labels << qrReport->value(r, S("Family")).toString().trimmed();
        // A null average becomes a zero bar.
        values << qrReport->value(r, S("Moadel")).toDouble();
    }
    Chart1->setData(labels, values);
}

void TFrmAnsRepRotbebandi::PrepareReport()
{
    // Loads Rotbe.fr3 with qrReport and the title built at the last rebuild.
    prepareReportHeader(frxReport1, S("Rotbe.fr3"), qrReport, m_title);
    frxReport1->setText(S("mAzmoon_Date"), periodText(S("نمرات از تاريخ  : "), S("نمرات آزمون : ")));
    // The two notes stand in the template in their colours, red for scores
    // not brought to 20 and green for scores on 20; one of them is hidden.
    const bool unscaled = cbTabdil->isChecked();
    // Exactly one of the two notes is visible, depending on the checkbox.
    frxReport1->setVisible(S("mScoreRed"), unscaled);
    frxReport1->setVisible(S("mScoreGreen"), !unscaled);
}

void TFrmAnsRepRotbebandi::BtnFrontClick()
{
    // Rebuilt before printing so the report follows the current choices.
    BuildRankingQuery();
    PrepareReport();
    frxReport1->showPreview(this, true);
}
