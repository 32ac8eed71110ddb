/*
 * Drives the worked-hours window and the monthly grid window against a database that initTestCase
 * fills, checking the rows they compute and the PDFs they print. Each test builds a window on the
 * stack, ticks members with tick, sets a date range or a year and month, and calls PrintReport. It
 * then reads the resulting data sources through dayRow and at, both of which move the source's
 * current row. All tests share one database and one login context, so rows added by one test stay
 * in place for the tests declared after it. MessageDlgScript::Scope collects the text of every
 * message shown while it is open.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsIoaKarkard.h"
#include "FrmAnsIoaReportSatri.h"
#include "FrmListPrs.h"
#include "FrmListStd.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WorkedHours.h"

// The monthly worked-hours window and the monthly grid over a real database.
// Fixture: one school; staff "کريمي" (code 2001) and "بهرامي" (2002) in work
// group 1, whose calendar gives the shift "صبح" (07:30-13:30) to every day of
// Mehr 1403 but the 5th (rest) and to every day of Esfand 1402 (29 days);
// staff "خرابي" (2003) in group 2, whose one day 1403/07/01 has the shift
// "شكسته" with a blank range; 1403/07/10 is a holiday.
// Punches of کريمي in Mehr: 1st 07:40-13:20, 2nd 07:20-13:40, 4th an entry
// only, 5th (rest) 08:00-10:00, 6th a deleted entry and a changed one
// 07:30-13:30, 7th 08:00-13:30 and later a manual entry at 07:30, 10th
// (holiday) 08:00-09:00. بهرامي on the 1st: entry 07:35,
// exits 12:00 and 13:40; on Esfand 1402/12/29: 07:30-13:30.
class TstWorkedHoursWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Holds the PDFs the tests write. Each test uses its own file name, so no run overwrites
    // another test's output.
    QTemporaryDir out;
    // These are the xDesc texts that the detail rows carry for a day with no punch, a holiday and
    // a rest day. The PDF checks also look for the first two.
    const QString absent = QStringLiteral("غيبت روزانه");
    const QString holiday = QStringLiteral("تعطيل رسمي");
    const QString restDay = QStringLiteral("تعطيل شيفت");

    static void exec(const QString &sql)
    {
        // Runs on the default connection. On an error, the failure message gives the server's text
        // followed by the statement.
        QSqlQuery q;
        if (!q.exec(sql))
            QFAIL(qPrintable(q.lastError().text() + QLatin1Char(' ') + sql));
    }
    static QVariant scalar(const QString &sql) { return TestSupport::scalar(sql); }

    // Ticks the staff rows of the given family names, in that order.
    static void tick(TAttendanceReportWindow &frm, const QStringList &families)
    {
        // Switches to page 1, where PrsList sits, before its query is read.
        frm.pages->setCurrentIndex(1);
        TDataSet *list = frm.PrsList->listQuery();
        QVERIFY(list->isActive());
        for (const QString &family : families) {
            // Every row is scanned and the last match wins, so a family that appears twice marks
            // only its final row. If row is still -1, the name is not in the list.
            int row = -1;
            for (int r = 0; r < list->rowCount(); ++r)
                if (list->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                    row = r;
            QVERIFY2(row >= 0, qPrintable(family));
            // Marks are set through the grid model, which is where MarkedRows later reads them.
            frm.PrsList->gridModel()->setMarked(row, true);
        }
    }
    // The row of a member's day in the detail rows.
    static int dayRow(TReportDataSource *rows, const QString &family, const QString &date)
    {
        // Searches by moving the source's current row. After a call, the cursor rests on the
        // match, or on the last row when nothing matches.
        for (int r = 0; r < rows->rowCount(); ++r) {
            rows->setCurrentRow(r);
            if (rows->value(QStringLiteral("Family")).toString() == family
                && rows->value(QStringLiteral("xDate")).toString() == date)
                return r;
        }
        // Returns -1 when the member has no row for that date.
        return -1;
    }
    static QVariant at(TReportDataSource *rows, int row, const QString &field)
    {
        // A value is read from whichever row is current, so the cursor must be placed first.
        rows->setCurrentRow(row);
        return rows->value(field);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Stops the whole run with the builder's error if the database can't be created, since
        // every statement below needs it.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(out.isValid());
        // RETURNING gives back the new id, which the students and the class chain below refer to.
        const int center = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه') RETURNING Center_Id")).toInt();
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (1, 'اداري'), (2, 'خدمات')"));
        // Shift 1 spans 07:30 to 13:30, which is 360 minutes. Shift 2 has a To1 of blanks around a
        // colon, and badShiftRange expects a run to stop on it with a message naming the shift.
        exec(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3) VALUES "
                            "(1, 'صبح', '07:30', '13:30', '00:00', '00:00', '00:00', '00:00'),"
                            "(2, 'شكسته', '07:30', '  :  ', '00:00', '00:00', '00:00', '00:00')"));
        // Days 1-30 of month 07 for group 1. Day 5 gets a NULL shift, which the detail rows show
        // as a rest day with no required minutes.
        exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) "
                            "SELECT 1, '1403/07/' || lpad(d::text, 2, '0'), CASE WHEN d = 5 THEN NULL ELSE 1 END "
                            "FROM generate_series(1, 30) d"));
        // Thirty calendar rows are written for 1402/12, including a 30th. gridOfShortEsfand and
        // monthList still expect a 29-day month, so the month's length does not come from these
        // rows.
        exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) "
                            "SELECT 1, '1402/12/' || lpad(d::text, 2, '0'), 1 FROM generate_series(1, 30) d"));
        exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) VALUES (2, '1403/07/01', 2)"));
        // Puts 1403/07/10 under the holiday rules. databaseFailure renames this table to make a
        // statement fail.
        exec(QStringLiteral("INSERT INTO tbl_Holiday VALUES ('1403/07/10', 1)"));
        // Three staff members with PersonType 1. The first two share group 1, and the third is the
        // only member of group 2.
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Center_Ref, Group_Ref) VALUES "
                            "(1, 2001, 'علي', 'کريمي', 'حسن', %1, 1), (1, 2002, 'مريم', 'بهرامي', 'رضا', %1, 1),"
                            "(1, 2003, 'سعيد', 'خرابي', 'جواد', %1, 2)").arg(center));
        // Each punch is joined to its member by family name. ORDER BY v.d, v.t writes the rows in
        // date and time order, so insertion order matches time order for every punch except the
        // manual entry written next.
        exec(QStringLiteral(
            "INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type, xDelete, Device) "
            "SELECT s.Student_Id, v.d, v.t, v.ty, v.del, 1 FROM Ans_Student s, (VALUES "
            "('کريمي', '1403/07/01', '07:40', 1, 0), ('کريمي', '1403/07/01', '13:20', 2, 0),"
            "('کريمي', '1403/07/02', '07:20', 1, 0), ('کريمي', '1403/07/02', '13:40', 2, NULL),"
            "('کريمي', '1403/07/04', '07:35', 1, 0),"
            "('کريمي', '1403/07/05', '08:00', 1, 0), ('کريمي', '1403/07/05', '10:00', 2, 0),"
            "('کريمي', '1403/07/06', '07:00', 1, 1), ('کريمي', '1403/07/06', '07:30', 1, 2), ('کريمي', '1403/07/06', '13:30', 2, 0),"
            "('کريمي', '1403/07/07', '08:00', 1, 0), ('کريمي', '1403/07/07', '13:30', 2, 0),"
            "('کريمي', '1403/07/10', '08:00', 1, 0), ('کريمي', '1403/07/10', '09:00', 2, 0),"
            "('بهرامي', '1403/07/01', '07:35', 1, 0), ('بهرامي', '1403/07/01', '12:00', 2, 0), ('بهرامي', '1403/07/01', '13:40', 2, 0),"
            "('بهرامي', '1402/12/29', '07:30', 1, 0), ('بهرامي', '1402/12/29', '13:30', 2, 0)"
            ") AS v(f, d, t, ty, del) WHERE s.Family = v.f ORDER BY v.d, v.t"));
        // A manual entry written after the clock's punches of the 7th, with an earlier time.
        exec(QStringLiteral("INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type, xDelete, Device) "
                            "SELECT Student_Id, '1403/07/07', '07:30', 1, 0, 99 FROM Ans_Student WHERE Family = 'کريمي'"));
        // A student with a class, for a look at the students' page.
        const int shakhe = scalar(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'ش') RETURNING Shakhe_Id").arg(center)).toInt();
        // Each level of the class chain takes the id of the level above. The student inserted
        // below, with PersonType 0, is the single row that the students' page lists.
        const int reshte = scalar(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'ر') RETURNING Reshte_Id").arg(shakhe)).toInt();
        const int paye = scalar(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'دهم') RETURNING Paye_Id").arg(reshte)).toInt();
        const int cls = scalar(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'الف') RETURNING Class_Id").arg(paye)).toInt();
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref, Group_Ref) "
                            "VALUES (0, 1201, 'سارا', 'اميني', %1, %2, 1)").arg(cls).arg(center));
        // The data modules are parented to the test object, which keeps them for the whole run.
        new TDMMain(this);
        new TDMAnsMain(this);
        // Set before any window exists. Later tests read CenterId back so that the members they
        // add belong to the same center.
        LoginContext().CenterId = center;
        LoginContext().IsAdmin = 1;
        // Report hooks and the program directory are set once here, before any PrintReport call.
        InstallReportHooks();
        TReport::setProgramDir(TestSupport::programDir());
    }

    // Day rows of two members over Mehr: the worked cases, a missing exit,
    // the rest day, the holiday, a deleted punch left out and a changed one
    // counted; the detail template prints them.
    void workedHoursDetail()
    {
        TFrmAnsIoaKarkard frm;
        // The form lives on the stack, so deleting itself on close would free it a second time
        // when the scope ends. The same setting opens each test.
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(frm.BtnEdit->isEnabled());
        // The students' page lists the one PersonType 0 student. Its screenshot is taken before
        // tick switches to page 1.
        QCOMPARE(frm.StdList->listQuery()->rowCount(), 1);
        TestSupport::shoot(&frm, QStringLiteral("TFrmAnsIoaKarkard_students"));
        tick(frm, {QStringLiteral("کريمي"), QStringLiteral("بهرامي")});
        // All of Mehr 1403. With two members ticked, the detail holds 2 × 30 = 60 day rows.
        frm.edDateAz->SetDateText(QStringLiteral("1403/07/01"));
        frm.edDateTa->SetDateText(QStringLiteral("1403/07/30"));
        TestSupport::shoot(&frm, QStringLiteral("TFrmAnsIoaKarkard"));
        const QString pdf = out.filePath(QStringLiteral("karkard.pdf"));
        {
            // An empty list of texts shows that the run raised no message at all.
            MessageDlgScript::Scope answers;
            QVERIFY(frm.PrintReport(2, pdf));
            QCOMPARE(answers.texts(), QStringList());
        }
        // A successful run leaves no row ticked, and the run at the end of this test starts from
        // that state.
        QVERIFY(frm.PrsList->MarkedRows().isEmpty());
        TReportDataSource *rows = frm.detailRows();
        QCOMPARE(rows->rowCount(), 60);
        const QString karimi = QStringLiteral("کريمي");

        int r = dayRow(rows, karimi, QStringLiteral("1403/07/01"));
        QCOMPARE(at(rows, r, QStringLiteral("In1")).toString(), QStringLiteral("07:40"));
        // The shift 07:30-13:30 gives 360 required minutes. 07:40 to 13:20 is 340 minutes present,
        // so the day is 20 short, written 0:20, with no extra time.
        QCOMPARE(at(rows, r, QStringLiteral("KarkardLazemMin")).toInt(), 360);
        QCOMPARE(at(rows, r, QStringLiteral("ModatHozurMin")).toInt(), 340);
        QCOMPARE(at(rows, r, QStringLiteral("Kasr")).toString(), QStringLiteral("0:20"));
        QCOMPARE(at(rows, r, QStringLiteral("EzafeMin")).toInt(), 0);
        r = dayRow(rows, karimi, QStringLiteral("1403/07/02"));
        // 07:20 to 13:40 is 380 minutes, which is 20 more than 360.
        QCOMPARE(at(rows, r, QStringLiteral("EzafeMin")).toInt(), 20);   // a NULL xDelete counts
        r = dayRow(rows, karimi, QStringLiteral("1403/07/03"));
        // There is no punch on the 3rd, so the day is marked absent and carries the absence text.
        QCOMPARE(at(rows, r, QStringLiteral("Gheibat")).toInt(), 1);
        QCOMPARE(at(rows, r, QStringLiteral("xDesc")).toString(), absent);
        r = dayRow(rows, karimi, QStringLiteral("1403/07/04"));
        // With only an entry, the exit reads 00:00, nothing counts as present and the whole 360 is
        // short. Even so, the day is not counted as an absence.
        QCOMPARE(at(rows, r, QStringLiteral("Out1")).toString(), QStringLiteral("00:00"));
        QCOMPARE(at(rows, r, QStringLiteral("ModatHozurMin")).toInt(), 0);
        QCOMPARE(at(rows, r, QStringLiteral("KasrMin")).toInt(), 360);
        QVERIFY(at(rows, r, QStringLiteral("Gheibat")).isNull());
        r = dayRow(rows, karimi, QStringLiteral("1403/07/05"));
        // On the rest day there is no required time. The 08:00-10:00 punches, 120 minutes, go to
        // KarkardTatilShift, and the shift start reads 00:00.
        QVERIFY(at(rows, r, QStringLiteral("KarkardLazemMin")).isNull());
        QCOMPARE(at(rows, r, QStringLiteral("KarkardTatilShift")).toInt(), 120);
        QCOMPARE(at(rows, r, QStringLiteral("xDesc")).toString(), restDay);
        QCOMPARE(at(rows, r, QStringLiteral("sh_From")).toString(), QStringLiteral("00:00"));
        r = dayRow(rows, karimi, QStringLiteral("1403/07/06"));
        // The 07:00 entry with xDelete 1 is dropped and the 07:30 entry with xDelete 2 is used.
        // That gives 07:30-13:30, the full 360.
        QCOMPARE(at(rows, r, QStringLiteral("In1")).toString(), QStringLiteral("07:30"));
        QCOMPARE(at(rows, r, QStringLiteral("ModatHozurMin")).toInt(), 360);
        // Entries in the order they were written, not by their times.
        r = dayRow(rows, karimi, QStringLiteral("1403/07/07"));
        QCOMPARE(at(rows, r, QStringLiteral("In1")).toString(), QStringLiteral("08:00"));
        QCOMPARE(at(rows, r, QStringLiteral("In2")).toString(), QStringLiteral("07:30"));
        // In1 at 08:00 against a 07:30 shift start makes the day 30 short. The manual 07:30 entry,
        // which lands in In2, does not cover the start.
        QCOMPARE(at(rows, r, QStringLiteral("KasrMin")).toInt(), 30);
        r = dayRow(rows, karimi, QStringLiteral("1403/07/10"));
        QCOMPARE(at(rows, r, QStringLiteral("xDesc")).toString(), holiday);
        // The 08:00-09:00 on the holiday, 60 minutes, goes to KarkardTatilRasmi. The day name of
        // 1403/07/10 is checked as well.
        QCOMPARE(at(rows, r, QStringLiteral("KarkardTatilRasmi")).toInt(), 60);
        QCOMPARE(at(rows, r, QStringLiteral("DayName")).toString(), QStringLiteral("سه شنبه"));
        // The first exit pairs with the entry; the second exit has no entry.
        r = dayRow(rows, QStringLiteral("بهرامي"), QStringLiteral("1403/07/01"));
        QCOMPARE(at(rows, r, QStringLiteral("Out2")).toString(), QStringLiteral("13:40"));
        // Only 07:35-12:00 is paired, giving 265 minutes present, so 360 − 265 = 95 short. The
        // unpaired 13:40 exit sits in Out2.
        QCOMPARE(at(rows, r, QStringLiteral("ModatHozurMin")).toInt(), 265);
        QCOMPARE(at(rows, r, QStringLiteral("KasrMin")).toInt(), 95);

        // The PDF text must show the school, both members, a date, a punch, a shortfall and the
        // absence and holiday texts. The output must also run to two pages or more.
        const QString text = TestSupport::pdfText(pdf);
        TestSupport::keepPdf(pdf);
        for (const QString &expected : {QStringLiteral("دبيرستان نمونه"), QStringLiteral("کريمي"),
                                        QStringLiteral("بهرامي"), QStringLiteral("1403/07/01"), QStringLiteral("07:40"),
                                        QStringLiteral("0:20"), absent, holiday})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(TestSupport::pdfPages(pdf) >= 2);

        // Nothing ticked: the same report again, not computed anew.
        TReport *last = frm.lastReport();
        QVERIFY(frm.PrintReport(2, out.filePath(QStringLiteral("again.pdf"))));
        QCOMPARE(frm.lastReport(), last);
        frm.close();
    }

    // The summary: one row per member in family order, the sums written
    // without leading zeros, the confirmation text under the report.
    void workedHoursSummary()
    {
        TFrmAnsIoaKarkard frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        tick(frm, {QStringLiteral("کريمي"), QStringLiteral("بهرامي")});
        frm.edDateAz->SetDateText(QStringLiteral("1403/07/01"));
        // Only the 1st and 2nd are covered, so each member's sums span two shifts, 720 required
        // minutes.
        frm.edDateTa->SetDateText(QStringLiteral("1403/07/02"));
        // cbSummary makes the run fill the total rows. cbButtonDesc, together with its text,
        // places the confirmation text in the PDF.
        frm.cbSummary->setChecked(true);
        frm.cbButtonDesc->setChecked(true);
        frm.mButtonDescText->setPlainText(QStringLiteral("مورد تاييد است"));
        const QString pdf = out.filePath(QStringLiteral("summary.pdf"));
        QVERIFY(frm.PrintReport(2, pdf));
        TReportDataSource *total = frm.totalRows();
        // One total row per ticked member.
        QCOMPARE(total->rowCount(), 2);
        // بهرامي: the 1st 265 present, 95 deficit; the 2nd absent, 360 deficit.
        QCOMPARE(at(total, 0, QStringLiteral("Family")).toString(), QStringLiteral("بهرامي"));
        // 95 + 360 = 455 minutes, written 7:35. The 265 minutes present is 4:25, and the 720
        // required is 12:0, with the minutes written without a leading zero.
        QCOMPARE(at(total, 0, QStringLiteral("Kasr")).toString(), QStringLiteral("7:35"));
        QCOMPARE(at(total, 0, QStringLiteral("KasrMin")).toInt(), 455);
        QCOMPARE(at(total, 0, QStringLiteral("Hozur")).toString(), QStringLiteral("4:25"));
        QCOMPARE(at(total, 0, QStringLiteral("KarkardLazem")).toString(), QStringLiteral("12:0"));
        QCOMPARE(at(total, 0, QStringLiteral("Gheibat")).toInt(), 1);
        QVERIFY(at(total, 0, QStringLiteral("KarkardTatilRasmi")).isNull());
        // کريمي: 340 + 380 present, 20 deficit, 20 overtime, no absence.
        QCOMPARE(at(total, 1, QStringLiteral("Hozur")).toString(), QStringLiteral("12:0"));
        QCOMPARE(at(total, 1, QStringLiteral("Ezafe")).toString(), QStringLiteral("0:20"));
        QVERIFY(at(total, 1, QStringLiteral("Gheibat")).isNull());
        const QString text = TestSupport::pdfText(pdf);
        TestSupport::keepPdf(pdf);
        for (const QString &expected : {QStringLiteral("7:35"), QStringLiteral("4:25"), QStringLiteral("مورد تاييد است"),
                                        QStringLiteral("1403/07/02")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        frm.close();
    }

    // A shift range that is no time stops the run with a message naming the
    // shift; no report, and the busy box is gone.
    void badShiftRange()
    {
        TFrmAnsIoaKarkard frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        // A good member is ticked alongside the broken one, and the single bad shift still stops
        // the whole run.
        tick(frm, {QStringLiteral("خرابي"), QStringLiteral("کريمي")});
        frm.edDateAz->SetDateText(QStringLiteral("1403/07/01"));
        frm.edDateTa->SetDateText(QStringLiteral("1403/07/03"));
        {
            MessageDlgScript::Scope answers;
            // The run returns false and shows exactly one message, which names the shift.
            QVERIFY(!frm.PrintReport(2, out.filePath(QStringLiteral("bad.pdf"))));
            QCOMPARE(answers.texts().size(), 1);
            QVERIFY2(answers.texts().first().contains(QStringLiteral("شكسته")), qPrintable(answers.texts().first()));
        }
        // No report is kept, and no modal busy box is left open after the failure.
        QVERIFY(!frm.lastReport());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        frm.close();

        // The monthly grid gets the same check. Month index 6 with 1403 is Mehr, where 1403/07/01
        // carries the broken shift.
        TFrmAnsIoaReportSatri grid;
        grid.setAttribute(Qt::WA_DeleteOnClose, false);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        tick(grid, {QStringLiteral("خرابي")});
        grid.cbYear->setCurrentText(QStringLiteral("1403"));
        grid.cbMonth->setCurrentIndex(6);
        {
            MessageDlgScript::Scope answers;
            QVERIFY(!grid.PrintReport(2, out.filePath(QStringLiteral("badgrid.pdf"))));
            QCOMPARE(answers.texts().size(), 1);
            QVERIFY(answers.texts().first().contains(QStringLiteral("شكسته")));
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        grid.close();
    }

    // A statement that fails is shown, and the connection is left usable:
    // the next run works.
    void databaseFailure()
    {
        TFrmAnsIoaKarkard frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.edDateAz->SetDateText(QStringLiteral("1403/07/01"));
        frm.edDateTa->SetDateText(QStringLiteral("1403/07/02"));
        // Renaming the holiday table makes one of the run's statements fail without touching the
        // member data.
        exec(QStringLiteral("ALTER TABLE tbl_Holiday RENAME TO tbl_Holiday_away"));
        tick(frm, {QStringLiteral("کريمي")});
        {
            MessageDlgScript::Scope answers;
            // The result is stored so the table can be renamed back before any check. A failing
            // QVERIFY returns at once and would otherwise leave later tests without the table.
            const bool ran = frm.PrintReport(3);
            exec(QStringLiteral("ALTER TABLE tbl_Holiday_away RENAME TO tbl_Holiday"));
            QVERIFY(!ran);
            QCOMPARE(answers.texts().size(), 1);
            // Exactly one message is shown, and it starts with the read-error text.
            QVERIFY(answers.texts().first().startsWith(QStringLiteral("اشکال در خواندن اطلاعات حضور و غياب")));
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Ticks are set again before the second run, which works against the restored table.
        tick(frm, {QStringLiteral("کريمي")});
        QVERIFY(frm.PrintReport(3));
        // One member over two days gives 2 rows.
        QCOMPARE(frm.detailRows()->rowCount(), 2);
        frm.close();
    }

    // The grid of Mehr: title row first, members by family whatever the
    // order of ticking, two exits showing the last, the holiday mark, the
    // 31st column empty; the year list runs to the server's year + 1.
    void monthlyGrid()
    {
        TFrmAnsIoaReportSatri frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        // The year list is built from the server's date, so the expected end of the list is read
        // the same way.
        const int serverYear = scalar(QStringLiteral("SELECT substr(jalali_from_date(current_date), 1, 4)")).toInt();
        // Years run from 1380 to serverYear + 1, and serverYear is the one selected when the
        // window opens.
        QCOMPARE(frm.cbYear->itemText(0), QStringLiteral("1380"));
        QCOMPARE(frm.cbYear->itemText(frm.cbYear->count() - 1), QString::number(serverYear + 1));
        QCOMPARE(frm.cbYear->currentText(), QString::number(serverYear));
        // Members are ticked in one order, but rows come out by family, so بهرامي is row 1.
        tick(frm, {QStringLiteral("کريمي"), QStringLiteral("بهرامي")});
        frm.cbYear->setCurrentText(QStringLiteral("1403"));
        frm.cbMonth->setCurrentIndex(6);
        TestSupport::shoot(&frm, QStringLiteral("TFrmAnsIoaReportSatri"));
        const QString pdf = out.filePath(QStringLiteral("grid.pdf"));
        {
            MessageDlgScript::Scope answers;
            QVERIFY(frm.PrintReport(2, pdf));
            QCOMPARE(answers.texts(), QStringList());
        }
        TReportDataSource *rows = frm.gridRows();
        // One title row plus one row per member.
        QCOMPARE(rows->rowCount(), 3);
        // In the title row, xRow is empty and Field1 holds the day number and day name. Field31 is
        // empty because the month has 30 days.
        QVERIFY(at(rows, 0, QStringLiteral("xRow")).isNull());
        QCOMPARE(at(rows, 0, QStringLiteral("Field1")).toString(), QStringLiteral("01\n-\n1 شنبه"));
        QVERIFY(at(rows, 0, QStringLiteral("Field31")).isNull());
        QCOMPARE(at(rows, 1, QStringLiteral("xName")).toString(), QStringLiteral("مريم-بهرامي"));
        // The first member row has xRow 2, and xName joins name and family with a dash.
        QCOMPARE(at(rows, 1, QStringLiteral("xRow")).toInt(), 2);
        QCOMPARE(at(rows, 1, QStringLiteral("xCode")).toString(), QStringLiteral("2002"));
        // The grid takes the first entry and the last exit. 07:35 to 13:40 is 365 minutes, 5 more
        // than the 360 shift, whereas the detail rows pair only 07:35-12:00.
        QCOMPARE(at(rows, 1, QStringLiteral("Field1")).toString(), QStringLiteral("07:35\n-\n13:40\nاض=\n0:05"));
        // There are no punches on the 3rd, so the cell shows 360 short (6:00) and the absence
        // mark.
        QCOMPARE(at(rows, 2, QStringLiteral("Field3")).toString(), QStringLiteral("\nکسر=\n6:00\nغ.ر"));
        // On the rest day the cell shows the punches and the rest mark, with no shortfall line.
        QCOMPARE(at(rows, 2, QStringLiteral("Field5")).toString(), QStringLiteral("08:00\n-\n10:00\nت.ش"));
        // On the holiday, 60 minutes were worked, so 360 − 60 = 300 short, written 5:00, followed
        // by the holiday mark.
        QCOMPARE(at(rows, 2, QStringLiteral("Field10")).toString(), QStringLiteral("08:00\n-\n09:00\nکسر=\n5:00\nت.ر"));
        // For the 7th, the grid shows the manual 07:30 and no shortfall, while the detail rows
        // pair 08:00 and count 30 minutes short.
        QCOMPARE(at(rows, 2, QStringLiteral("Field7")).toString(), QStringLiteral("07:30\n-\n13:30"));
        QVERIFY(at(rows, 2, QStringLiteral("Field31")).isNull());
        const QString text = TestSupport::pdfText(pdf);
        TestSupport::keepPdf(pdf);
        // The PDF title names the month and the year.
        for (const QString &expected : {QStringLiteral("مريم-بهرامي"), QStringLiteral("13:40"), QStringLiteral("مهر ماه سال 1403"),
                                        QStringLiteral("غ.ر"), QStringLiteral("ت.ر")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        frm.close();
    }

    // Esfand of a 29-day year: 29 columns, the 30th empty in the title and
    // the member rows.
    void gridOfShortEsfand()
    {
        TFrmAnsIoaReportSatri frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        tick(frm, {QStringLiteral("بهرامي")});
        frm.cbYear->setCurrentText(QStringLiteral("1402"));
        // Month index 11 of 1402 is the 29-day Esfand, even though the calendar holds a row for
        // 1402/12/30.
        frm.cbMonth->setCurrentIndex(11);
        QVERIFY(frm.PrintReport(2, out.filePath(QStringLiteral("esfand.pdf"))));
        TReportDataSource *rows = frm.gridRows();
        // One title row plus one member row.
        QCOMPARE(rows->rowCount(), 2);
        // The header for day 29 starts with its number, and day 30 is empty in both rows.
        QVERIFY(at(rows, 0, QStringLiteral("Field29")).toString().startsWith(QStringLiteral("29\n")));
        QVERIFY(at(rows, 0, QStringLiteral("Field30")).isNull());
        // The 07:30-13:30 punches match the shift exactly, so the cell has no shortfall line.
        QCOMPARE(at(rows, 1, QStringLiteral("Field29")).toString(), QStringLiteral("07:30\n-\n13:30"));
        QVERIFY(at(rows, 1, QStringLiteral("Field30")).isNull());
        frm.close();
    }

    // Hundreds of members at once (the id list once stopped at 1000
    // characters); the search takes quotes as text.
    void manyMembers()
    {
        // Adds 400 members in group 1 and the login center, with codes 5001 to 5400. They stay in
        // the database for the tests that follow.
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Center_Ref, Group_Ref) "
                            "SELECT 1, 5000 + g, 'ن', 'انبوه ' || g, %1, 1 FROM generate_series(1, 400) g")
                 .arg(LoginContext().CenterId));
        TFrmAnsIoaKarkard frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.pages->setCurrentIndex(1);
        {
            MessageDlgScript::Scope answers;
            // Typing a family name that contains a quote shows no error message and returns no
            // rows, so the quote is searched as plain text.
            QTest::keyClicks(frm.PrsList->SrchFamily, QStringLiteral("o'b"));
            QCOMPARE(answers.texts(), QStringList());
            QCOMPARE(frm.PrsList->listQuery()->rowCount(), 0);
        }
        frm.PrsList->SrchFamily->setText(QStringLiteral("انبوه"));
        // Filtering on the family prefix the 400 members share lists exactly those 400.
        QCOMPARE(frm.PrsList->listQuery()->rowCount(), 400);
        // Select-all ticks every listed row.
        frm.PrsList->cbSelectAll->click();
        frm.edDateAz->SetDateText(QStringLiteral("1403/07/01"));
        // A single day, so the detail holds 400 × 1 rows, and cbSummary adds one total row per
        // member.
        frm.edDateTa->SetDateText(QStringLiteral("1403/07/01"));
        frm.cbSummary->setChecked(true);
        QVERIFY(frm.PrintReport(2, out.filePath(QStringLiteral("many.pdf"))));
        QCOMPARE(frm.detailRows()->rowCount(), 400);
        QCOMPARE(frm.totalRows()->rowCount(), 400);
        // These members have no punches, so the last total row shows one absence.
        QCOMPARE(at(frm.totalRows(), 399, QStringLiteral("Gheibat")).toInt(), 1);
        frm.close();
    }

    // Choosing a month sets the whole month in both boxes.
    void monthList()
    {
        TFrmAnsIoaKarkard frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        // FormShow runs the window's opening logic without showing it on screen.
        frm.FormShow();
        frm.edDateAz->SetDateText(QStringLiteral("1403/01/31"));
        frm.edDateTa->SetDateText(QStringLiteral("1403/01/31"));
        // Choosing month 7 with start dates in 1403 makes the boxes cover 1403/07/01 to
        // 1403/07/30, keeping the year 1403.
        frm.cbMonthChange(7);
        QCOMPARE(frm.edDateAz->text(), QStringLiteral("1403/07/01"));
        QCOMPARE(frm.edDateTa->text(), QStringLiteral("1403/07/30"));
        frm.edDateAz->SetDateText(QStringLiteral("1402/01/01"));
        frm.edDateTa->SetDateText(QStringLiteral("1402/01/01"));
        // Month 12 of 1402 ends on the 29th.
        frm.cbMonthChange(12);
        QCOMPARE(frm.edDateTa->text(), QStringLiteral("1402/12/29"));
        frm.FormClose();
    }

    // A report run during the month: the days after the server's today are
    // not yet worked, so they are neither absences nor deficit (today
    // without a punch still is). In the grid they show no deficit either.
    void daysAfterTodayAreNotMissed()
    {
        QStringList days;   // yesterday, today, tomorrow, the day after
        // The dates come from the server's current_date, the same "today" the run measures
        // against.
        for (int k = -1; k <= 2; ++k)
            days << scalar(QStringLiteral("SELECT jalali_from_date(current_date + %1)").arg(k)).toString();
        // Group 3 gets shift 1 on exactly these four days.
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (3, 'ماه جاري')"));
        for (const QString &d : days)
            exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) VALUES (3, '%1', 1)").arg(d));
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Group_Ref, Center_Ref) "
                            "VALUES (1, 2004, 'رضا', 'جاري', 3, %1)").arg(LoginContext().CenterId));
        // Only yesterday has punches, 07:30-13:30, which is a full day.
        exec(QStringLiteral("INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type, xDelete, Device) "
                            "SELECT Student_Id, '%1', v.t, v.ty, 0, 1 FROM Ans_Student, "
                            "(VALUES ('07:30', 1), ('13:30', 2)) AS v(t, ty) WHERE Family = 'جاري'").arg(days[0]));
        TFrmAnsIoaKarkard frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        tick(frm, {QStringLiteral("جاري")});
        frm.edDateAz->SetDateText(days.first());
        frm.edDateTa->SetDateText(days.last());
        frm.cbSummary->setChecked(true);
        QVERIFY(frm.PrintReport(2, out.filePath(QStringLiteral("current.pdf"))));
        TReportDataSource *rows = frm.detailRows();
        // One member over four days gives 4 rows.
        QCOMPARE(rows->rowCount(), 4);
        const QString family = QStringLiteral("جاري");
        int r = dayRow(rows, family, days[1]);
        // Today, with no punch, is an absence with all 360 minutes short.
        QCOMPARE(at(rows, r, QStringLiteral("Gheibat")).toInt(), 1);
        QCOMPARE(at(rows, r, QStringLiteral("KasrMin")).toInt(), 360);
        // For tomorrow and the day after, the required time stays 360. There is still no absence,
        // no shortfall and no description.
        for (int k : {2, 3}) {
            r = dayRow(rows, family, days[k]);
            QVERIFY2(at(rows, r, QStringLiteral("Gheibat")).isNull(), qPrintable(days[k]));
            QCOMPARE(at(rows, r, QStringLiteral("KasrMin")).toInt(), 0);
            QVERIFY(at(rows, r, QStringLiteral("xDesc")).isNull());
            QCOMPARE(at(rows, r, QStringLiteral("KarkardLazemMin")).toInt(), 360);
        }
        TReportDataSource *total = frm.totalRows();
        QCOMPARE(total->rowCount(), 1);
        // The totals count only today: 1 absence and 360 minutes short.
        QCOMPARE(at(total, 0, QStringLiteral("Gheibat")).toInt(), 1);
        QCOMPARE(at(total, 0, QStringLiteral("KasrMin")).toInt(), 360);
        frm.close();

        // The grid's cell of a day to come: no deficit, no absence mark.
        TAttendanceDay future;
        // 450 and 810 minutes are 07:30 and 13:30, a 360-minute shift.
        TDayShift shift;
        shift.from = {450, 0, 0};
        shift.to = {810, 0, 0};
        future.shift = &shift;
        future.future = true;
        // A day in the future gives an empty cell.
        QCOMPARE(BuildGridCell(future), QString());
        future.future = false;
        // The same day, when not in the future, shows 360 short as 6:00 followed by the absence
        // mark.
        QCOMPARE(BuildGridCell(future), QStringLiteral("\nکسر=\n6:00\nغ.ر"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(TstWorkedHoursWindows)
#include "tst_workedhourswindows.moc"
