/*
 * Checks the database's minute-by-minute attendance rules and the recipients text codec
 * TIoSmsRecipients. The rules are run by calling their database functions directly at fixed
 * moments of one day over real rows. initTestCase builds the fixture once: schools, years, the
 * shift, groups, members and discipline items. init runs before every test and empties the queue,
 * punches, discipline records, settings and holidays, so each test sees only the fixture plus what
 * it inserts itself. A test usually writes one settings row with rules() and some punches with
 * punch(), then calls run() at a chosen time of D. It then counts queued Sms_SMS rows and checks
 * what was linked back onto Ans_IO or recorded in Ans_StdEnzebat.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "IoSmsRecipients.h"
#include "TestDatabase.h"

// The attendance rules the database runs every minute, called directly at
// fixed moments over real rows. Fixture: shift 1 runs 07:30-13:30; on the
// day D (2025-10-05) group 1 works shift 1, group 2 rests and group 3 has no
// calendar row. Schools A and B each have their own active year. Students
// "الف" (group 1, school A), "ب" (group 1, school B), "پ" (group 2),
// "ت" (group 3, no active parent), each with a father's and a mother's
// mobile; staff "ج" (group 1) with an own mobile.
class TstSmsRules : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Set in initTestCase by the database's own date conversion, so punches and expected messages
    // use the same text the rules compare against; punch() falls back to it when no date is given.
    QString day;   // D as its Jalali text
    // Ids read back through RETURNING in initTestCase. The years are compared with xYear_Ref on
    // discipline records, and the items are written into settings rows as *_Ref columns.
    int yearA = 0, yearB = 0, lateItem = 0, earlyItem = 0, absentItem = 0;

    // Runs a statement that returns no rows. On failure it records a test failure with the error
    // and the SQL. QFAIL returns from this helper only, so the calling test carries on after it.
    static void exec(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql))
            QFAIL(qPrintable(q.lastError().text() + QLatin1Char(' ') + sql));
    }
    // Reads the first column of the first row. If the statement fails or yields no row, it warns
    // and returns an invalid QVariant, so toInt() gives 0 and toString() an empty string.
    static QVariant scalar(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next())
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.isActive() && q.isValid() ? q.value(0) : QVariant();
    }
    // Looks a member up by Family, which is unique in the fixture; an unknown family yields 0
    // through scalar().
    static int member(const QString &family)
    {
        return scalar(QStringLiteral("SELECT Student_Id FROM Ans_Student WHERE Family = '%1'").arg(family)).toInt();
    }
    // Runs the rules at D and the given time of day; the rows queued.
    static int run(const QString &time)
    {
        QSqlQuery q;
        // The date part is fixed to D, so only the time of day varies between calls. The
        // function's result is the number of Sms_SMS rows it queued.
        if (!q.exec(QStringLiteral("SELECT IO_SMSGenerate('2025-10-05 %1')").arg(time)) || !q.next()) {
            qWarning("%s", qPrintable(q.lastError().text()));
            // Returns -1 so that a failed call cannot be mistaken for a run that queued nothing.
            return -1;
        }
        return q.value(0).toInt();
    }
    // Inserts a punch on device 1 and returns its Io_Id. The tests use type 1 for an entry and 2
    // for an exit. A non-zero xDelete writes a deleted punch, and date overrides D when another
    // day is needed.
    int punch(const QString &family, const QString &time, int type, int xDelete = 0, const QString &date = {})
    {
        // Each arg() fills the lowest remaining marker: the member id goes to %1, the two-argument
        // call fills %2 with the date and %3 with the time, and then type and xDelete go to %4 and
        // %5.
        return scalar(QStringLiteral("INSERT INTO Ans_IO (Device, Student_Ref, xDate, xTime, Type, xDelete)"
                                     " VALUES (1, %1, '%2', '%3', %4, %5) RETURNING Io_Id")
                          .arg(member(family))
                          .arg(date.isEmpty() ? day : date, time)
                          .arg(type)
                          .arg(xDelete))
            .toInt();
    }
    // One settings row: its columns as "Col = value, ...".
    static void rules(int type, const QString &set)
    {
        // The insert gives every settings row the recipients '1,2,@|', father and mother, which is
        // why most tests expect two rows per event. The update that follows can replace Mobile, as
        // the staff row in eachRuleOnce does.
        exec(QStringLiteral("INSERT INTO Ans_IOSMSSeting (Type, Mobile) VALUES (%1, '1,2,@|')").arg(type));
        // set is raw SQL placed into SET, so quotes in message texts must already be SQL literals.
        exec(QStringLiteral("UPDATE Ans_IOSMSSeting SET %1 WHERE Type = %2").arg(set).arg(type));
    }
    static int count(const QString &where)
    {
        // where is raw SQL; count("true") counts every queued row.
        return scalar(QStringLiteral("SELECT count(*) FROM Sms_SMS WHERE %1").arg(where)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QVERIFY2 ends the whole run here if the database cannot be created, since every test
        // depends on it.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        day = scalar(QStringLiteral("SELECT Str_MiladiToShamsiStr('2025-10-05')")).toString();
        // Pinned so that expected message texts can spell out 1404/07/13 literally.
        QCOMPARE(day, QStringLiteral("1404/07/13"));
        const int a = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('A') RETURNING Center_Id")).toInt();
        const int b = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('B') RETURNING Center_Id")).toInt();
        yearA = scalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1404', 1) RETURNING XYear_Id").arg(a)).toInt();
        // School B gets an inactive earlier year before its active one, so the rules must choose a
        // year by ActiveYear and not by the first row; twoSchools checks this through yearB.
        exec(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1403', 0)").arg(b));
        yearB = scalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1404', 1) RETURNING XYear_Id").arg(b)).toInt();
        // Only the first range is in use (07:30-13:30); the other two are 00:00-00:00.
        exec(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3)"
                            " VALUES (1, 'صبح', '07:30', '13:30', '00:00', '00:00', '00:00', '00:00')"));
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (1, 'يک'), (2, 'دو'), (3, 'سه')"));
        // Group 2's row has a NULL shift, making D a rest day; group 3 gets no row at all.
        exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) VALUES (1, '%1', 1), (2, '%1', NULL)").arg(day));
        // ActiveYet differs per student: 1, 0 and NULL. recipients shows the active-parent code
        // reaching the mother's number for "ب" (0) and nobody for "ت" (NULL). "الف" has no own
        // Mobile, and staff "ج" has only an own Mobile.
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Group_Ref, Center_Ref, FatherMobile, ModerMobile, Mobile, ActiveYet) VALUES"
                            " (0, 1, 'علي', 'الف', 1, %1, '09121111111', '09131111111', NULL, 1),"
                            " (0, 2, 'رضا', 'ب', 1, %2, '09122222222', '09132222222', NULL, 0),"
                            " (0, 3, 'سارا', 'پ', 2, %1, '09123333333', '09133333333', NULL, 1),"
                            " (0, 4, 'مريم', 'ت', 3, %1, '09124444444', '09134444444', NULL, NULL),"
                            " (1, 5, 'حسن', 'ج', 1, %1, NULL, NULL, '09125555555', NULL)").arg(a).arg(b));
        // The three items are distinguished only by Enz_Id; tests count Ans_StdEnzebat rows by
        // Enz_Ref to tell which rule recorded one.
        lateItem = scalar(QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Type, IO) VALUES ('L', 'تاخير', 0, 1) RETURNING Enz_Id")).toInt();
        earlyItem = scalar(QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Type, IO) VALUES ('E', 'تعجيل', 0, 1) RETURNING Enz_Id")).toInt();
        absentItem = scalar(QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Type, IO) VALUES ('G', 'غيبت', 0, 1) RETURNING Enz_Id")).toInt();
    }

    // eachRuleOnce and absence also call this directly to start a second scenario inside one test.
    void init()
    {
        exec(QStringLiteral("DELETE FROM Sms_SMS"));
        exec(QStringLiteral("DELETE FROM Ans_StdEnzebat"));
        exec(QStringLiteral("DELETE FROM Ans_IO"));
        exec(QStringLiteral("DELETE FROM Ans_IOSMSSeting"));
        exec(QStringLiteral("DELETE FROM tbl_Holiday"));
    }

    // One punch against the first range of the member's shift that day.
    void balance_data()
    {
        // IO_BalanceInOut returns signed minutes against the first range. For an entry the value
        // is the punch minus the start: 07:42 gives 12 and 07:10 gives -20. For an exit it is the
        // end minus the punch: 13:10 gives 20 and 13:40 gives -10. An entry at 00:00 is read as a
        // time, 0 minus 450. A member with no shift that day gets -20000, whether the calendar row
        // has a NULL shift or there is none.
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("balance");
        QTest::newRow("entry 12 minutes late") << QStringLiteral("الف") << 1 << QStringLiteral("07:42") << 12;
        QTest::newRow("entry early") << QStringLiteral("الف") << 1 << QStringLiteral("07:10") << -20;
        QTest::newRow("exit 20 minutes early") << QStringLiteral("الف") << 2 << QStringLiteral("13:10") << 20;
        QTest::newRow("exit after the end") << QStringLiteral("الف") << 2 << QStringLiteral("13:40") << -10;
        QTest::newRow("midnight entry") << QStringLiteral("الف") << 1 << QStringLiteral("00:00") << -450;
        QTest::newRow("rest day") << QStringLiteral("پ") << 1 << QStringLiteral("08:00") << -20000;
        QTest::newRow("no calendar row") << QStringLiteral("ت") << 2 << QStringLiteral("08:00") << -20000;
    }
    void balance()
    {
        QFETCH(QString, family);
        QFETCH(int, type);
        QFETCH(QString, time);
        QFETCH(int, balance);
        // Arguments are member id, punch type, Jalali date text and time text.
        QCOMPARE(scalar(QStringLiteral("SELECT IO_BalanceInOut(%1, %2, '%3', '%4')").arg(member(family)).arg(type).arg(day, time)).toInt(),
                 balance);
    }

    // Lateness counts minutes after the shift's start beyond TakhirTime; a
    // member without a shift that day is never late.
    void lateness_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("fires");
        // With TakhirTime 10, 12 minutes late fires but exactly 10 does not, so lateness must
        // strictly exceed the allowance.
        QTest::newRow("12 minutes late") << QStringLiteral("الف") << QStringLiteral("07:42") << true;
        QTest::newRow("10 minutes late is allowed") << QStringLiteral("الف") << QStringLiteral("07:40") << false;
        QTest::newRow("on time") << QStringLiteral("الف") << QStringLiteral("07:25") << false;
        QTest::newRow("rest day") << QStringLiteral("پ") << QStringLiteral("09:00") << false;
        QTest::newRow("no calendar row") << QStringLiteral("ت") << QStringLiteral("09:00") << false;
    }
    void lateness()
    {
        QFETCH(QString, family);
        QFETCH(QString, time);
        QFETCH(bool, fires);
        // The expected text below shows how the placeholders fill: *ن* is the name, *ف* the
        // family, *د* the minutes late, *و* the punch time and *ت* the date.
        rules(0, QStringLiteral("Takhir = 1, TakhirTime = 10, MsgTakhir = '*ن* *ف* *د* دقيقه تاخير، ساعت *و* *ت*'"));
        const int io = punch(family, time, 1);
        // Two rows, the father's and the mother's, from the default recipients written by rules().
        QCOMPARE(run(QStringLiteral("10:00")), fires ? 2 : 0);
        QCOMPARE(count(QStringLiteral("GrpSmsName_Ref = 'تاخير ورود خودکار'")), fires ? 2 : 0);
        // The punch is linked to a queued row only when the rule fired; otherwise SMS_Ref stays
        // NULL.
        const QVariant link = scalar(QStringLiteral("SELECT SMS_Ref FROM Ans_IO WHERE Io_Id = %1").arg(io));
        QCOMPARE(link.isNull(), !fires);
        if (fires) {
            // DISTINCT works as a single value because both parents get the same text.
            QCOMPARE(scalar(QStringLiteral("SELECT DISTINCT Msg FROM Sms_SMS")).toString(),
                     QStringLiteral("علي الف 12 دقيقه تاخير، ساعت 07:42 1404/07/13"));
            // Once only: a later run queues nothing more.
            QCOMPARE(run(QStringLiteral("10:01")), 0);
        }
    }

    // Early exit: more than TajilExitTime minutes before the shift's end;
    // exits after the end are no early exits.
    void earlyExit_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("fires");
        // With TajilExitTime 15, 16 minutes early fires but exactly 15 does not; any exit at or
        // after 13:30 never fires.
        QTest::newRow("20 minutes early") << QStringLiteral("13:10") << true;
        QTest::newRow("16 minutes early") << QStringLiteral("13:14") << true;
        QTest::newRow("exactly 15 minutes early") << QStringLiteral("13:15") << false;
        QTest::newRow("10 minutes early") << QStringLiteral("13:20") << false;
        QTest::newRow("10 minutes after the end") << QStringLiteral("13:40") << false;
        QTest::newRow("long after the end") << QStringLiteral("18:00") << false;
    }
    void earlyExit()
    {
        QFETCH(QString, time);
        QFETCH(bool, fires);
        rules(0, QStringLiteral("TajilExit = 1, TajilExitTime = 15, MsgTajilExit = '*ن* *د* *خ*',"
                                " EnzTajilExit = 1, EnzTajilExit_Ref = %1").arg(earlyItem));
        // The entry is before the shift start, so the day holds a normal entry and only the exit
        // is under test.
        punch(QStringLiteral("الف"), QStringLiteral("07:20"), 1);
        const int io = punch(QStringLiteral("الف"), time, 2);
        // 18:30 lies after every exit time in the data, including 18:00.
        run(QStringLiteral("18:30"));
        QCOMPARE(count(QStringLiteral("GrpSmsName_Ref = 'تعجيل خروج خودکار'")), fires ? 2 : 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Enz_Ref = %1").arg(earlyItem)).toInt(),
                 fires ? 1 : 0);
        // When the rule fires it records the item in Ans_StdEnzebat and also stamps its Enz_Ref
        // onto the exit punch.
        QCOMPARE(scalar(QStringLiteral("SELECT Enz_Ref IS NOT NULL FROM Ans_IO WHERE Io_Id = %1").arg(io)).toBool(), fires);
        run(QStringLiteral("18:31"));
        // After a second run the totals are unchanged, so neither the texts nor the discipline
        // record are repeated.
        QCOMPARE(count(QStringLiteral("true")), fires ? 2 : 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat")).toInt(), fires ? 1 : 0);
    }

    // A late entry whose lateness was texted gets no entry notice; one whose
    // lateness only records a discipline item still does. Every rule fires
    // once, however often the rules run.
    void eachRuleOnce()
    {
        // The Type 0 row covers the students. It texts lateness, records the late item and sends
        // entry and exit notices to the default father and mother.
        rules(0, QStringLiteral("Takhir = 1, TakhirTime = 10, MsgTakhir = 'late', EnzTakhir = 1, EnzTakhir_Ref = %1,"
                                " Input_ = 1, MsgInput_ = 'in *ن* *و*', Output_ = 1, MsgOutput_ = 'out *خ*'")
                     .arg(lateItem));
        // The Type 1 row sends entry and exit notices to the own mobile; the count below relies on
        // it reaching staff member "ج".
        rules(1, QStringLiteral("Mobile = '3,@|', Input_ = 1, MsgInput_ = 'in', Output_ = 1, MsgOutput_ = 'out'"));
        punch(QStringLiteral("الف"), QStringLiteral("08:00"), 1);   // late
        punch(QStringLiteral("ب"), QStringLiteral("07:25"), 1);     // on time
        punch(QStringLiteral("ب"), QStringLiteral("13:35"), 2);
        punch(QStringLiteral("ج"), QStringLiteral("07:29"), 1);
        // The seven rows come from three sources. "الف" is 30 minutes late, giving 2 lateness
        // texts and no entry notice. "ب" gets 2 entry and 2 exit notices. "ج" gets 1 entry notice.
        QCOMPARE(run(QStringLiteral("14:00")), 2 + 2 + 2 + 1);
        QCOMPARE(count(QStringLiteral("GrpSmsName_Ref = 'تاخير ورود خودکار'")), 2);
        // Three entry notices: two for "ب" and one for "ج".
        QCOMPARE(count(QStringLiteral("GrpSmsName_Ref = 'ورود خودکار'")), 3);
        QCOMPARE(count(QStringLiteral("GrpSmsName_Ref = 'خروج خودکار'")), 2);
        QCOMPARE(count(QStringLiteral("Student_Ref = %1 AND GrpSmsName_Ref = 'ورود خودکار'").arg(member(QStringLiteral("الف")))), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Enz_Ref = %1").arg(lateItem)).toInt(), 1);
        QCOMPARE(run(QStringLiteral("14:01")), 0);
        QCOMPARE(run(QStringLiteral("16:00")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat")).toInt(), 1);

        // Lateness that only records the item leaves the entry notice to go.
        init();
        // Takhir is not set here, so lateness only records the item and does not text.
        rules(0, QStringLiteral("EnzTakhir = 1, EnzTakhir_Ref = %1, TakhirTime = 10, Input_ = 1, MsgInput_ = 'in'").arg(lateItem));
        punch(QStringLiteral("الف"), QStringLiteral("08:00"), 1);
        // Both parents get the entry notice despite the recorded lateness.
        QCOMPARE(run(QStringLiteral("09:00")), 2);
        QCOMPARE(count(QStringLiteral("GrpSmsName_Ref = 'ورود خودکار'")), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Enz_Ref = %1").arg(lateItem)).toInt(), 1);
        QCOMPARE(run(QStringLiteral("09:01")), 0);
    }

    // Absence: past GheibatTime after the start with no punch at all that
    // day (a deleted one counts as presence); never on a holiday or a rest
    // day; once a day.
    void absence()
    {
        // GheibatTime 30 after the 07:30 start puts the earliest firing just past 08:00.
        rules(0, QStringLiteral("Gheibat = 1, GheibatTime = 30, MsgGheibat = 'غايب *ن* *ت*', EnzGheibat = 1,"
                                " EnzGheibat_Ref = %1").arg(absentItem));
        punch(QStringLiteral("ب"), QStringLiteral("07:20"), 1, 1);   // deleted, still present
        QCOMPARE(run(QStringLiteral("08:00")), 0);                    // 30 minutes: not yet
        // Only "الف" is absent. "ب" has a deleted punch, "پ" rests and "ت" has no calendar row.
        // "ج" is not reported either.
        QCOMPARE(run(QStringLiteral("08:01")), 2);                    // "الف" only
        // The message shows *ن* as the name and *ت* as D's date.
        QCOMPARE(count(QStringLiteral("Student_Ref = %1 AND Msg = 'غايب علي 1404/07/13'").arg(member(QStringLiteral("الف")))), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Enz_Ref = %1").arg(absentItem)).toInt(), 1);
        // The absence record takes the active year of the student's own school.
        QCOMPARE(scalar(QStringLiteral("SELECT xYear_Ref FROM Ans_StdEnzebat")).toInt(), yearA);
        QCOMPARE(run(QStringLiteral("09:00")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat")).toInt(), 1);

        init();
        rules(0, QStringLiteral("Gheibat = 1, GheibatTime = 30, MsgGheibat = 'x'"));
        // A holiday row for D (Rasmi 1) suppresses absence even for members whose group works that
        // day.
        exec(QStringLiteral("INSERT INTO tbl_Holiday (Holiday, Rasmi) VALUES ('%1', 1)").arg(day));
        QCOMPARE(run(QStringLiteral("10:00")), 0);
    }

    // Each school's events carry that school's own active year.
    void twoSchools()
    {
        // Only EnzTakhir is set, so lateness records items but queues no text, which is why run()
        // returns 0.
        rules(0, QStringLiteral("EnzTakhir = 1, EnzTakhir_Ref = %1, TakhirTime = 5").arg(lateItem));
        punch(QStringLiteral("الف"), QStringLiteral("08:00"), 1);
        punch(QStringLiteral("ب"), QStringLiteral("08:00"), 1);
        QCOMPARE(run(QStringLiteral("09:00")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT xYear_Ref FROM Ans_StdEnzebat WHERE Student_Ref = %1").arg(member(QStringLiteral("الف")))).toInt(), yearA);
        // "ب" is in school B, whose active year was inserted after an inactive one.
        QCOMPARE(scalar(QStringLiteral("SELECT xYear_Ref FROM Ans_StdEnzebat WHERE Student_Ref = %1").arg(member(QStringLiteral("ب")))).toInt(), yearB);
    }

    // Who the rows go to, straight from the recipients text.
    void recipients_data()
    {
        // The recipients text is comma-terminated codes, '@', '+'-separated numbers and '|'. The
        // codes are 1 father, 2 mother, 3 own mobile and 4 active parent. Queued rows follow the
        // codes first, then the numbers; blank or space-only numbers are skipped.
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("phones");
        QTest::newRow("nobody") << QStringLiteral(",@|") << QStringLiteral("الف") << QStringList();
        QTest::newRow("father, mother and a number")
            << QStringLiteral("1,2,@09350000000|") << QStringLiteral("الف")
            << QStringList{QStringLiteral("09121111111"), QStringLiteral("09131111111"), QStringLiteral("09350000000")};
        QTest::newRow("active parent: mother") << QStringLiteral("4,@|") << QStringLiteral("ب")
                                               << QStringList{QStringLiteral("09132222222")};
        QTest::newRow("active parent unknown") << QStringLiteral("4,@|") << QStringLiteral("ت") << QStringList();
        QTest::newRow("own mobile missing") << QStringLiteral("3,@|") << QStringLiteral("الف") << QStringList();
        QTest::newRow("blank numbers") << QStringLiteral(", @ + +|") << QStringLiteral("الف") << QStringList();
        QTest::newRow("two numbers, one blank between")
            << QStringLiteral(",@09350000001++09350000002|") << QStringLiteral("الف")
            << QStringList{QStringLiteral("09350000001"), QStringLiteral("09350000002")};
    }
    void recipients()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, family);
        QFETCH(QStringList, phones);
        // Mobile in the set text replaces the default recipients written by rules().
        rules(0, QStringLiteral("Input_ = 1, MsgInput_ = 'in', Mobile = '%1'").arg(mobile));
        // 07:00 is before the shift start, so only the entry notice applies.
        const int io = punch(family, QStringLiteral("07:00"), 1);
        run(QStringLiteral("07:05"));
        QStringList got;
        // Ordering by Sms_Id gives the order in which the rows were queued, which the expected
        // lists follow.
        QSqlQuery q(QStringLiteral("SELECT Phone FROM Sms_SMS ORDER BY Sms_Id"));
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got, phones);
        const QVariant link = scalar(QStringLiteral("SELECT SMS_Ref FROM Ans_IO WHERE Io_Id = %1").arg(io));
        // With no recipient nothing is queued and the punch stays unlinked; otherwise it points at
        // the last row queued for it.
        if (phones.isEmpty())
            QVERIFY(link.isNull());
        else
            QCOMPARE(link.toInt(), scalar(QStringLiteral("SELECT max(Sms_Id) FROM Sms_SMS")).toInt());
    }

    // Held rows wait for the manager; the queue rows carry what the SMS
    // server needs.
    void heldRows()
    {
        // SMSConfirm is set; the check below pins the queue columns as written for such rows.
        rules(0, QStringLiteral("Input_ = 1, MsgInput_ = 'in', SMSConfirm = 1"));
        punch(QStringLiteral("الف"), QStringLiteral("07:00"), 1);
        QCOMPARE(run(QStringLiteral("07:05")), 2);
        // AutoSendDate is the moment passed to the run, not the punch time.
        QCOMPARE(count(QStringLiteral("IsValid = 1 AND TryMax = 2 AND IsNeedDelivery = 1 AND Send_FeedBack = 0"
                                      " AND AutoSendDate = '2025-10-05 07:05' AND User_Ref IS NULL")),
                 2);
        // A punch of another day is never looked at.
        punch(QStringLiteral("ب"), QStringLiteral("07:00"), 1, 0, QStringLiteral("1404/07/12"));
        // The punch of "ب" would earn an entry notice if it were on D; a result of 0 shows that
        // only D's punches are scanned.
        QCOMPARE(run(QStringLiteral("07:06")), 0);
    }

    // The recipients text as the settings window writes and reads it.
    void codec_data()
    {
        // Each row lists the fields and the exact text Encode(staff) must produce and Decode(text,
        // staff) must turn back into the same fields.
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("father");
        QTest::addColumn<bool>("mother");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("toNumbers");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("text");
        QTest::newRow("nobody") << false << false << false << false << false << false << QString() << QStringLiteral(",@|");
        QTest::newRow("father and active parent") << false << true << false << false << true << false << QString()
                                                  << QStringLiteral("1,4,@|");
        QTest::newRow("mother only") << false << false << true << false << false << false << QString() << QStringLiteral("2,@|");
        QTest::newRow("own and two numbers") << false << false << false << true << false << true
                                             << QStringLiteral("0911+0912") << QStringLiteral("3,@0911+0912|");
        QTest::newRow("all four") << false << true << true << true << true << false << QString() << QStringLiteral("1,2,3,4,@|");
        // A staff row with only the own mobile encodes exactly as a student row would.
        QTest::newRow("staff: own") << true << false << false << true << false << false << QString() << QStringLiteral("3,@|");
        QTest::newRow("staff: numbers only") << true << false << false << false << false << true << QStringLiteral("0935")
                                             << QStringLiteral(",@0935|");
    }
    void codec()
    {
        QFETCH(bool, staff);
        QFETCH(bool, father);
        QFETCH(bool, mother);
        QFETCH(bool, own);
        QFETCH(bool, active);
        QFETCH(bool, toNumbers);
        QFETCH(QString, numbers);
        QFETCH(QString, text);
        TIoSmsRecipients r;
        r.Father = father;
        r.Mother = mother;
        r.Own = own;
        r.ActiveParent = active;
        r.ToNumbers = toNumbers;
        r.Numbers = numbers;
        // Codes are written in ascending order, each followed by a comma, even when only one is
        // set.
        QCOMPARE(r.Encode(staff), text);
        const TIoSmsRecipients back = TIoSmsRecipients::Decode(text, staff);
        QCOMPARE(back.Father, father);
        QCOMPARE(back.Mother, mother);
        QCOMPARE(back.Own, own);
        QCOMPARE(back.ActiveParent, active);
        QCOMPARE(back.ToNumbers, toNumbers);
        QCOMPARE(back.Numbers, numbers);
    }

    // Unticking "به شماره (ها)" drops the numbers; blank numbers do not tick it.
    void codecEdges()
    {
        // Numbers are kept in the text only when ToNumbers is set, so "0912" is dropped here.
        TIoSmsRecipients r;
        r.Mother = true;
        r.Numbers = QStringLiteral("0912");
        QCOMPARE(r.Encode(), QStringLiteral("2,@|"));
        // Space-only numbers decode with ToNumbers left false while the codes still decode.
        const TIoSmsRecipients blank = TIoSmsRecipients::Decode(QStringLiteral("1,@  |"));
        QVERIFY(blank.Father);
        QVERIFY(!blank.ToNumbers);
        // A staff row reads only its own code.
        const TIoSmsRecipients staff = TIoSmsRecipients::Decode(QStringLiteral("1,2,3,@|"), true);
        QVERIFY(staff.Own && !staff.Father && !staff.Mother);
        // An empty text decodes with every recipient unset.
        const TIoSmsRecipients none = TIoSmsRecipients::Decode(QString());
        QVERIFY(!none.Father && !none.Own && !none.ToNumbers);
    }
};

// A GUI-less main is enough since nothing here needs widgets; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSmsRules)
#include "tst_smsrules.moc"
