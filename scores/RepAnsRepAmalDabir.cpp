/*
 * Reports one class's scores for a lesson and an exam or a date range, as figures, a frequency
 * line and a pass chart, and prints them through a report template. The tree on the left walks the
 * branch, field, grade, class and lesson datasets, chained master to detail; lessonMoved, run when
 * the lessons open or scroll, loads the class's teachers for the lesson and reruns the report.
 * RunTeacherPerformanceReport restores the three statements to the text FormShow saved, adds the
 * lesson and exam or date conditions, sets the parameters and opens them, and showFigures then
 * fills the labels and charts. m_ready keeps the handlers idle until FormShow has loaded the
 * lists, and FormClose undoes what FormShow opened.
 */
#include "RepAnsRepAmalDabir.h"

#include "ChartPanel.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "KvpDBTreeView.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ScoreValue.h"
#include "SysUtil.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QValueAxis>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
QString AD(const char *text) { return QString::fromUtf8(text); }

// The rows every figure is taken from; the lesson and the exam or dates are
// added after the first WHERE.
const char *const AmalScoreFrom = "  FROM Ans_Score Score\n"
                              "  JOIN Ans_Student Student ON Student.Student_Id = Score.Student_Ref\n";
// This WHERE is the first in each statement below, so AddWhereCondition appends the lesson and
// period there. It ends without a newline, and each caller adds its own before GROUP BY or the
// closing parenthesis.
const char *const AmalScoreWhere = " WHERE Score.Class_Ref = :Ar_Class_Ref AND Score.xYear_Ref = :Ar_xYear_Ref\n"
                               "   AND f_ScoreCounts(Score.Num, Score.AzNum) AND f_MemberActive(Student.OutPutDate)";

QStringList adLines(const QString &text) { return text.split(u'\n'); }

// One row per exam, lesson and class, with scores brought to 20 by f_ScoreOn20. CountRec counts
// every score row, CountStd the distinct students, and AVGNum is rounded to two places in SQL.
// Azmoon.Row is grouped because ORDER BY uses it; the ordering decides which group is first, the
// only row showFigures reads.
QStringList statisticsSql()
{
    return adLines(AD("SELECT Score.Azmoon_Ref, Score.LessonCodeAmoozesh_Ref, Score.Class_Ref, Azmoon.AzmoonName,"
                   " Lesson.LessonName,\n"
                   "       COUNT(*)::integer AS CountRec,\n"
                   "       MIN(f_ScoreOn20(Score.Num, Score.AzNum)) AS MinNum,\n"
                   "       MAX(f_ScoreOn20(Score.Num, Score.AzNum)) AS MaxNum,\n"
                   "       round(AVG(f_ScoreOn20(Score.Num, Score.AzNum))::numeric, 2)::double precision AS AVGNum,\n"
                   "       COUNT(DISTINCT Score.Student_Ref)::integer AS CountStd\n")
                 + AD(AmalScoreFrom)
                 + AD("  LEFT JOIN Ans_Azmoon Azmoon ON Azmoon.Azmoon_Id = Score.Azmoon_Ref\n"
                     "  LEFT JOIN Ans_LessonList Lesson ON Lesson.LessonCodeAmoozesh = Score.LessonCodeAmoozesh_Ref\n")
                 + AD(AmalScoreWhere)
                 + AD("\n GROUP BY Score.Azmoon_Ref, Score.LessonCodeAmoozesh_Ref, Score.Class_Ref, Azmoon.AzmoonName,"
                     " Azmoon.Row, Lesson.LessonName\n"
                     " ORDER BY Azmoon.Row, Score.Azmoon_Ref, Lesson.LessonName"));
}

// One row per distinct on-20 score with how often it occurs, ascending, so the line's points run
// left to right along the scale.
QStringList frequencySql()
{
    return adLines(AD("SELECT f_ScoreOn20(Score.Num, Score.AzNum) AS NumScore, COUNT(*)::integer AS CountNum\n") + AD(AmalScoreFrom)
                 + AD(AmalScoreWhere)
                 + AD("\n GROUP BY f_ScoreOn20(Score.Num, Score.AzNum)\n ORDER BY NumScore"));
}

// Returns two rows, fail then pass, both counts in the Rad column. With :Ar_Had 10 and on-20
// scores 8, 10 and 12, the fail row counts 1 and the pass row 2, since a score equal to the
// threshold passes.
QStringList passSql()
{
    return adLines(AD("WITH Scores AS (\nSELECT f_ScoreOn20(Score.Num, Score.AzNum) AS On20\n") + AD(AmalScoreFrom) + AD(AmalScoreWhere)
                 + AD("\n)\n"
                     "SELECT 'رد'::varchar AS Title, (COUNT(*) FILTER (WHERE On20 < :Ar_Had))::integer AS Rad, 1 AS Ord"
                     " FROM Scores\n"
                     "UNION ALL\n"
                     "SELECT 'قبول'::varchar, (COUNT(*) FILTER (WHERE On20 >= :Ar_Had))::integer, 2 FROM Scores\n"
                     " ORDER BY Ord"));
}

QString adDateText(const TDateEdit *edit)
{
    QString t = edit->text();
    if (t.startsWith(RightToLeftMark))
        t.remove(0, 1);
    return t;
}

// A null or invalid value gives an empty label; with twoDecimals 14.5 is shown as 14.50, otherwise
// ScoreValue::scoreText formats it.
QString adNumberText(const QVariant &v, bool twoDecimals = false)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return twoDecimals ? QString::number(v.toDouble(), 'f', 2) : ScoreValue::scoreText(v.toDouble());
}
}

// The average number of scores per student: 45 score rows for 10 students give 4.5, rounded to 4,
// while 55 give 5.5, rounded to 6. A null or non-numeric count, or zero students, gives a null
// value and so an empty label.
QVariant TRepAnsRepAmalDabir::AveGetScore(const QVariant &countRec, const QVariant &countStd)
{
    bool okRec = false, okStd = false;
    const double rec = countRec.toDouble(&okRec);
    const double std = countStd.toDouble(&okStd);
    if (countRec.isNull() || countStd.isNull() || !okRec || !okStd || std == 0)
        return QVariant();
    // The default rounding mode takes an exact half to the even neighbour.
    return QVariant(qlonglong(std::nearbyint(rec / std)));
}

TRepAnsRepAmalDabir::TRepAnsRepAmalDabir(QWidget *parent)
    : TShownListsDialog(parent)
{
    setObjectName(AD("RepAnsRepAmalDabir"));
    setWindowTitle(AD("گزرش عملكرد دبيـــــــر"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1100, 700);

    // Each dataset is parented to the window, which deletes it with itself.
    auto query = [this](const char *name, const QStringList &sql) {
        auto *ds = new TDataSet(this);
        ds->setObjectName(AD(name));
        ds->setSql(sql);
        return ds;
    };
    qrShakhe = query("qrShakhe", {AD("SELECT Shakhe_Id, ShakheName FROM Ans_Shakhe WHERE Center_Ref = :Ar_Center_Ref"),
                                  AD(" ORDER BY ShakheName")});
    qrReshte = query("qrReshte", {AD("SELECT Reshte_Id, ReshteName FROM Ans_Reshte WHERE Shakhe_Ref = :Ar_Shakhe_Ref"),
                                  AD(" ORDER BY ReshteName")});
    qrPaye = query("qrPaye", {AD("SELECT Paye_Id, PayeName FROM Ans_Paye WHERE Reshte_Ref = :Ar_Reshte_Ref"),
                              AD(" ORDER BY PayeName")});
    qrClass = query("qrClass", {AD("SELECT Class_Id, Paye_Ref, ClassName FROM Ans_Class WHERE Paye_Ref = :Ar_Paye_Ref"),
                                AD(" ORDER BY ClassName")});
    qrLesson = query("qrLesson", {AD("SELECT l.Lesson_Id, rtrim(ll.LessonCodeAmoozesh)::varchar AS LessonCodeAmoozesh, ll.LessonName"),
                                  AD("  FROM Ans_Lesson l"),
                                  AD("  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"),
                                  AD(" WHERE l.Paye_Ref = :Ar_Paye_Ref"), AD(" ORDER BY ll.LessonName, l.Lesson_Id")});
    // Each level's parameter is taken from its master's key, so changing the branch narrows the
    // fields, then the grades and the classes.
    qrReshte->setMaster(qrShakhe, {{AD("Ar_Shakhe_Ref"), AD("Shakhe_Id")}});
    qrPaye->setMaster(qrReshte, {{AD("Ar_Reshte_Ref"), AD("Reshte_Id")}});
    qrClass->setMaster(qrPaye, {{AD("Ar_Paye_Ref"), AD("Paye_Id")}});
    // The lessons follow the class's Paye_Ref, so they are the lessons of the class's grade, not
    // of the class alone.
    qrLesson->setMaster(qrClass, {{AD("Ar_Paye_Ref"), AD("Paye_Ref")}});
    qrAzmoon = query("qrAzmoon", {AD("SELECT Azmoon_Id, AzmoonName, Row FROM Ans_Azmoon WHERE Center_Ref = :Ar_Center_Ref"),
                                  AD(" ORDER BY Row, Azmoon_Id")});
    qrReport = query("qrReport", statisticsSql());
    // The calculated field lets both the label and the report read the per-student average from
    // qrReport's rows.
    qrReport->addCalculatedField(AD("AveGetScore_Calc"), [](const TDataSet &ds, int row) {
        return AveGetScore(ds.value(row, AD("CountRec")), ds.value(row, AD("CountStd")));
    }, QMetaType::fromType<qlonglong>());
    qrFaravani = query("qrFaravani", frequencySql());
    qrGhabooli = query("qrGhabooli", passSql());
    qrTeacherLesson = query("qrTeacherLesson",
                            {AD("SELECT st.Name, st.Family"), AD("  FROM Ans_TeacherLesson tl"),
                             AD("  JOIN Ans_Student st ON st.Student_Id = tl.Student_Ref"),
                             AD(" WHERE tl.Class_Ref = :Ar_Class_Ref AND tl.LessonCodeAmoozesh_Ref = :Ar_LessonCodeAmoozesh_Ref"),
                             AD(" ORDER BY st.Family, st.Name")});
    frxReport = new TReport(this);

    // --- top: by exam or by dates ---------------------------------------------------------
    auto *top = new QGroupBox(AD("بر اساس"), this);
    auto *topLayout = new QHBoxLayout(top);
    rbAzmoon = new QRadioButton(AD("آزمون"), top);
    rbAzmoon->setObjectName(AD("rbAzmoon"));
    rbDate = new QRadioButton(AD("محدوده تاريخ"), top);
    rbDate->setObjectName(AD("rbDate"));
    // Checked before the toggled handler is connected; the date controls are disabled by hand at
    // the end of the constructor to match.
    rbAzmoon->setChecked(true);
    cbAzmoon = new QComboBox(top);
    cbAzmoon->setObjectName(AD("cbAzmoon"));
    cbAzmoon->setMinimumWidth(200);
    edDateAz = new TDateEdit(top);
    edDateTa = new TDateEdit(top);
    auto picker = [top](TDateEdit *edit) {
        auto *b = new QPushButton(AD("..."), top);
        b->setFixedWidth(28);
        QObject::connect(b, &QPushButton::clicked, edit, [edit] { PickDateForEdit(edit); });
        return b;
    };
    btnDateAz = picker(edDateAz);
    btnDateTa = picker(edDateTa);
    topLayout->addWidget(rbAzmoon);
    topLayout->addWidget(rbDate);
    topLayout->addSpacing(16);
    topLayout->addWidget(new QLabel(AD("آزمون :"), top));
    topLayout->addWidget(cbAzmoon);
    topLayout->addSpacing(16);
    topLayout->addWidget(new QLabel(AD("از تاريخ:"), top));
    topLayout->addWidget(edDateAz);
    topLayout->addWidget(btnDateAz);
    topLayout->addWidget(new QLabel(AD("تا تاريخ:"), top));
    topLayout->addWidget(edDateTa);
    topLayout->addWidget(btnDateTa);
    topLayout->addStretch(1);

    // --- left: the class and lesson --------------------------------------------------------
    tvClass = new TKvpDBTreeView(this);
    tvClass->setObjectName(AD("tvClass"));
    tvClass->DataSources = {{AD("ShakheName"), qrShakhe, AD("Shakhe_Id")}, {AD("ReshteName"), qrReshte, AD("Reshte_Id")},
                            {AD("PayeName"), qrPaye, AD("Paye_Id")}, {AD("ClassName"), qrClass, AD("Class_Id")},
                            {AD("LessonName"), qrLesson, AD("Lesson_Id")}};
    tvClass->setMinimumWidth(260);

    // --- right: the figures and charts -----------------------------------------------------
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    auto *figures = new QGridLayout;
    // The pass threshold starts at 10 and feeds the :Ar_Had parameter through Threshold().
    edHad = new QLineEdit(AD("10"), right);
    edHad->setObjectName(AD("edHad"));
    edHad->setMaximumWidth(60);
    // Admits up to three digits from the ASCII, Extended Arabic-Indic or Arabic-Indic ranges, and
    // also the empty text.
    edHad->setValidator(new QRegularExpressionValidator(QRegularExpression(AD("[0-9۰-۹٠-٩]{0,3}")), edHad));
    auto figure = [right](const char *name) {
        auto *l = new QLabel(right);
        l->setObjectName(AD(name));
        l->setMinimumWidth(60);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lbCountRec = figure("lbCountRec");
    lbCountStd = figure("lbCountStd");
    lbAveGetScore = figure("lbAveGetScore");
    lbMinNum = figure("lbMinNum");
    lbMaxNum = figure("lbMaxNum");
    lbAVGNum = figure("lbAVGNum");
    figures->addWidget(new QLabel(AD("حد نصاب قبولي :"), right), 0, 0);
    figures->addWidget(edHad, 0, 1);
    figures->addWidget(new QLabel(AD("تعداد كل نمرات :"), right), 1, 0);
    figures->addWidget(lbCountRec, 1, 1);
    figures->addWidget(new QLabel(AD("تعداد دانش آموزان :"), right), 1, 2);
    figures->addWidget(lbCountStd, 1, 3);
    auto *average = new QHBoxLayout;
    average->addWidget(new QLabel(AD("بطور ميانگين از هر دانش آموز"), right));
    average->addWidget(lbAveGetScore);
    average->addWidget(new QLabel(AD("نمره اخذ شده"), right));
    average->addStretch(1);
    figures->addLayout(average, 2, 0, 1, 6);
    figures->addWidget(new QLabel(AD("كمترين نمره :"), right), 3, 0);
    figures->addWidget(lbMinNum, 3, 1);
    figures->addWidget(new QLabel(AD("بيشترين نمره :"), right), 3, 2);
    figures->addWidget(lbMaxNum, 3, 3);
    figures->addWidget(new QLabel(AD("ميانگين :"), right), 3, 4);
    figures->addWidget(lbAVGNum, 3, 5);
    figures->setColumnStretch(6, 1);
    rightLayout->addLayout(figures);
    PageControl1 = new QTabWidget(right);
    // A line, as the frequencies of a class run over the scale of 20: the
    // bar panel's one bar per colour grows with the square of the scores.
    auto *frequency = new QChart;
    frequency->setTitle(AD("نمودار فراواني نمرات"));
    frequency->legend()->setVisible(false);
    frequency->setAnimationOptions(QChart::NoAnimation);
    SeriesFaravani = new QLineSeries(frequency);
    SeriesFaravani->setPointsVisible(true);
    SeriesFaravani->setPointLabelsVisible(true);
    SeriesFaravani->setPointLabelsFormat(AD("@yPoint"));
    frequency->addSeries(SeriesFaravani);
    auto *axisX = new QValueAxis(frequency);
    axisX->setRange(0, 20);
    axisX->setLabelFormat(AD("%g"));
    auto *axisY = new QValueAxis(frequency);
    axisY->setLabelFormat(AD("%g"));
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(1);
    axisX->setTickType(QValueAxis::TicksDynamic);
    axisX->setTickAnchor(0);
    axisX->setTickInterval(2);
    frequency->addAxis(axisX, Qt::AlignBottom);
    frequency->addAxis(axisY, Qt::AlignLeft);
    SeriesFaravani->attachAxis(axisX);
    SeriesFaravani->attachAxis(axisY);
    // The frequency line's view goes on the first tab, the pass chart's panel on the second.
    ChartFaravani = new QChartView(frequency, PageControl1);
    ChartFaravani->setObjectName(AD("ChartFaravani"));
    ChartFaravani->setRenderHint(QPainter::Antialiasing);
    // The chart reads left to right like the scale under it.
    ChartFaravani->setLayoutDirection(Qt::LeftToRight);
    ChartGhabooli = new TChartPanel(PageControl1);
    ChartGhabooli->setObjectName(AD("ChartGhabooli"));
    ChartGhabooli->setTitle(AD("نمودار قبولي"));
    ChartGhabooli->setMarkStyle(TChartPanel::Value);
    PageControl1->addTab(ChartFaravani, AD("فراواني نمرات"));
    PageControl1->addTab(ChartGhabooli, AD("نمودار قبولي"));
    rightLayout->addWidget(PageControl1, 1);
    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(AD("چاپ گزارش"), right);
    BtnPrint->setObjectName(AD("BtnPrint"));
    BtnDesign = new QPushButton(AD("ويرايش گزارش"), right);
    BtnDesign->setObjectName(AD("BtnDesign"));
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnDesign);
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);

    auto *body = new QSplitter(this);
    body->addWidget(tvClass);
    body->addWidget(right);
    body->setStretchFactor(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addWidget(body, 1);

    // Every change of exam, date or threshold reruns the whole report; the run returns early while
    // m_ready is false.
    auto refresh = [this] { RunTeacherPerformanceReport(); };
    // Both signals lead to lessonMoved, so opening the lessons and moving among them each reload
    // the teachers and the figures.
    connect(qrLesson, &TDataSet::afterOpen, this, &TRepAnsRepAmalDabir::lessonMoved);
    connect(qrLesson, &TDataSet::afterScroll, this, &TRepAnsRepAmalDabir::lessonMoved);
    connect(rbAzmoon, &QRadioButton::toggled, this, [this, refresh](bool on) {
        cbAzmoon->setEnabled(on);
        for (QWidget *w : std::initializer_list<QWidget *>{edDateAz, edDateTa, btnDateAz, btnDateTa})
            w->setEnabled(!on);
        refresh();
    });
    connect(cbAzmoon, &QComboBox::currentIndexChanged, this, refresh);
    connect(edDateAz, &TDateEdit::dateTextChanged, this, refresh);
    connect(edDateTa, &TDateEdit::dateTextChanged, this, refresh);
    // textChanged reruns the report on each keystroke in the threshold box.
    connect(edHad, &QLineEdit::textChanged, this, refresh);
    // Emptying the box puts the default back once the user leaves it.
    connect(edHad, &QLineEdit::editingFinished, this, [this] {
        if (edHad->text().trimmed().isEmpty())
            edHad->setText(AD("10"));
    });
    connect(BtnPrint, &QPushButton::clicked, this, &TRepAnsRepAmalDabir::BtnPrintClick);
    connect(BtnDesign, &QPushButton::clicked, this, &TRepAnsRepAmalDabir::BtnDesignClick);
    // Matches the exam mode the window starts in.
    for (QWidget *w : std::initializer_list<QWidget *>{edDateAz, edDateTa, btnDateAz, btnDateTa})
        w->setEnabled(false);
}

// FormClose restores the designed statements and closes the datasets; its m_shown guard makes it a
// no-op when the window was never shown or is already closed.
TRepAnsRepAmalDabir::~TRepAnsRepAmalDabir()
{
    FormClose();
}

// m_ready stays false while the lists load, so the date edits, the combo and the opening datasets
// cannot start a report run before everything is in place.
void TRepAnsRepAmalDabir::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    m_ready = false;
    // The designed text of the three statements is saved in the order RunTeacherPerformanceReport
    // and FormClose index them.
    m_designedSql = {qrReport->sql(), qrFaravani->sql(), qrGhabooli->sql()};
    const TLoginContext &ctx = LoginContext();
    qrAzmoon->setParam(AD("Ar_Center_Ref"), ctx.CenterId);
    qrAzmoon->open();
    // Signals are blocked while the combo is refilled, so currentIndexChanged does not fire for
    // each item; each item carries its Azmoon_Id as data for the :Ar_Azmoon_Ref parameter.
    cbAzmoon->blockSignals(true);
    cbAzmoon->clear();
    for (int r = 0; r < qrAzmoon->rowCount(); ++r)
        cbAzmoon->addItem(qrAzmoon->value(r, AD("AzmoonName")).toString().trimmed(), qrAzmoon->value(r, AD("Azmoon_Id")));
    // An empty exam list leaves no current item, and the exam parameter then becomes 0.
    cbAzmoon->setCurrentIndex(qrAzmoon->isEmpty() ? -1 : 0);
    cbAzmoon->blockSignals(false);
    const QDate today = QDate::currentDate();
    edDateAz->setDateValue(QDateTime(today, QTime(0, 0)));
    edDateTa->setDateValue(QDateTime(today, QTime(0, 0)));
    BtnDesign->setEnabled(ctx.IsAdmin == 1);
    qrShakhe->setParam(AD("Ar_Center_Ref"), ctx.CenterId);
    qrShakhe->open();
    // The tree reloads only after qrShakhe has opened with the login school, the root of the
    // chained datasets.
    tvClass->ReloadNodes();
    m_ready = true;
    // One run, now that m_ready is set, loads the teachers and the first figures.
    lessonMoved();
}

void TRepAnsRepAmalDabir::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_ready = false;
    const QList<TDataSet *> statements{qrReport, qrFaravani, qrGhabooli};
    // The bound on m_designedSql keeps the loop within the saved texts.
    for (int i = 0; i < statements.size() && i < m_designedSql.size(); ++i) {
        statements[i]->close();
        statements[i]->setSql(m_designedSql[i]);
    }
    // Closed detail first, from the teachers up to the branches, then the exams.
    for (TDataSet *ds : {qrTeacherLesson, qrLesson, qrClass, qrPaye, qrReshte, qrShakhe, qrAzmoon})
        ds->close();
}

// When ParseWholeNumber reports failure, the default 10 is used.
int TRepAnsRepAmalDabir::Threshold() const
{
    qlonglong value = 10;
    if (!ParseWholeNumber(edHad->text(), &value))
        return 10;
    return int(value);
}

// The teachers are closed first and reopened only when both a class and a lesson are current, so
// without them the report's FrxTeacherLesson dataset stays closed.
void TRepAnsRepAmalDabir::lessonMoved()
{
    if (!m_ready)
        return;
    qrTeacherLesson->close();
    if (qrLesson->isActive() && qrLesson->currentRow() >= 0 && qrClass->isActive() && qrClass->currentRow() >= 0) {
        qrTeacherLesson->setParam(AD("Ar_Class_Ref"), qrClass->value(AD("Class_Id")).toInt());
        qrTeacherLesson->setParam(AD("Ar_LessonCodeAmoozesh_Ref"), qrLesson->value(AD("LessonCodeAmoozesh")).toString());
        qrTeacherLesson->open();
    }
    RunTeacherPerformanceReport();
}

void TRepAnsRepAmalDabir::RunTeacherPerformanceReport()
{
    if (!m_ready)
        return;
    // The template is reloaded on every run, before its mDate and mDescAzmoon memos are set below.
    frxReport->loadTemplate(AD("Amal_Dabir.fr3"));
    const QList<TDataSet *> statements{qrReport, qrFaravani, qrGhabooli};
    // Restoring the designed text first keeps the added conditions from piling up over runs;
    // without it each run would append another lesson and period condition.
    for (int i = 0; i < statements.size(); ++i) {
        statements[i]->close();
        statements[i]->setSql(m_designedSql[i]);
    }
    // With no current class the statements stay closed, and showFigures clears the labels and
    // empties both charts.
    if (!qrClass->isActive() || qrClass->currentRow() < 0) {
        showFigures();
        return;
    }
    TKvpBusy busy(this);
    busy.setAnimationFile(AD("DataLR.avi"));
    busy.setMinDuration(0);
    busy.show();

    // A grade without lessons lists every lesson of the class.
    const bool hasLesson = qrLesson->isActive() && qrLesson->currentRow() >= 0;
    // Exam mode filters on the chosen exam; date mode on DateNum from the start of the first date
    // up to, but not including, ScoreValue's end value for the second.
    const bool byExam = rbAzmoon->isChecked();
    for (TDataSet *ds : statements) {
        if (hasLesson)
            AddWhereCondition(ds, AD("(Score.LessonCodeAmoozesh_Ref = :Ar_LessonCodeAmoozesh_Ref)"), AD("AND"));
        AddWhereCondition(ds,
                          byExam ? AD("(Score.Azmoon_Ref = :Ar_Azmoon_Ref)")
                                 : AD("(Score.DateNum >= :Ar_DateAz AND Score.DateNum < :Ar_DateTa)"),
                          AD("AND"));
    }
    const QDate from = JalaliStrToDate(adDateText(edDateAz)).date();
    const QDate to = JalaliStrToDate(adDateText(edDateTa)).date();
    for (TDataSet *ds : statements) {
        // Names are compared in lower case, and each statement gets only the parameters it
        // declares: only the pass statement has :Ar_Had.
        for (const QString &p : ds->paramNames()) {
            const QString name = p.toLower();
            if (name == QLatin1String("ar_class_ref"))
                ds->setParam(p, qrClass->value(AD("Class_Id")).toInt());
            else if (name == QLatin1String("ar_xyear_ref"))
                ds->setParam(p, LoginContext().YearId);
            else if (name == QLatin1String("ar_lessoncodeamoozesh_ref"))
                ds->setParam(p, qrLesson->value(AD("LessonCodeAmoozesh")).toString());
            else if (name == QLatin1String("ar_azmoon_ref"))
                ds->setParam(p, cbAzmoon->currentData().isValid() ? cbAzmoon->currentData().toInt() : 0);
            else if (name == QLatin1String("ar_dateaz"))
                ds->setParam(p, ScoreValue::rangeStart(from));
            else if (name == QLatin1String("ar_dateta"))
                ds->setParam(p, ScoreValue::rangeEnd(to));
            else if (name == QLatin1String("ar_had"))
                ds->setParam(p, Threshold());
        }
        ds->open();
    }
    busy.close();
    showFigures();
    // The date comes from ServerDateText and the period text from descAzmoon, so the printed
    // header matches the choices of this run.
    frxReport->setText(AD("mDate"), ServerDateText());
    frxReport->setText(AD("mDescAzmoon"), descAzmoon());
}

// Exam mode gives the exam's trimmed name; date mode gives both dates without their right-to-left
// marks.
QString TRepAnsRepAmalDabir::descAzmoon() const
{
    if (rbAzmoon->isChecked())
        return AD("آزمون :") + cbAzmoon->currentText().trimmed();
    return AD("از تاريخ :") + adDateText(edDateAz) + AD(" تا تاريخ :") + adDateText(edDateTa);
}

void TRepAnsRepAmalDabir::showFigures()
{
    // Only the first row of qrReport fills the labels; with no open or empty report every label is
    // cleared.
    const bool row = qrReport->isActive() && !qrReport->isEmpty();
    if (row)
        qrReport->first();
    auto field = [this, row](const char *name) { return row ? qrReport->value(AD(name)) : QVariant(); };
    lbCountRec->setText(adNumberText(field("CountRec")));
    lbCountStd->setText(adNumberText(field("CountStd")));
    lbAveGetScore->setText(adNumberText(field("AveGetScore_Calc")));
    lbMinNum->setText(adNumberText(field("MinNum")));
    lbMaxNum->setText(adNumberText(field("MaxNum")));
    lbAVGNum->setText(adNumberText(field("AVGNum"), true));

    QList<QPointF> points;
    qreal most = 0;
    // Each frequency row becomes a point at its on-20 score, and most keeps the largest count for
    // the axis.
    for (int r = 0; qrFaravani->isActive() && r < qrFaravani->rowCount(); ++r) {
        points << QPointF(qrFaravani->value(r, AD("NumScore")).toDouble(), qrFaravani->value(r, AD("CountNum")).toDouble());
        most = std::max(most, points.last().y());
    }
    // The count axis is set before the points, so they are placed on it.
    const QList<QAbstractAxis *> axes = SeriesFaravani->attachedAxes();
    for (QAbstractAxis *axis : axes)
        if (auto *counts = qobject_cast<QValueAxis *>(axis); counts && axis->orientation() == Qt::Vertical) {
            // Ticks on whole counts only.
            const qreal top = std::max<qreal>(1, most + 1);
            counts->setRange(0, top);
            // For a largest count of 23 the axis runs to 24 with ticks every 3, since 24 / 10
            // rounds up to 3; with no rows it runs to 1 with ticks every 1.
            counts->setTickInterval(std::max<qreal>(1, std::ceil(top / 10)));
        }
    SeriesFaravani->replace(points);
    QStringList labels;
    QList<qreal> values;
    // The pass chart gets one bar per row of the pass statement, labelled by Title and sized by
    // Rad; with it closed, the chart gets empty lists.
    for (int r = 0; qrGhabooli->isActive() && r < qrGhabooli->rowCount(); ++r) {
        labels << qrGhabooli->value(r, AD("Title")).toString();
        values << qrGhabooli->value(r, AD("Rad")).toDouble();
    }
    ChartGhabooli->setData(labels, values);
}

// Returns false, after showing the statement's last error, when qrReport did not open, so neither
// printing nor designing goes ahead.
bool TRepAnsRepAmalDabir::PrepareReport()
{
    if (!qrReport->isActive()) {
        MessageDlgPersian(QString(), AD("اشکال در گزارش") + u'\n' + qrReport->lastError(), mbOK, mtError);
        return false;
    }
    const QList<QPair<const char *, TDataSet *>> datasets{
        {"FrxReport", qrReport},   {"FrxFaravani", qrFaravani}, {"FrxGhabooli", qrGhabooli},
        {"FrxLesson", qrLesson},   {"FrxClass", qrClass},       {"FrxTeacherLesson", qrTeacherLesson}};
    // Each name is removed before it is added again, since every print or design click runs this
    // anew.
    for (const auto &[name, ds] : datasets) {
        frxReport->removeDataset(AD(name));
        frxReport->addDataset(AD(name), ds);
    }
    frxReport->removeDataset(AD("FrxCenter"));
    // The school data is handed over in a unique_ptr, so the report owns the object
    // CurrentSchoolData returns.
    frxReport->addDataset(AD("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    return true;
}

// Prints through ShowOrDesignReport with its design flag false.
void TRepAnsRepAmalDabir::BtnPrintClick()
{
    if (PrepareReport())
        ShowOrDesignReport(frxReport, this, false, true);
}

// Opens the designer on the template with the datasets just bound; the button is enabled only for
// an admin login.
void TRepAnsRepAmalDabir::BtnDesignClick()
{
    if (PrepareReport())
        ShowOrDesignReport(frxReport, this, true);
}
