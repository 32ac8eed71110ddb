/*
 * Seeds a temporary database with one school year, one class of three members and their calls,
 * call steps, scores and discipline events. It then checks the figures that
 * TFrmAnsRepTelGooyaAmalkard builds for a student. OpenFigures fills qrCallCount, the monthly
 * charts and qrLessonEnz for one student, with or without a class, and the test reads them back.
 * PrepareReport fills a TReport with one page per student from the CallStdReport template, which
 * the test copies into a temporary program folder. The PDF export is then checked for its chart
 * pictures.
 */
#include "../records/RecordsFixture.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsRepTelGooyaAmalkard.h"
#include "Jalali.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QProcess>

using namespace RecordsFixture;

// School year 1404 (Mehr 1404 to Shahrivar 1405). "اكبري" called three times
// (Mehr 1404 twice, the second at 23:59:30 of 1404/07/20; Farvardin 1405
// once) with two steps reading a score and one a discipline event; his
// classmate "بهرامي" never called; a third member of the class called once
// in Aban. Scores: two of the year in range, one outside. Events: one with
// xDelete NULL, one deleted.
class TstUsageReport : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Acts as the program folder for TReport, so the report finds pRep/CallStdReport.html there
    // and writes its PDF there; it is removed when the test object goes.
    QTemporaryDir program;
    int akbari = 0, bahrami = 0, year = 0;

    // Turns a Jalali date into the Gregorian midnight of that day plus `secs`, so a time of day is
    // given as seconds, e.g. 3600 for 01:00 and 86370 for 23:59:30.
    static QDateTime at(int y, int m, int d, int secs = 0)
    {
        return Jalali::toGregorian(y, m, d).startOfDay().addSecs(secs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        // Points TReport at the temporary folder before the template is copied, and
        // cleanupTestCase clears it again so no later test reads this folder.
        TReport::setProgramDir(program.path());
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pRep")));
        QVERIFY(QFile::copy(TestSupport::sourceDir() + QStringLiteral("/install/pRep/CallStdReport.html"),
                            program.filePath(QStringLiteral("pRep/CallStdReport.html"))));
        InstallReportHooks();
        startStation(this);
        // As a non-administrator the window keeps its design button disabled, which figures
        // checks.
        LoginContext().IsAdmin = 0;
        const int school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبستان') RETURNING Center_Id"));
        LoginContext().CenterId = school;
        // The year's id becomes the login's current year; the window reports it as SchoolYear
        // 1404, and the scores and events below are filed under it.
        year = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear) VALUES (?, '1404') RETURNING xYear_Id"), {school});
        LoginContext().YearId = year;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'ش') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'ر') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        const int cl = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {pa});
        auto member = [&](int code, const QString &family) {
            return insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref)"
                                           " VALUES (0, ?, 'علي', ?, ?, ?) RETURNING Student_Id"), {code, family, cl, school});
        };
        akbari = member(1, QStringLiteral("اكبري"));
        bahrami = member(2, QStringLiteral("بهرامي"));
        const int third = member(3, QStringLiteral("جمالي"));
        // Each call ends `secs` seconds after it starts, so its length in seconds is exactly
        // `secs` for the averages.
        auto call = [&](int who, const QDateTime &start, int secs) {
            return insertId(QStringLiteral("INSERT INTO Ans_IncomeCall (Student_Ref, StartTime, EndTime) VALUES (?, ?, ?) RETURNING Call_Id"),
                            {who, start, start.addSecs(secs)});
        };
        const int c1 = call(akbari, at(1404, 7, 10, 3600), 30);
        call(akbari, at(1404, 7, 20, 86370), 15);          // 23:59:30
        call(akbari, at(1405, 1, 5, 3600), 20);
        call(third, at(1404, 8, 3, 3600), 10);
        // All four steps belong to the first Mehr call; two have flag 1 and one flag 2, which give
        // the two score read-outs and the one discipline read-out that figures counts.
        QVERIFY(TestSupport::exec(QStringLiteral("INSERT INTO Ans_IncomeCallDetail (Call_Ref, xFlag) VALUES (%1, 1), (%1, 1), (%1, 2), (%1, 7)").arg(c1)));
        // Of the three score dates, 2025-10-05 and 2026-02-01 fall inside school year 1404, while
        // 2025-05-01 lies before Mehr and must not be counted.
        QVERIFY(TestSupport::exec(QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, DateNum) VALUES "
                                                 "(%1, %2, '2025-10-05'), (%1, %2, '2026-02-01'), (%1, %2, '2025-05-01')").arg(akbari).arg(year)));
        QVERIFY(TestSupport::exec("INSERT INTO Ans_Enzebat (Code, xDesc, Score, Type) VALUES ('T', 'تاخير', 1, 0)"));
        // The cross join with a two-row VALUES list writes one event row per Ans_Enzebat row for
        // each x, one with xDelete NULL and one with 1.
        QVERIFY(TestSupport::exec(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xYear_Ref, xDelete) "
                                                 "SELECT %1, Enz_Id, %2, x FROM Ans_Enzebat, (VALUES (NULL::smallint), (1::smallint)) v(x)").arg(akbari).arg(year)));
    }
    void cleanupTestCase() { TReport::setProgramDir(QString()); }

    void figures_data()
    {
        QTest::addColumn<bool>("ranged");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVariant>("average");
        // Averages are compared as whole seconds: 65 / 3 = 21.67 gives 21.
        QTest::newRow("every call") << false << 3 << QVariant(21);   // (30 + 15 + 20) / 3, whole seconds
        // With the range from 1404/07/10 to 1404/07/20 only the 30 s and 15 s calls remain: (30 +
        // 15) / 2 = 22.5 gives 22, so the end date must take in the whole last day.
        QTest::newRow("Mehr 10 to 20: the call at 23:59:30 counts") << true << 2 << QVariant(22);
    }
    void figures()
    {
        QFETCH(bool, ranged);
        QFETCH(int, count);
        QFETCH(QVariant, average);
        std::unique_ptr<TFrmAnsRepTelGooyaAmalkard> w(new TFrmAnsRepTelGooyaAmalkard);
        showWindow(w.get());
        QVERIFY(!w->BtnDesign->isEnabled());   // administrators only
        // Comes from the xYear text '1404' of the login's year.
        QCOMPARE(w->SchoolYear, 1404);
        w->cbDate->setChecked(ranged);
        w->EdtDateAz->setDateValue(at(1404, 7, 10));
        w->EdtDateTa->setDateValue(at(1404, 7, 20));
        // A null class asks for no class chart; the range settings above must be in place before
        // this call reads them.
        QVERIFY(w->OpenFigures(akbari, QVariant()));
        QCOMPARE(w->qrCallCount->value(QStringLiteral("CountCall")).toInt(), count);
        QCOMPARE(w->qrCallCount->value(QStringLiteral("AveTimeCall")).toInt(), average.toInt());
        // Months and read-out counts always cover the school year.
        QStringList months;
        for (int r = 0; r < w->qrChartMonth->rowCount(); ++r)
            months << w->qrChartMonth->value(r, QStringLiteral("MonthName")).toString() + u'='
                          + w->qrChartMonth->value(r, QStringLiteral("CountCall")).toString();
        // Only months with calls appear, in school-year order, and the range filter does not apply
        // here: Mehr holds both October calls, Farvardin the 1405 call.
        QCOMPARE(months, (QStringList{QStringLiteral("مهر=2"), QStringLiteral("فروردين=1")}));
        QCOMPARE(w->qrLessonEnz->value(QStringLiteral("CountLesson_Speek")).toInt(), 2);
        // The 2025-05-01 score is left out because it precedes the school year.
        QCOMPARE(w->qrLessonEnz->value(QStringLiteral("CountLesson_Total")).toInt(), 2);
        QCOMPARE(w->qrLessonEnz->value(QStringLiteral("CountEnze_Speek")).toInt(), 1);
        // Of the two event rows, only the one whose xDelete is NULL counts.
        QCOMPARE(w->qrLessonEnz->value(QStringLiteral("CountEnze_Total")).toInt(), 1);   // NULL xDelete counts
    }

    void studentWithoutCallsAndClassMonths()
    {
        std::unique_ptr<TFrmAnsRepTelGooyaAmalkard> w(new TFrmAnsRepTelGooyaAmalkard);
        showWindow(w.get());
        // Passing the student's own class makes OpenFigures fill qrChartMonthAllStd with the calls
        // of the whole class.
        const QVariant cls = scalar(QStringLiteral("SELECT Class_Ref FROM Ans_Student WHERE Student_Id = ?"), {bahrami});
        QVERIFY(w->OpenFigures(bahrami, cls));
        QCOMPARE(w->qrCallCount->value(QStringLiteral("CountCall")).toInt(), 0);
        // With no calls the average has no rows to work from and comes back NULL, not zero.
        QVERIFY(w->qrCallCount->value(QStringLiteral("AveTimeCall")).isNull());
        QCOMPARE(w->qrChartMonth->rowCount(), 0);
        QStringList months;
        for (int r = 0; r < w->qrChartMonthAllStd->rowCount(); ++r)
            months << w->qrChartMonthAllStd->value(r, QStringLiteral("MonthName")).toString() + u'='
                          + w->qrChartMonthAllStd->value(r, QStringLiteral("CountCall")).toString();
        // The class chart adds the third member's Aban call to the two Mehr calls and the
        // Farvardin call of the first member.
        QCOMPARE(months, (QStringList{QStringLiteral("مهر=2"), QStringLiteral("آبان=1"), QStringLiteral("فروردين=1")}));
    }

    void reportPerStudent()
    {
        std::unique_ptr<TFrmAnsRepTelGooyaAmalkard> w(new TFrmAnsRepTelGooyaAmalkard);
        showWindow(w.get());
        TReport report;
        // One record per listed student, so the student without calls still gets a page.
        QVERIFY(w->PrepareReport({akbari, bahrami}, report));
        QVERIFY2(report.prepare(), qPrintable(report.lastError()));
        // One page per student: two.
        QCOMPARE(report.pageCount(), 2);
        const QString pdf = program.filePath(QStringLiteral("CallStdReport.pdf"));
        QVERIFY(report.exportPdf(pdf));
        // When TELVARINO_SHOT_DIR is set, a copy of the PDF is kept there; the old file is removed
        // first because QFile::copy does not overwrite.
        if (const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR"); !dir.isEmpty()) {
            QFile::remove(QDir(dir).filePath(QStringLiteral("CallStdReport.pdf")));
            QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("CallStdReport.pdf")));
        }
        QProcess p;
        // pdfimages -list prints one table line per image, with the type in the third column and
        // the width in the fourth.
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(p.waitForFinished(20000));
        // Three charts a page.
        int charts = 0;
        // Only images wider than 100 pixels count as charts, so small pictures on the page are not
        // mistaken for them.
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (line.simplified().split(u' ').value(2) == QLatin1String("image") && line.simplified().split(u' ').value(3).toInt() > 100)
                ++charts;
        // Three charts on each of two pages.
        QCOMPARE(charts, 6);
        const QString html = report.preparedHtml();
        QVERIFY(html.contains(QStringLiteral("اكبري")));
        QVERIFY(html.contains(QStringLiteral("بهرامي")));
    }
};

QTEST_MAIN(TstUsageReport)
#include "tst_usagereport.moc"
