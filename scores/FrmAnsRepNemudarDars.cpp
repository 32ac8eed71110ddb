#include "FrmAnsRepNemudarDars.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoreValue.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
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

const QStringList GradeLessonSql{
    ND("SELECT rtrim(ll.LessonName) || ' ' || rtrim(l.LessonCodeAmoozesh_Ref) AS Lessonname,"),
    ND("       replace(l.LessonCodeAmoozesh_Ref, ' ', '') AS LessonCodeAmoozesh_Ref1"),
    ND("  FROM Ans_Lesson l"),
    ND("  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"),
    ND(" WHERE l.Paye_Ref = :Ar_Paye_Ref"),
    ND(" ORDER BY ll.LessonName, l.LessonCodeAmoozesh_Ref")};

QString ndDateText(const TDateEdit *edit)
{
    QString t = edit->text();
    if (t.startsWith(RightToLeftMark))
        t.remove(0, 1);
    return t;
}
}

TFrmAnsRepNemudarDars::TFrmAnsRepNemudarDars(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(ND("FrmAnsRepNemudarDars"));
    setWindowTitle(ND("نمودار معدل دروس"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 680);
    TDMAnsMain *dm = DMAnsMain;

    qrReport = new TDataSet(this);
    qrReport->setObjectName(ND("qrReport"));
    qrReport->setSql(LessonAverageSql);
    qrLessonList = new TDataSet(this);
    qrLessonList->setObjectName(ND("qrLessonList"));
    qrLessonList->setSql(GradeLessonSql);
    frxReport1 = new TReport(this);

    auto *selection = new QGroupBox(this);
    auto *grid = new QGridLayout(selection);
    auto level = [&](int row, const QString &caption, TDataSet *query, const char *key, const char *name) {
        auto *combo = new TAnsLevelCombo(query, ND(key), ND(name), selection);
        grid->addWidget(new QLabel(caption, selection), row, 0);
        grid->addWidget(combo, row, 1);
        return combo;
    };
    cbShakheList = level(0, ND("شاخه تحصيلي :"), dm->qrShakheList, "Shakhe_Id", "ShakheName");
    cbReshteList = level(1, ND("رشته تحصيلي :"), dm->qrReshteList, "Reshte_Id", "ReshteName");
    rbPaye = new QRadioButton(ND("پايه "), selection);
    rbPaye->setObjectName(ND("rbPaye"));
    rbClass = new QRadioButton(ND("كلاس"), selection);
    rbClass->setObjectName(ND("rbClass"));
    rbPaye->setChecked(true);
    cbPayeList = new TAnsLevelCombo(dm->qrPayeList, ND("Paye_Id"), ND("PayeName"), selection);
    cbClassList = new TAnsLevelCombo(dm->qrClassList, ND("Class_Id"), ND("ClassName"), selection);
    grid->addWidget(rbPaye, 2, 0);
    grid->addWidget(cbPayeList, 2, 1);
    grid->addWidget(rbClass, 3, 0);
    grid->addWidget(cbClassList, 3, 1);

    auto *kind = new QGroupBox(ND("نوع فيلتر گزارش"), selection);
    auto *kindLayout = new QGridLayout(kind);
    rbAzmoon = new QRadioButton(ND("بر اساس آزمون"), kind);
    rbDate = new QRadioButton(ND("بر اساس تاريخ"), kind);
    rbAzmoon->setChecked(true);
    auto *lbAzmoon = new QLabel(ND("انتخاب آزمون"), kind);
    dblAzmoon = new TAnsLevelCombo(dm->qrAzmoonList, ND("Azmoon_Id"), ND("AzmoonName"), kind);
    edDateAz = new TDateEdit(kind);
    edDateTa = new TDateEdit(kind);
    auto picker = [kind](TDateEdit *edit) {
        auto *b = new QPushButton(ND("..."), kind);
        b->setFixedWidth(28);
        QObject::connect(b, &QPushButton::clicked, edit, [edit] { PickDateForEdit(edit); });
        return b;
    };
    btnDateAz = picker(edDateAz);
    btnDateTa = picker(edDateTa);
    auto *lbDateAz = new QLabel(ND("از تاريخ:"), kind);
    auto *lbDateTa = new QLabel(ND("تا تاريخ:"), kind);
    kindLayout->addWidget(rbAzmoon, 0, 0);
    kindLayout->addWidget(rbDate, 0, 1);
    kindLayout->addWidget(lbAzmoon, 1, 0);
    kindLayout->addWidget(dblAzmoon, 1, 1, 1, 5);
    kindLayout->addWidget(lbDateAz, 2, 0);
    kindLayout->addWidget(edDateAz, 2, 1);
    kindLayout->addWidget(btnDateAz, 2, 2);
    kindLayout->addWidget(lbDateTa, 2, 3);
    kindLayout->addWidget(edDateTa, 2, 4);
    kindLayout->addWidget(btnDateTa, 2, 5);
    grid->addWidget(kind, 0, 2, 3, 1);
    cbTabdil = new QCheckBox(ND("نمرات از بيست محاسبه شود"), selection);
    cbTabdil->setObjectName(ND("cbTabdil"));
    cbTabdil->setChecked(true);
    grid->addWidget(cbTabdil, 3, 2);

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

    BtnFront = new QPushButton(ND("چاپ ليست"), this);
    BtnEdit = new QPushButton(ND("ويرايش..."), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnFront);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(lessons);
    body->addWidget(Chart1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(selection);
    main->addLayout(body, 1);
    main->addLayout(buttons);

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
    connect(rbPaye, &QRadioButton::toggled, this, [this, refill](bool on) {
        cbPayeList->setEnabled(on);
        cbClassList->setEnabled(!on);
        refill();
    });
    connect(rbAzmoon, &QRadioButton::toggled, this, [this, lbAzmoon, lbDateAz, lbDateTa, rerun](bool on) {
        lbAzmoon->setEnabled(on);
        dblAzmoon->setEnabled(on);
        for (QWidget *w : std::initializer_list<QWidget *>{lbDateAz, lbDateTa, edDateAz, edDateTa, btnDateAz, btnDateTa})
            w->setEnabled(!on);
        rerun();
    });
    connect(cbTabdil, &QCheckBox::toggled, this, rerun);
    connect(edDateAz, &TDateEdit::dateTextChanged, this, rerun);
    connect(edDateTa, &TDateEdit::dateTextChanged, this, rerun);
    connect(clbLesson, &QListWidget::itemChanged, this, &TFrmAnsRepNemudarDars::lessonsChanged);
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
    connect(BtnFront, &QPushButton::clicked, this, &TFrmAnsRepNemudarDars::BtnFrontClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmAnsRepNemudarDars::BtnEditClick);
    cbClassList->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{lbDateAz, lbDateTa, edDateAz, edDateTa, btnDateAz, btnDateTa})
        w->setEnabled(false);
}

TFrmAnsRepNemudarDars::~TFrmAnsRepNemudarDars()
{
    FormClose();
}

void TFrmAnsRepNemudarDars::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFrmAnsRepNemudarDars::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmAnsRepNemudarDars::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    m_building = true;
    m_designedSql = qrReport->sql();
    TDMAnsMain *dm = DMAnsMain;
    dm->qrAzmoonList->close();
    dm->qrAzmoonList->setParam(ND("Ar_Center_Ref"), LoginContext().CenterId);
    dm->qrAzmoonList->open();
    m_openedCenters = OpenSchoolList();
    dm->qrCenterList->locate(ND("Center_Id"), LoginContext().CenterId);
    const QDate today = QDate::currentDate();
    edDateAz->setDateValue(QDateTime(today, QTime(0, 0)));
    edDateTa->setDateValue(QDateTime(today, QTime(0, 0)));
    BtnEdit->setEnabled(LoginContext().IsAdmin == 1);
    m_building = false;
    FillLessonList();
    RunLessonAverageChart();
}

void TFrmAnsRepNemudarDars::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    qrReport->close();
    qrLessonList->close();
    TDMAnsMain *dm = DMAnsMain;
    if (!dm)
        return;
    dm->qrAzmoonList->close();
    dm->qrStudent->close();
    if (m_openedCenters)
        CloseStructure();
}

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
    AddWhereCondition(qrReport,
                      byGrade ? ND("( Score.Class_ref IN (Select Class_Id From Ans_Class Where Paye_Ref = :Ar_Paye_Ref) )")
                              : ND("( Score.Class_ref = :Ar_Class_Ref )"),
                      ND("AND"));
    ReplaceSqlMarker(qrReport, ND("1=1"),
                     cbTabdil->isChecked()
                         ? ND("f_CutAverage(SUM(f_ScoreOn20(Score.Num, Score.AzNum) * Lesson.Zarib) / SUM(Lesson.Zarib))"
                             "::double precision AS AVG_NUM")
                         : ND("f_CutAverage(SUM(Score.Num * Lesson.Zarib) / SUM(Lesson.Zarib))::double precision AS AVG_NUM"));

    const QVariant exam = dm->qrAzmoonList->isActive() && dm->qrAzmoonList->currentRow() >= 0
                              ? dm->qrAzmoonList->value(ND("Azmoon_Id"))
                              : QVariant(0);
    for (const QString &p : qrReport->paramNames()) {
        const QString name = p.toLower();
        if (name == QLatin1String("ar_xyear_ref"))
            qrReport->setParam(p, LoginContext().YearId);
        else if (name == QLatin1String("ar_paye_ref"))
            qrReport->setParam(p, levelList->value(ND("Paye_Id")).toInt());
        else if (name == QLatin1String("ar_class_ref"))
            qrReport->setParam(p, levelList->value(ND("Class_Id")).toInt());
        else if (name == QLatin1String("ar_azmoon"))
            qrReport->setParam(p, exam.toInt());
        else if (name == QLatin1String("ar_dateaz"))
            qrReport->setParam(p, ScoreValue::rangeStart(JalaliStrToDate(ndDateText(edDateAz)).date()));
        else if (name == QLatin1String("ar_dateta"))
            qrReport->setParam(p, ScoreValue::rangeEnd(JalaliStrToDate(ndDateText(edDateTa)).date()));
        else if (name.startsWith(QLatin1String("ar_lesson")))
            qrReport->setParam(p, codes.value(name.mid(9).toInt()));
    }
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

void TFrmAnsRepNemudarDars::PrepareReport()
{
    TDMAnsMain *dm = DMAnsMain;
    frxReport1->loadTemplate(ND("MoadelDars.fr3"));
    frxReport1->removeDataset(ND("FrxReport"));
    frxReport1->removeDataset(ND("FrxCenter"));
    frxReport1->removeDataset(ND("FrxAzmoon"));
    frxReport1->addDataset(ND("FrxReport"), qrReport);
    frxReport1->addDataset(ND("FrxCenter"), dm->qrCenterList);
    frxReport1->addDataset(ND("FrxAzmoon"), dm->qrAzmoonList);
    const QDateTime now = GetServerDate(QSqlDatabase::database());
    QString today = DateToJalaliStr(now.date());
    if (today.startsWith(RightToLeftMark))
        today.remove(0, 1);
    frxReport1->setText(ND("mDate"), today);
    frxReport1->setText(ND("mTime"), now.time().toString(ND("HH:mm")));
    frxReport1->setText(ND("mDesc"), m_title);
    if (rbDate->isChecked())
        frxReport1->setText(ND("mAzmoon_Date"), ND("ميانگين نمرات از تاريخ  : ") + ndDateText(edDateAz) + ND(" تا تاريخ ")
                                                   + ndDateText(edDateTa));
    else
        frxReport1->setText(ND("mAzmoon_Date"), ND("ميانگين نمرات آزمون : ") + dblAzmoon->currentText());
    // mScore holds both notes in their colours; the one that does not apply is hidden.
    const bool scaled = cbTabdil->isChecked();
    frxReport1->setVisible(ND("mScoreGreen"), scaled);
    frxReport1->setVisible(ND("mScoreRed"), !scaled);
}

void TFrmAnsRepNemudarDars::BtnFrontClick()
{
    if (!RunLessonAverageChart() && !qrReport->lastError().isEmpty()) {
        MessageDlgPersian(QString(), ND("اشکال در گزارش") + u'\n' + qrReport->lastError(), mbOK, mtError);
        return;
    }
    PrepareReport();
    frxReport1->showPreview(this, true);
}

void TFrmAnsRepNemudarDars::BtnEditClick()
{
    ShowDesignerNotice();
    RunLessonAverageChart();
    if (!qrReport->isActive()) {
        MessageDlgPersian(QString(), ND("اشکال در گزارش"), mbOK, mtError);
        return;
    }
    PrepareReport();
    frxReport1->design(this);
}
