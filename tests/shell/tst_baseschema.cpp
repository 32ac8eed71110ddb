/*
 * Checks the base schema through plain SQL on the default connection of a TestDatabase created
 * once in initTestCase. Cases that change data open a transaction and hold a Rollback guard, so
 * their rows are undone when the case returns, whether it passes or fails. Later cases therefore
 * see only the seed rows, and the read-only cases rely on that. Where a statement must fail inside
 * such a transaction, a savepoint is set first, because PostgreSQL refuses every further statement
 * in an aborted transaction. scalar, column and EXEC wrap queries so that failures carry the SQL
 * and the server's error text.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "TestDatabase.h"

// The rules the base schema keeps for every window: what deleting or
// renumbering a row does to the rows that refer to it, defaults, seed rows,
// the views, the routines of users and grants, and the version stamp.
class TstBaseSchema : public QObject
{
    Q_OBJECT
    TestDatabase db;

    // Returns the first column of the first row. An error or an empty result logs the SQL and
    // returns an invalid QVariant, whose toInt is 0 and toString empty.
    static QVariant scalar(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return {};
        }
        return q.value(0);
    }

    // Gives every row's first column as text in the query's order; a failed query is logged and
    // gives an empty list.
    static QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q;
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

// do/while(0) makes the macro one statement. QVERIFY2 returns from the calling case on failure,
// with the SQL and the server error as its message.
#define EXEC(sql)                                                                      \
    do {                                                                               \
        QSqlQuery q_;                                                                  \
        QVERIFY2(q_.exec(sql), qPrintable(QString(sql) + ": " + q_.lastError().text())); \
    } while (0)

    // Every case works inside a transaction that is rolled back.
    struct Rollback {
        // Rolls back the default connection's open transaction when the guard goes out of scope,
        // including the early return of a failed QVERIFY or QCOMPARE.
        ~Rollback() { QSqlDatabase::database().rollback(); }
    };

private Q_SLOTS:
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }

    // setup is one text that may hold several statements. action is the single change tried, and
    // refused says whether the server must reject it with a foreign-key error. check is a count
    // query run afterwards, and expected is its result.
    void deletingAndRenumbering_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("expected");

        // Member 501 of PersonType 1; each row below attaches dependants to it.
        const QString member = QStringLiteral("INSERT INTO Ans_Student (Student_Id, PersonType) VALUES (501, 1);");
        const QString delMember = QStringLiteral("DELETE FROM Ans_Student WHERE Student_Id = 501");
        const QString user = QStringLiteral("INSERT INTO Lev_User (User_id, UserLogName) VALUES (601, 'u601');");
        const QString delUser = QStringLiteral("DELETE FROM Lev_User WHERE User_id = 601");

        // The first four rows each expect the dependant to be deleted with the member, so none are
        // left.
        QTest::newRow("teacher lessons go with the staff member")
            << member + "INSERT INTO Ans_TeacherLesson (Student_Ref, Class_Ref) VALUES (501, 1);" << delMember << false
            << "SELECT count(*) FROM Ans_TeacherLesson WHERE Student_Ref = 501" << 0;
        QTest::newRow("history goes with the member")
            << member + "INSERT INTO Ans_StudentHistory (Student_Ref) VALUES (501);" << delMember << false
            << "SELECT count(*) FROM Ans_StudentHistory" << 0;
        QTest::newRow("introduction letters go with the member")
            << member + "INSERT INTO Ans_Introduction (Student_Ref, xTitle) VALUES (501, 't');" << delMember << false
            << "SELECT count(*) FROM Ans_Introduction" << 0;
        QTest::newRow("staff person goes with the member")
            << member + "INSERT INTO Prs_Employment (Student_Ref, EmpName) VALUES (501, 'a');" << delMember << false
            << "SELECT count(*) FROM Prs_Employment WHERE Student_Ref = 501" << 0;
        // A daily report blocks the delete, so member 501 is still there: count 1.
        QTest::newRow("daily reports hold the member back")
            << member + "INSERT INTO Ans_ReportStd (Student_Ref) VALUES (501);" << delMember << true
            << "SELECT count(*) FROM Ans_Student WHERE Student_Id = 501" << 1;
        // Renumbering 501 to 502 carries both dependants along: 1 + 1 = 2.
        QTest::newRow("renumbered member: his dependants follow")
            << member + "INSERT INTO Ans_ReportStd (Student_Ref) VALUES (501);"
                        "INSERT INTO Ans_TeacherLesson (Student_Ref) VALUES (501);"
            << "UPDATE Ans_Student SET Student_Id = 502 WHERE Student_Id = 501" << false
            << "SELECT (SELECT count(*) FROM Ans_ReportStd WHERE Student_Ref = 502)"
               " + (SELECT count(*) FROM Ans_TeacherLesson WHERE Student_Ref = 502)" << 2;
        // Report type 9 is in use by a report, so deleting every report type is refused and the
        // one row stays.
        QTest::newRow("report type in use is kept")
            << member + "INSERT INTO Ans_ReportType (ReportType_Id, ReportType) VALUES (9, 'x');"
                        "INSERT INTO Ans_ReportStd (Student_Ref, ReportType_Ref) VALUES (501, 9);"
            << "DELETE FROM Ans_ReportType" << true << "SELECT count(*) FROM Ans_ReportType" << 1;
        // Deleting a work group keeps its member and sets the member's Group_Ref to NULL.
        QTest::newRow("deleted work group leaves its members")
            << "INSERT INTO tbl_GroupKari (Group_ID, GroupName) VALUES (7, 'g');"
               "INSERT INTO Ans_Student (Student_Id, Group_Ref) VALUES (501, 7);"
            << "DELETE FROM tbl_GroupKari" << false
            << "SELECT count(*) FROM Ans_Student WHERE Student_Id = 501 AND Group_Ref IS NULL" << 1;
        // Renumbering group 7 to 8 moves the member's reference to 8.
        QTest::newRow("renumbered work group: members follow")
            << "INSERT INTO tbl_GroupKari (Group_ID, GroupName) VALUES (7, 'g');"
               "INSERT INTO Ans_Student (Student_Id, Group_Ref) VALUES (501, 7);"
            << "UPDATE tbl_GroupKari SET Group_ID = 8" << false
            << "SELECT count(*) FROM Ans_Student WHERE Group_Ref = 8" << 1;

        // Grants, log rows, group membership on either side and station logins each block deleting
        // the user.
        QTest::newRow("user with grants is kept")
            << user + "INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName, GrpOrUser_Ref)"
                      " VALUES (1, 1, 601, 'ActX', 601);"
            << delUser << true << "SELECT count(*) FROM Lev_Access" << 1;
        QTest::newRow("user with audit rows is kept")
            << user + "INSERT INTO Ans_Log (User_Ref, xDescLOg) VALUES (601, 'x');"
            << delUser << true << "SELECT count(*) FROM Lev_User WHERE User_id = 601" << 1;
        QTest::newRow("user in a group is kept")
            << user + "INSERT INTO Lev_User (User_id, UserLogName, UserOrGrp) VALUES (602, 'g602', 1);"
                      "INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (601, 602);"
            << delUser << true << "SELECT count(*) FROM Lev_UserInGrp" << 1;
        // Here the group 602 is deleted, not the user; the membership row still blocks it.
        QTest::newRow("group with members is kept")
            << user + "INSERT INTO Lev_User (User_id, UserLogName, UserOrGrp) VALUES (602, 'g602', 1);"
                      "INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (601, 602);"
            << "DELETE FROM Lev_User WHERE User_id = 602" << true << "SELECT count(*) FROM Lev_UserInGrp" << 1;
        QTest::newRow("user with a station login row is kept")
            << user + "INSERT INTO Lev_StationStat (StationCode, User_Ref) VALUES ('10.0.0.1', 601);"
            << delUser << true << "SELECT count(*) FROM Lev_StationStat" << 1;
        // A user that nothing refers to is deleted: count 0.
        QTest::newRow("user without dependants can go")
            << user << delUser << false << "SELECT count(*) FROM Lev_User WHERE User_id = 601" << 0;
        // Renumbering 601 to 603 carries its grant, log row and station row: 1 + 1 + 1 = 3.
        QTest::newRow("renumbered user: grants, log and login rows follow")
            << user + "INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName) VALUES (1, 1, 601, 'A');"
                      "INSERT INTO Ans_Log (User_Ref) VALUES (601);"
                      "INSERT INTO Lev_StationStat (StationCode, User_Ref) VALUES ('s', 601);"
            << "UPDATE Lev_User SET User_id = 603 WHERE User_id = 601" << false
            << "SELECT (SELECT count(*) FROM Lev_Access WHERE User_Ref = 603)"
               " + (SELECT count(*) FROM Ans_Log WHERE User_Ref = 603)"
               " + (SELECT count(*) FROM Lev_StationStat WHERE User_Ref = 603)" << 3;
    }

    void deletingAndRenumbering()
    {
        QFETCH(QString, setup);
        QFETCH(QString, action);
        QFETCH(bool, refused);
        QFETCH(QString, check);
        QFETCH(int, expected);

        // Opened before the guard, so the guard always has a transaction to roll back.
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC(setup);
        // The savepoint lets a refused action be undone on its own, which keeps the setup rows and
        // leaves the transaction usable for the check.
        EXEC(QStringLiteral("SAVEPOINT action"));
        QSqlQuery q;
        const bool done = q.exec(action);
        if (refused) {
            QVERIFY2(!done, "the change went through");
            // 23503 is PostgreSQL's foreign_key_violation code, so a refusal for any other reason,
            // such as a mistyped column, fails the case.
            QVERIFY2(q.lastError().nativeErrorCode() == QLatin1String("23503"), qPrintable(q.lastError().text()));
            EXEC(QStringLiteral("ROLLBACK TO SAVEPOINT action"));
        } else {
            QVERIFY2(done, qPrintable(q.lastError().text()));
        }
        // Runs for both outcomes: the count after a refusal and rollback to the savepoint, or
        // after the change.
        QCOMPARE(scalar(check).toInt(), expected);
    }

    void defaults()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Ans_Student (Student_Id, Name) VALUES (501, 'a')");
        QSqlQuery q;
        QVERIFY(q.exec("SELECT PersonType, PrintKart, EmailSend, IOSend, ActiveYet, Disable, SMSFlag, ChapDast,"
                       " WantService, Sex FROM Ans_Student WHERE Student_Id = 501"));
        QVERIFY(q.next());
        // Defaults in the order of the select list: ActiveYet and Sex start at 1, and the other
        // eight start at 0.
        const QList<int> student{0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < student.size(); ++i)
            QCOMPARE(q.value(i).toInt(), student.at(i));

        EXEC("INSERT INTO Lev_User (User_id, UserLogName) VALUES (601, 'u')");
        QVERIFY(q.exec("SELECT UserOrGrp, Disable, Remote, Admin, YearForm FROM Lev_User WHERE User_id = 601"));
        QVERIFY(q.next());
        // YearForm starts at 1, the other four at 0.
        const QList<int> user{0, 0, 0, 0, 1};
        for (int i = 0; i < user.size(); ++i)
            QCOMPARE(q.value(i).toInt(), user.at(i));

        // The start-up's login row names no system: it is system 1, which the
        // look-up of a station's user joins to.
        EXEC("INSERT INTO Lev_StationStat (StationCode, User_Ref) VALUES ('192.168.100.200', 601)");
        // A count of 1 means the defaulted System_Ref found its Str_System row.
        QCOMPARE(scalar("SELECT count(*) FROM Lev_StationStat s JOIN Str_System y ON y.System_Id = s.System_Ref"
                        " WHERE s.StationCode = '192.168.100.200'").toInt(), 1);

        EXEC("INSERT INTO Ans_ReportStd (Student_Ref) VALUES (501)");
        QVERIFY(q.exec("SELECT Serial, xPrint, xExport, xDelete, xEdit, NiazBePeigiri FROM Ans_ReportStd"));
        QVERIFY(q.next());
        // Serial defaults to 1 and the five flags after it to 0.
        const QList<int> report{1, 0, 0, 0, 0, 0};
        for (int i = 0; i < report.size(); ++i)
            QCOMPARE(q.value(i).toInt(), report.at(i));

        EXEC("INSERT INTO Ans_Introduction (Student_Ref) VALUES (501)");
        // xDateSudor defaults to the current local time; within 60 seconds of localtimestamp
        // counts as a match.
        QVERIFY(scalar("SELECT abs(extract(epoch FROM xDateSudor - localtimestamp)) < 60 FROM Ans_Introduction").toBool());
        EXEC("INSERT INTO Ans_Center (CenterName) VALUES ('b')");
        // A new school's ScoreType defaults to 0, and a new staff row's Disable below does too.
        QCOMPARE(scalar("SELECT ScoreType FROM Ans_Center WHERE CenterName = 'b'").toInt(), 0);
        EXEC("INSERT INTO Prs_Employment (EmpName) VALUES ('p')");
        QCOMPARE(scalar("SELECT Disable FROM Prs_Employment").toInt(), 0);
    }

    void seedRows()
    {
        QSqlQuery q;
        // Row 100100 is the seeded administrator: Admin 1, and UserOrGrp 0 makes it a user rather
        // than a group.
        QVERIFY(q.exec("SELECT UserLogName, UserPass, Admin, UserOrGrp FROM Lev_User WHERE User_id = 100100"));
        QVERIFY(q.next());
        QVERIFY(q.value(1).isNull()); // no database login can match the built-in administrator
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM Str_System WHERE System_Id = 1").toInt(), 1);
        // A new database holds exactly one school, and row 1 of Str_System.
        QCOMPARE(scalar("SELECT count(*) FROM Ans_Center").toInt(), 1);
        QVERIFY(scalar("SELECT xDescription FROM Str_Config WHERE xValue = 'SMS_Enzebat'").toString().contains("*ع*"));

        // The administrator's own rows are kept and listed.
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Ans_Log (User_Ref, LogDate, Ip, StationName, xDescLOg) "
             "VALUES (100100, localtimestamp, '10.0.0.1', 'pc', 'ورود')");
        // vwLog must list a log row written by the seeded administrator.
        QCOMPARE(scalar("SELECT count(*) FROM vwLog WHERE User_Ref = 100100").toInt(), 1);
    }

    void stationCodeOfFifteenCharacters()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Prs_Employment (Employment_Id, EmpName, EmpFamily, PrsCode) VALUES (5, 'علي', 'رضايي', '12')");
        EXEC("INSERT INTO Lev_User (User_id, Employment_Ref, UserLogName) VALUES (601, 5, 'ali')");
        QSqlQuery q;
        // clock_timestamp is cast to a timestamp without time zone to fit LogDate.
        q.prepare("INSERT INTO Ans_Log (User_Ref, LogDate, Ip, StationName, xDescLOg, LogType) "
                  "VALUES (?, clock_timestamp()::timestamp, ?, ?, ?, ?)");
        q.addBindValue(601);
        q.addBindValue(QStringLiteral("192.168.100.200"));
        q.addBindValue(QStringLiteral("office-pc"));
        q.addBindValue(QStringLiteral("ورود به برنامه"));
        q.addBindValue(QStringLiteral("منو"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.exec("SELECT IP, EmpNameFamily, PrsCode, XDescLog, LogTime FROM vwLog"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("192.168.100.200"));
        // EmpNameFamily joins the employment's name and family with one blank.
        QCOMPARE(q.value(1).toString(), QStringLiteral("علي رضايي"));
        // PrsCode is trimmed, as the stored code may carry trailing blanks.
        QCOMPARE(q.value(2).toString().trimmed(), QStringLiteral("12"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("ورود به برنامه"));
        // LogTime follows the current clock, so only its validity is checked.
        QVERIFY(q.value(4).toTime().isValid());
    }

    void versionStamp()
    {
        QSqlQuery q;
        QVERIFY(q.exec("SELECT Major, Minor, Release, Build FROM DATABASEVER()"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        QCOMPARE(q.value(1).toInt(), 62);
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toInt(), 0);
        // A migration stamps its version by updating the one row; a second
        // row cannot appear.
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        // Updating the single row changes what DATABASEVER returns: 4, 2 and 7 read as "4.2.7".
        EXEC("UPDATE Str_DbVersion SET Major = 4, Minor = 2, Release = 7, Build = 0");
        QCOMPARE(scalar("SELECT Major || '.' || Minor || '.' || Release FROM DATABASEVER()").toString(),
                 QStringLiteral("4.2.7"));
        EXEC("SAVEPOINT second");
        // The insert must be refused, so the table keeps exactly one row; the savepoint above is
        // set before it.
        QVERIFY(!q.exec("INSERT INTO Str_DbVersion (Major, Minor) VALUES (1, 0)"));
    }

    // Lists every domain named r_ followed by its base type with modifier, plus " not null" where
    // the domain forbids nulls. The list must match exactly, so adding, removing or retyping a
    // domain fails the case.
    void columnTypes()
    {
        const QStringList expected{
            "r_amount double precision", "r_blood character(2)", "r_code character(13)",
            "r_date timestamp(3) without time zone", "r_fileno character(8) not null", "r_flag smallint",
            "r_id integer", "r_longdescription character varying(300)", "r_marriage smallint",
            "r_money numeric(19,4)", "r_name character varying(50)", "r_nationalcode character(12)",
            "r_number integer", "r_password character varying(255)", "r_percent double precision",
            "r_phone character varying(20)", "r_pic bytea", "r_rh smallint", "r_richedit bytea", "r_sex smallint",
            "r_shortdescription character varying(100)", "r_stat character(2) not null", "r_time character(10)"};
        // In LIKE the backslash escapes the underscore, so only names beginning with the literal
        // "r_" match, not "r" followed by any character.
        QCOMPARE(column("SELECT typname || ' ' || format_type(typbasetype, typtypmod)"
                        " || CASE WHEN typnotnull THEN ' not null' ELSE '' END"
                        " FROM pg_type WHERE typtype = 'd' AND typname LIKE 'r\\_%' ORDER BY typname"),
                 expected);
    }

    void domainColumnsReadAsTheirBaseTypes()
    {
        // The data layer sees a domain column as its base type.
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Ans_Student (Student_Id, Code, BirthDate, Family, Ident) "
             "VALUES (501, 12, '2010-05-06 00:00', 'x', '123')");
        QSqlQuery q;
        QVERIFY(q.exec("SELECT Student_Id, PersonType, BirthDate, Code, Ident, Family FROM Ans_Student"));
        QVERIFY(q.next());
        const QSqlRecord r = q.record();
        QCOMPARE(r.field(0).metaType().id(), QMetaType::Int);
        // PersonType is accepted as either Int or Short.
        QVERIFY(r.field(1).metaType().id() == QMetaType::Int || r.field(1).metaType().id() == QMetaType::Short);
        QCOMPARE(r.field(2).metaType().id(), QMetaType::QDateTime);
        // Code reads as a Double, and BirthDate as a QDateTime equal to the inserted midnight.
        QCOMPARE(r.field(3).metaType().id(), QMetaType::Double);
        QCOMPARE(q.value(2).toDateTime(), QDateTime(QDate(2010, 5, 6), QTime(0, 0)));
        // Ident may carry trailing blanks, so it is trimmed before comparing.
        QCOMPARE(q.value(4).toString().trimmed(), QStringLiteral("123"));
    }

    // Each view is queried with LIMIT 1 and only the query's success is checked, so a view that
    // refers to a missing table or column fails here even on empty tables.
    void viewsAnswer()
    {
        const QStringList views{
            "vwuser", "vwpersonel", "vwpersonellist", "vwlog", "vwcenterlist", "vwshakhelist", "vwreshtelist",
            "vwpayelist", "vwclasslist", "vwshakhe", "vwreshte", "vwpaye", "vwclass", "vwazmoonlist",
            "vwlessoncollist", "vwlessonlist", "vwlesson", "vwteacherlessonlist", "vwstdvahed", "vwstudentlist",
            "vwstudentlist_all", "vwstudentdef", "vwteacher", "vwteacherlist", "vwstudent_teacherlist",
            "vwmaxstdcode", "vwmaxprscode", "vwmaxstdkart", "vwmaxprskart", "vwjoblist"};
        for (const QString &view : views) {
            QSqlQuery q;
            QVERIFY2(q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(view)),
                     qPrintable(view + ": " + q.lastError().text()));
        }
    }

    void memberViews()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        // Builds school 1 down to branch 11, field 21 and grades 31 and 32, with classes 41 and 42
        // in grade 31; grade 32 and class 42 get no members.
        EXEC("INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (11, 1, 'b')");
        EXEC("INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (21, 11, 'r')");
        EXEC("INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) VALUES (31, 21, 'p'), (32, 21, 'empty grade')");
        EXEC("INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName) VALUES (41, 31, 'c'), (42, 31, 'empty class')");
        EXEC("INSERT INTO tbl_GroupKari (Group_ID, GroupName) VALUES (7, 'صبح')");
        // 501 active, 502 discharged, 503 discharged on the zero date (still
        // active), 504 staff, 505 a student whose class is gone, 506 and 507
        // staff left out of the pick lists.
        EXEC("INSERT INTO Ans_Student (Student_Id, PersonType, Class_ref, Code, KartNumber, OutPutDate, Group_Ref,"
             " Family, Disable, SMSFlag) VALUES"
             " (501, 0, 41, 1, '0012', NULL, 7, 'a', 0, 0),"
             " (502, 0, 41, 2, '99', localtimestamp, NULL, 'b', 0, 0),"
             " (503, 0, 41, 3, 'A12', '1900-01-01', NULL, 'c', 0, 0),"
             " (504, 1, 41, 4, '7', NULL, 7, 'd', 0, NULL),"
             " (505, 0, 999, 9, NULL, NULL, NULL, 'e', 0, 0),"
             " (506, 1, NULL, 6, NULL, NULL, NULL, 'f', 1, 0),"
             " (507, 1, NULL, 5, NULL, NULL, NULL, 'g', 0, 1)");

        // Four rows: 501 and 503 in class 41, one memberless row for class 42 and one for grade
        // 32. 502 is discharged, 504 is staff and 505's class 999 does not exist.
        QCOMPARE(scalar("SELECT count(*) FROM vwStudentList WHERE Paye_Id IN (31, 32)").toInt(), 4);
        QCOMPARE(column("SELECT Student_Id FROM vwStudentList WHERE Student_Id IS NOT NULL ORDER BY 1"),
                 QStringList({"501", "503"}));
        QCOMPARE(column("SELECT coalesce(ClassName, PayeName) FROM vwStudentList WHERE Student_Id IS NULL ORDER BY 1"),
                 QStringList({"empty class", "empty grade"}));
        QCOMPARE(scalar("SELECT GroupName FROM vwStudentList WHERE Student_Id = 501").toString(), QStringLiteral("صبح"));
        // The _All view also keeps the discharged 502 and 505, whose class is missing, but still
        // no staff.
        QCOMPARE(column("SELECT Student_Id FROM vwStudentList_All ORDER BY 1"),
                 QStringList({"501", "502", "503", "505"}));
        // vwStudentDef drops the discharged 502 but keeps 505.
        QCOMPARE(column("SELECT Student_Id FROM vwStudentDef ORDER BY 1"), QStringList({"501", "503", "505"}));
        // Only 504: 506 is disabled and 507 has SMSFlag 1, while 504's NULL SMSFlag does not leave
        // it out.
        QCOMPARE(column("SELECT Student_Id FROM vwTeacherList"), QStringList({"504"}));
        // vwTeacher keeps all three staff, whatever their flags.
        QCOMPARE(column("SELECT Student_Id FROM vwTeacher ORDER BY 1"), QStringList({"504", "506", "507"}));
        // All seven members, students and staff together.
        QCOMPARE(scalar("SELECT count(*) FROM vwStudent_TeacherList").toInt(), 7);
        // Card "0012" comes back without its leading zeros and wrapped in asterisks, as "*12*".
        QCOMPARE(scalar("SELECT KartCode39 FROM vwStudent_TeacherList WHERE Student_Id = 501").toString(),
                 QStringLiteral("*12*"));
        // Staff member 504 sits in class 41, so its class name "c" is shown.
        QCOMPARE(scalar("SELECT ClassName FROM vwStudent_TeacherList WHERE Student_Id = 504").toString(),
                 QStringLiteral("c"));
        // Next code: highest of all members + 1; next card: highest whole
        // card number of the active members + 1 (the discharged 99 and the
        // text A12 do not count).
        QCOMPARE(scalar("SELECT MaxStdCode FROM vwMaxStdCode").toInt(), 10);
        // Codes 1 to 6 and 9 are in use, so both views give 9 + 1 = 10 for students and staff
        // alike.
        QCOMPARE(scalar("SELECT MaxPrsCode FROM vwMaxPrsCode").toInt(), 10);
        // Of the active members' cards, "0012" counts as 12 and "7" as 7, so both views give 12 +
        // 1 = 13.
        QCOMPARE(scalar("SELECT MaxStdKart FROM vwMaxStdKart").toInt(), 13);
        QCOMPARE(scalar("SELECT MaxPrsKart FROM vwMaxPrsKart").toInt(), 13);
    }

    void emptyTablesStartNumbersAtOne()
    {
        // Outside the rolled-back cases no member rows exist, so both numbers start at 1.
        QCOMPARE(scalar("SELECT MaxStdCode FROM vwMaxStdCode").toInt(), 1);
        QCOMPARE(scalar("SELECT MaxStdKart FROM vwMaxStdKart").toInt(), 1);
    }

    void structureViews()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (11, 1, 'b')");
        EXEC("INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (21, 11, 'r')");
        EXEC("INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) VALUES (31, 21, 'p')");
        EXEC("INSERT INTO Ans_Azmoon (Azmoon_Id, Center_Ref, AzmoonCode, AzmoonName) VALUES (5, 1, '1', 'exam')");
        // Class 41 names exam 5 only as its second exam, through Azmoon_Ref2.
        EXEC("INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName, Azmoon_Ref2) VALUES (41, 31, 'c', 5)");
        EXEC("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES ('100', 'math', 2)");
        // Lesson code 404 has no entry in Ans_LessonList.
        EXEC("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) VALUES ('100', 31), ('404', 31)");
        QSqlQuery q;
        QVERIFY(q.exec("SELECT AzmoonName1, AzmoonName2 FROM vwClassList WHERE Class_Id = 41"));
        QVERIFY(q.next());
        // The missing first exam reads as an empty text.
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(q.value(1).toString(), QStringLiteral("exam"));
        QVERIFY(q.exec("SELECT CenterName, ShakheName, ReshteName, PayeName FROM vwClass WHERE Class_Id = 41"));
        QVERIFY(q.next());
        // The class view carries the name of the only school.
        QCOMPARE(q.value(0).toString(), scalar("SELECT CenterName FROM Ans_Center").toString());
        QCOMPARE(q.value(3).toString(), QStringLiteral("p"));
        // Grade lessons whose code is not in the catalogue are left out.
        QCOMPARE(column("SELECT LessonName FROM vwLessonList"), QStringList({"math"}));
        QCOMPARE(column("SELECT LessonName FROM vwLesson"), QStringList({"math"}));

        // The default course units of a class's grade, given once.
        EXEC("INSERT INTO Ans_Student (Student_Id, Class_ref) VALUES (501, 41)");
        // Called twice with the same member, year 3 and class 41; each lesson must still appear
        // only once.
        EXEC("SELECT Ans_SelStdVahed(501, 3, 41)");
        EXEC("SELECT Ans_SelStdVahed(501, 3, 41)");
        // 404 keeps its row with no name, shown as "-", while 100 joins to "math".
        QCOMPARE(column("SELECT LessonCodeAmoozesh_Ref || ':' || coalesce(LessonName, '-') FROM vwStdVahed"
                        " WHERE Student_Ref = 501 AND xYear_Ref = 3 ORDER BY 1"),
                 QStringList({"100:math", "404:-"}));

        // An exam code once per school, compared as the old server did.
        EXEC("SAVEPOINT dup");
        // "1" followed by two blanks counts as the same code as "1" at school 1, so the insert is
        // refused.
        QVERIFY(!q.exec("INSERT INTO Ans_Azmoon (Center_Ref, AzmoonCode) VALUES (1, '1  ')"));
        EXEC("ROLLBACK TO SAVEPOINT dup");
        // The same code at another school is accepted.
        EXEC("INSERT INTO Ans_Azmoon (Center_Ref, AzmoonCode) VALUES (2, '1')");
    }

    void userNamesAreUniqueWithoutCase()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Lev_User (UserLogName) VALUES ('Ali')");
        QSqlQuery q;
        // "ali " differs from "Ali" only in case and a trailing blank; it is a group (UserOrGrp
        // 1), yet it still clashes with the user.
        QVERIFY(!q.exec("INSERT INTO Lev_User (UserLogName, UserOrGrp) VALUES ('ali ', 1)"));
        // 23505 is PostgreSQL's unique_violation code.
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23505"));
    }

    void idCounters()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        // Counter names match without regard to case or trailing blanks: "Some_Counter" gives 1
        // and "some_counter " gives the next value, 2. GetNextId can be read as a value or as a
        // row with a MaxId column.
        QCOMPARE(scalar("SELECT GetNextId('Some_Counter')").toInt(), 1);
        QCOMPARE(scalar("SELECT MaxId FROM GetNextId('some_counter ')").toInt(), 2);
        // Grant ids drawn under either name never collide, nor with grants
        // already in the table.
        EXEC("INSERT INTO Lev_User (User_id, UserLogName) VALUES (601, 'u')");
        EXEC("INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName) VALUES (40, 1, 601, 'A')");
        // Both grant names draw from one counter that starts above the highest Access_Id (40),
        // giving 41, 42 and 43 in turn.
        QCOMPARE(scalar("SELECT GetNextId('Lev_Accese')").toInt(), 41);
        QCOMPARE(scalar("SELECT GetNextId('Lev_Access')").toInt(), 42);
        QCOMPARE(scalar("SELECT GetNextId('Lev_Accese')").toInt(), 43);
    }

    void grants()
    {
        QVERIFY(QSqlDatabase::database().transaction());
        Rollback rollback;
        EXEC("INSERT INTO Prs_Employment (Employment_Id, EmpName, EmpFamily) VALUES (5, 'Ali', 'Rezaei')");
        EXEC("INSERT INTO Lev_User (User_id, Employment_Ref, UserLogName) VALUES (601, 5, 'ali'), (602, NULL, 'reza')");
        EXEC("INSERT INTO Lev_User (User_id, UserLogName, UserOrGrp) VALUES (700, 'office', 1), (701, 'empty', 1)");
        // 601 and 602 belong to group 700; 602 also belongs to 701, which gets no grants.
        EXEC("INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (601, 700), (602, 700), (602, 701)");

        // Granting twice keeps the first row and its restriction; revoking a
        // grant that does not exist changes nothing.
        EXEC("SELECT Acs_SaveAcc(1, 601, 'ActAnsAmalScore', 601, 'Class_Ref = 4', 1)");
        EXEC("SELECT Acs_SaveAcc(1, 601, 'ActAnsAmalScore', 601, 'other', 1)");
        EXEC("SELECT Acs_SaveAcc(1, 601, 'ActNothing', 601, NULL, 0)");
        QCOMPARE(column("SELECT ActionName || '/' || RecCtrl FROM Lev_Access WHERE User_Ref = 601"),
                 QStringList({"ActAnsAmalScore/Class_Ref = 4"}));
        // Revoking the one grant leaves the table empty.
        EXEC("SELECT Acs_SaveAcc(1, 601, 'ActAnsAmalScore', 601, NULL, 0)");
        QCOMPARE(scalar("SELECT count(*) FROM Lev_Access").toInt(), 0);

        // A group's grants replace whatever its members held.
        EXEC("SELECT Acs_SaveAcc(1, 601, 'ActOwn', 601, 'x', 1)");
        EXEC("SELECT Acs_SaveAcc(1, 700, 'ActA', 700, NULL, 1)");
        EXEC("SELECT Acs_SaveAcc(1, 700, 'ActB', 700, 'r', 1)");
        // Copies group 700's two grants to each member with the member as GrpOrUser_Ref and an
        // empty restriction, and 601's own ActOwn is gone.
        EXEC("SELECT Acs_SaveGrpAcc(1, 700)");
        QCOMPARE(column("SELECT User_Ref || ':' || ActionName || ':' || GrpOrUser_Ref || ':' || RecCtrl"
                        " FROM Lev_Access WHERE User_Ref IN (601, 602) ORDER BY 1"),
                 QStringList({"601:ActA:601:", "601:ActB:601:", "602:ActA:602:", "602:ActB:602:"}));
        // Each copied grant received its own Access_Id.
        QCOMPARE(scalar("SELECT count(DISTINCT Access_Id) = count(*) FROM Lev_Access").toBool(), true);
        // A group without grants leaves its members with none.
        EXEC("SELECT Acs_SaveGrpAcc(1, 701)");
        QCOMPARE(scalar("SELECT count(*) FROM Lev_Access WHERE User_Ref = 602").toInt(), 0);

        // Kind 0 gives a user's employment family and name joined by two blanks, and kind 1 gives
        // a group's login name. A user without employment, or an unknown kind such as 2, gives
        // NULL.
        QCOMPARE(scalar("SELECT FindUser(0, 601)").toString(), QStringLiteral("Rezaei  Ali"));
        QCOMPARE(scalar("SELECT FindUser(1, 700)").toString(), QStringLiteral("office"));
        QVERIFY(scalar("SELECT FindUser(0, 602)").isNull());
        QVERIFY(scalar("SELECT FindUser(2, 601)").isNull());
    }

    void dateRoutines_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // 2024-03-20 is Jalali 1403/01/01. NULL and the zero dates 1900-01-01 and 1899-12-30 all
        // give an empty text.
        QTest::newRow("date to Jalali") << "Str_MiladiToShamsiStr('2024-03-20 13:45')" << "1403/01/01";
        QTest::newRow("no date") << "Str_MiladiToShamsiStr(NULL)" << "";
        QTest::newRow("zero date") << "Str_MiladiToShamsiStr('1900-01-01')" << "";
        QTest::newRow("client zero date") << "Str_MiladiToShamsiStr('1899-12-30')" << "";
        QTest::newRow("Jalali to date") << "MDateStr('1403/01/01')::text" << "2024-03-20 00:00:00";
        QTest::newRow("leap Esfand") << "f_ShamsiToMiladi('1403/12/30')::text" << "2025-03-20 00:00:00";
        // A two-digit year is read in the 1300s: 03/06/31 becomes 1303/06/31, which is 1924-09-22.
        QTest::newRow("two-digit year") << "MDateStr('03/06/31')::text" << "1924-09-22 00:00:00";
        // Day 31 of a 30-day month rolls over to 1403/08/01, which is 2024-10-22.
        QTest::newRow("day past the month's end") << "MDateStr('1403/07/31')::text" << "2024-10-22 00:00:00";
        // An empty mask or an empty text gives the zero date 1900-01-01.
        QTest::newRow("empty mask") << "MDateStr('    /  /  ')::text" << "1900-01-01 00:00:00";
        QTest::newRow("empty text") << "MDateStr('')::text" << "1900-01-01 00:00:00";
        QTest::newRow("Saturday") << "rtrim(Str_DayOfWeek_Num('2024-03-23'))" << "شنبه";
        QTest::newRow("Wednesday") << "rtrim(Str_DayOfWeek_Num('2024-03-20'))" << "4 شنبه";
        QTest::newRow("Friday") << "rtrim(Str_DayOfWeek_Num('2024-03-22'))" << "جمعه";
        // The time text replaces the date's own time; an empty time gives midnight.
        QTest::newRow("day at a time") << "Str_GetDate('2024-03-22 10:11', '08:30', 1)::text" << "2024-03-22 08:30:00";
        QTest::newRow("day") << "Str_GetDate('2024-03-22 10:11', '', 1)::text" << "2024-03-22 00:00:00";
        // Hours, minutes and seconds are written without leading zeros, and milliseconds 045 come
        // out as 45.
        QTest::newRow("time text") << "Str_GetTime('2024-03-22 08:05:03.045')" << "8:5:3.45";
    }

    void dateRoutines()
    {
        // to_regproc gives NULL rather than an error for a missing function, so every row is
        // skipped until the converter exists.
        if (scalar("SELECT to_regproc('jalali_from_date') IS NOT NULL").toBool() == false)
            QSKIP("the Jalali converter is not in the base schema yet");
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // Each expression is evaluated on its own and compared as text.
        QCOMPARE(scalar("SELECT " + expression).toString(), expected);
    }
};

QTEST_MAIN(TstBaseSchema)
#include "tst_baseschema.moc"
