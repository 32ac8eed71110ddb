/*
 * Builds the telephone usage report for the students marked in the list: a date range row and
 * Print/Design buttons sit above the list, and five figure datasets hold one student's call count,
 * weekday and month charts, class months and read-out counts. FormShow looks up the school year
 * number. Print takes the marked ids. PrepareReport opens the students, loads the "CallStdReport"
 * template and registers every dataset. OpenFigures rebinds and reopens the five figure queries,
 * and a beforeRecord hook reruns it for each FrxStudent row, so the figure datasets are shared
 * state that follows the current student.
 */
#include "FrmAnsRepTelGooyaAmalkard.h"

#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsIncomeCallDateNemudar.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Month names by number, then the months of a school year from Mehr on.
QString monthsSql(const QString &whose)
{
    // Calls are counted per day first, then the days are summed per Shamsi month, so a month with
    // no calls gives no row. `whose` is pasted into the WHERE clause as SQL text. The sort key
    // puts Mehr first: Mehr is 7 and (7 + 5) % 12 = 0, Aban 8 gives 1, and Shahrivar 6 gives 11,
    // so it comes last. These queries read :Ar_DateAz/:Ar_DateTa, which OpenFigures fills with the
    // school year rather than the date boxes.
    return QStringLiteral(
               "SELECT (ARRAY['فروردين','ارديبهشت','خرداد','تير','مرداد','شهريور','مهر','آبان','آذر','دي','بهمن','اسفند'])[m] "
               "AS MonthName, n AS CountCall FROM ("
               " SELECT Str_GetNumberOfMonthShamsi(d) AS m, sum(c)::int AS n FROM ("
               "  SELECT StartTime::date::timestamp AS d, count(*) AS c FROM Ans_IncomeCall"
               "   WHERE ") + whose + QStringLiteral(" AND StartTime >= :Ar_DateAz AND StartTime < :Ar_DateTa GROUP BY 1) days"
               " GROUP BY 1) months ORDER BY (m + 5) % 12");
}
}

TFrmAnsRepTelGooyaAmalkard::TFrmAnsRepTelGooyaAmalkard(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepTelGooyaAmalkard"));
    setWindowTitle(QStringLiteral("گزارش عملكرد تلفن گويا"));
    resize(1000, 600);
    auto *client = new QVBoxLayout(ClientPanel);
    auto *range = new QHBoxLayout;
    cbDate = new QCheckBox(QStringLiteral("از تاريخ:"), ClientPanel);
    cbDate->setObjectName(QStringLiteral("cbDate"));
    range->addWidget(cbDate);
    // Each date box starts on today's Jalali date, with any U+200F character removed before
    // SetDateText, and gets a "..." button that opens the date picker for that edit.
    auto dateBox = [&](TDateEdit *&edit, const QString &name) {
        edit = new TDateEdit(ClientPanel);
        edit->setObjectName(name);
        edit->SetDateText(DateToJalaliStr(QDate::currentDate()).remove(QChar(0x200F)));
        range->addWidget(edit);
        auto *pick = new QPushButton(QStringLiteral("..."), ClientPanel);
        pick->setFixedWidth(28);
        range->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [edit] { PickDateForEdit(edit); });
    };
    dateBox(EdtDateAz, QStringLiteral("EdtDateAz"));
    range->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), ClientPanel));
    dateBox(EdtDateTa, QStringLiteral("EdtDateTa"));
    range->addStretch(1);
    client->addLayout(range);
    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("چاپ"), ClientPanel);
    BtnDesign = new QPushButton(QStringLiteral("ويرايش"), ClientPanel);
    // The designer changes the template every station prints: administrators only.
    BtnDesign->setEnabled(LoginContext().IsAdmin != 0);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnDesign);
    buttons->addStretch(1);
    client->addLayout(buttons);
    client->addStretch(1);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { Print(false); });
    connect(BtnDesign, &QPushButton::clicked, this, [this] { Print(true); });

    // Both ends are truncated to whole seconds before subtracting, so 10:00:00.9 to 10:00:05.2
    // counts as 5 seconds. The average is truncated to an int and is null when no call matches.
    qrCallCount = new TDataSet(this);
    // The range is [first day, the day after the last): a call at 23:59:30
    // of the last day counts.
    qrCallCount->setSql({QStringLiteral("SELECT count(*)::int AS CountCall, trunc(avg(dur))::int AS AveTimeCall FROM ("),
                         QStringLiteral(" SELECT EXTRACT(EPOCH FROM date_trunc('second', EndTime)) - EXTRACT(EPOCH FROM date_trunc('second', StartTime)) AS dur"),
                         QStringLiteral(" FROM Ans_IncomeCall WHERE Student_Ref = :Ar_Student_Ref"),
                         QStringLiteral("  AND (CAST(:Ar_RangeAz AS timestamp) IS NULL OR (StartTime >= :Ar_RangeAz AND StartTime < :Ar_RangeTa))) c")});
    qrChartDay = new TDataSet(this);
    // PostgreSQL's dow is shifted one step so that Saturday (6) becomes 0 and comes first, Sunday
    // (0) becomes 1, and Friday (5) becomes 6 and comes last. A null :Ar_RangeAz, which is bound
    // when the box is unchecked, lets every call through.
    qrChartDay->setSql({QStringLiteral("SELECT Str_DayOfWeek(StartTime) AS DayName, count(*)::int AS CountCall FROM Ans_IncomeCall"),
                        QStringLiteral("WHERE Student_Ref = :Ar_Student_Ref"),
                        QStringLiteral("  AND (CAST(:Ar_RangeAz AS timestamp) IS NULL OR (StartTime >= :Ar_RangeAz AND StartTime < :Ar_RangeTa))"),
                        QStringLiteral("GROUP BY 1 ORDER BY min((extract(dow FROM StartTime)::int + 1) % 7)")});
    qrChartMonth = new TDataSet(this);
    qrChartMonth->setSql({monthsSql(QStringLiteral("Student_Ref = :Ar_Student_Ref"))});
    // The same month breakdown, taken over every student of the given class. OpenFigures binds 0
    // when the student has no class.
    qrChartMonthAllStd = new TDataSet(this);
    qrChartMonthAllStd->setSql({monthsSql(QStringLiteral(
        "Student_Ref IN (SELECT Student_Id FROM Ans_Student WHERE Class_Ref = :Ar_Class_Ref)"))});
    qrLessonEnz = new TDataSet(this);
    // The two spoken counts take call detail rows with xFlag 1 and 2 inside the school year
    // bounds. The score total compares DateNum with the same bounds. The discipline total is
    // limited only by xYear_Ref.
    qrLessonEnz->setSql({
        QStringLiteral("SELECT (SELECT count(*) FROM Ans_IncomeCallDetail d JOIN Ans_IncomeCall c ON c.Call_Id = d.Call_Ref"),
        QStringLiteral("         WHERE c.Student_Ref = :Ar_Student_Ref AND d.xFlag = 1 AND c.StartTime >= :Ar_DateAz AND c.StartTime < :Ar_DateTa)::int AS CountLesson_Speek,"),
        QStringLiteral("       (SELECT count(*) FROM Ans_Score WHERE Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
        QStringLiteral("         AND DateNum >= :Ar_DateAz AND DateNum < :Ar_DateTa)::int AS CountLesson_Total,"),
        QStringLiteral("       (SELECT count(*) FROM Ans_IncomeCallDetail d JOIN Ans_IncomeCall c ON c.Call_Id = d.Call_Ref"),
        QStringLiteral("         WHERE c.Student_Ref = :Ar_Student_Ref AND d.xFlag = 2 AND c.StartTime >= :Ar_DateAz AND c.StartTime < :Ar_DateTa)::int AS CountEnze_Speek,"),
        // A NULL xDelete means "not deleted", as everywhere else.
        QStringLiteral("       (SELECT count(*) FROM Ans_StdEnzebat WHERE Student_Ref = :Ar_Student_Ref AND xYear_Ref = :Ar_xYear_Ref"),
        QStringLiteral("         AND COALESCE(xDelete, 0) <> 1)::int AS CountEnze_Total")});
}

void TFrmAnsRepTelGooyaAmalkard::FormShow()
{
    TFrmListStd::FormShow();
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT xYear FROM Ans_Year WHERE xYear_Id = ?"));
    q.addBindValue(LoginContext().YearId);
    // A missing year row, a failed query or a non-numeric xYear leaves SchoolYear at 0, and
    // OpenFigures then asks for the range of year 1 instead.
    SchoolYear = q.exec() && q.next() ? q.value(0).toString().trimmed().toInt() : 0;
}

bool TFrmAnsRepTelGooyaAmalkard::OpenFigures(int studentId, const QVariant &classRef)
{
    // The date boxes limit only the call count and weekday queries, and only when the box is
    // checked and both dates are valid. Otherwise a null QDateTime is bound and the SQL drops the
    // date condition.
    const bool ranged = cbDate->isChecked() && EdtDateAz->dateValue().isValid() && EdtDateTa->dateValue().isValid();
    const QVariant az = ranged ? QVariant(EdtDateAz->dateValue().date().startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
    const QVariant ta = ranged ? QVariant(EdtDateTa->dateValue().date().addDays(1).startOfDay())
                               : QVariant(QMetaType(QMetaType::QDateTime));
    const auto year = TFrmAnsIncomeCallDateNemudar::SchoolYearRange(SchoolYear > 0 ? SchoolYear : 1);
    bool ok = true;
    for (TDataSet *ds : {qrCallCount, qrChartDay, qrChartMonth, qrChartMonthAllStd, qrLessonEnz}) {
        ds->close();
        // Parameters are matched by their lower-cased name, so each dataset gets only the ones its
        // SQL declares, however they are cased. A name not listed here stays unset.
        for (const QString &p : ds->paramNames()) {
            const QString n = p.toLower();
            if (n == QLatin1String("ar_student_ref"))
                ds->setParam(p, studentId);
            else if (n == QLatin1String("ar_class_ref"))
                ds->setParam(p, classRef.isNull() ? QVariant(0) : classRef);
            else if (n == QLatin1String("ar_rangeaz"))
                ds->setParam(p, az);
            else if (n == QLatin1String("ar_rangeta"))
                ds->setParam(p, ta);
            else if (n == QLatin1String("ar_dateaz"))
                ds->setParam(p, year.first);
            else if (n == QLatin1String("ar_dateta"))
                ds->setParam(p, year.second);
            else if (n == QLatin1String("ar_xyear_ref"))
                ds->setParam(p, LoginContext().YearId);
        }
        // open() comes before && so that one failed dataset does not stop the rest from opening.
        // The result is false if any of them failed.
        ok = ds->open() && ok;
    }
    return ok;
}

bool TFrmAnsRepTelGooyaAmalkard::PrepareReport(const QList<int> &ids, TReport &report)
{
    if (ids.isEmpty())
        return false;
    QStringList parts;
    // The ids are ints joined into an IN list: {12, 7} gives IN (12,7). Rows come back ordered by
    // family name and name, not in marked order.
    for (int id : ids)
        parts << QString::number(id);
    auto *students = new TDataSet(&report);
    students->setSql({QStringLiteral("SELECT * FROM vwStudentList WHERE Student_Id IN (") + parts.join(u',')
                      + QStringLiteral(") ORDER BY Family, Name")});
    // An empty result is refused in the same way as a failed open.
    if (!students->open() || students->isEmpty()) {
        MessageDlgPersian(QStringLiteral("خطا"), students->lastError(), mbOK, mtError);
        return false;
    }
    if (!report.loadTemplate(QStringLiteral("CallStdReport"))) {
        MessageDlgPersian(QStringLiteral("خطا"), report.lastError(), mbOK, mtError);
        return false;
    }
    report.addDataset(QStringLiteral("FrxStudent"), students);
    report.addDataset(QStringLiteral("FrxCenter"), CurrentSchoolData());
    report.addDataset(QStringLiteral("FrxCallCount"), qrCallCount);
    report.addDataset(QStringLiteral("frxChartDay"), qrChartDay);
    report.addDataset(QStringLiteral("frxChartMonth"), qrChartMonth);
    report.addDataset(QStringLiteral("frxChartMonthAllStd"), qrChartMonthAllStd);
    report.addDataset(QStringLiteral("frxLessonEnz"), qrLessonEnz);
    report.setText(QStringLiteral("MDate"), ServerDateText());
    report.setText(QStringLiteral("MDateAz"), EdtDateAz->text());
    report.setText(QStringLiteral("MDateTa"), EdtDateTa->text());
    FillEmblem(&report, QStringLiteral("ImageArm"));
    TReport *r = &report;
    // Each student's page reads that student's figures.
    connect(&report, &TReport::beforeRecord, &report, [this, r, students](const QString &dataset) {
        // The hook fires for the records of every dataset. Only FrxStudent rows reload the figures
        // and the photo, both read from the students cursor as it stands at that moment.
        if (dataset.compare(QLatin1String("FrxStudent"), Qt::CaseInsensitive) != 0)
            return;
        OpenFigures(students->value(QStringLiteral("Student_Id")).toInt(), students->value(QStringLiteral("Class_ref")));
        FillMemberPhoto(r, QStringLiteral("ImageSt"), students->value(QStringLiteral("Code")));
    });
    // Moves to the first student and opens that student's figures now, so the figure datasets hold
    // data before the report starts walking the records.
    students->first();
    OpenFigures(students->value(QStringLiteral("Student_Id")).toInt(), students->value(QStringLiteral("Class_ref")));
    return true;
}

void TFrmAnsRepTelGooyaAmalkard::Print(bool design)
{
    const QList<int> ids = MarkedIds();
    if (ids.isEmpty())
        return;
    // The marks are cleared as soon as the ids are taken, even if preparing the report fails
    // later.
    gridModel()->clearMarks();
    TKvpBusy busy(this);
    busy.setMessage1(QStringLiteral("لطفا كمي صبر كنيد ..."));
    busy.setMinDuration(500);
    busy.show();
    TReport report;
    // report.prepare() runs only when PrepareReport succeeded. After a failure, whatever message
    // PrepareReport gave is all that appears.
    const bool ok = PrepareReport(ids, report) && report.prepare();
    busy.close();
    if (ok)
        ShowOrDesignReport(&report, this, design, true);
}
