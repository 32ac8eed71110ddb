/*
 * Checks the base schema's neighbouring tables against what the application expects: column types
 * and single-column primary keys read from the PostgreSQL catalog, defaults seen through INSERT
 * ... RETURNING, the fixed verdict rows, and foreign-key behaviour when parents are deleted or
 * renumbered. initTestCase creates one database with a school, a year, an exam and lesson 'L1';
 * their ids are kept in members and put into statements by expand(). Statements that may be
 * refused go through tryExec(), each in a transaction of its own. All tests share the database and
 * keep their rows, so new keys come from a counter, random codes or max + 1.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "TestDatabase.h"

// The base schema's tables of scores, IVR, SMS, attendance, tuition and the
// canteen: the columns the station reads and writes, the defaults the
// delivery servers and the windows rely on, and the foreign keys that decide
// what a deletion of a member, a year, an exam or a user takes with it and
// what it refuses.
class TstSchemaNeighbours : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Id of the school made in initTestCase; replaces {center}.
    int m_center = 0;
    // Id of the active year made in initTestCase; replaces {year}.
    int m_year = 0;
    // Id of the exam made in initTestCase; replaces {exam}.
    int m_exam = 0;
    // Last student code handed out by newStudent(); counting up keeps codes distinct across every
    // row of every test.
    int m_lastStudent = 0;

    // Error text plus the statement that failed, for warnings and failure messages.
    static QString error(const QSqlQuery &q)
    {
        return q.lastError().text() + QStringLiteral(" in: ") + q.lastQuery();
    }

    // Placeholders of the statements below: ids of rows the fixture made.
    QString expand(QString sql, int student = 0) const
    {
        // sql is a copy, so replace() edits it in place and the chain returns it. Unknown
        // placeholders such as {id} are left for the caller, and a statement without {student}
        // ignores the student argument, which defaults to 0.
        return sql.replace(QLatin1String("{student}"), QString::number(student))
            .replace(QLatin1String("{year}"), QString::number(m_year))
            .replace(QLatin1String("{exam}"), QString::number(m_exam))
            .replace(QLatin1String("{center}"), QString::number(m_center));
    }

    // Runs a statement that must return a row, such as an INSERT ... RETURNING, and gives its
    // first column as int. A failure or an empty result returns 0, which callers reject by
    // checking for a value above 0.
    int insertId(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next()) {
            qWarning("%s", qPrintable(error(q)));
            return 0;
        }
        return q.value(0).toInt();
    }

    // Returns the first column of the first row. -999 marks a failed statement or an empty result,
    // so it can never equal an expected count or flag.
    int scalar(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next()) {
            qWarning("%s", qPrintable(error(q)));
            return -999;
        }
        // NULL must not pass for a default of 0.
        return q.value(0).isNull() ? -1 : q.value(0).toInt();
    }

    // Inserts a student of the fixture school with the next code and returns its Student_Id, or 0
    // on failure; the third call inserts code 3.
    int newStudent()
    {
        const int code = ++m_lastStudent;
        return insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family, Center_Ref) "
                                       "VALUES (%1, 'علي', 'رضايي', %2) RETURNING Student_Id")
                            .arg(code)
                            .arg(m_center));
    }

    // Runs one statement in a transaction of its own, so a refused statement
    // leaves the connection usable. Returns whether the server accepted it.
    bool tryExec(const QString &sql, QString *message = nullptr)
    {
        // PostgreSQL aborts the whole transaction after an error, so without one transaction per
        // call a refused statement would make every later statement fail until a rollback.
        QSqlDatabase c = db.connection();
        c.transaction();
        QSqlQuery q;
        const bool ok = q.exec(sql);
        // Written whether or not the statement succeeded; callers print it in failure messages,
        // and uniqueKeys inspects it after an expected refusal.
        if (message)
            *message = q.lastError().text();
        // Commit keeps accepted rows for the checks that follow; rollback ends the aborted
        // transaction.
        if (ok)
            c.commit();
        else
            c.rollback();
        return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One fresh database serves every test in this class.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        m_center = insertId(QStringLiteral(
            "INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id"));
        // insertId returns 0 on failure, so each fixture id must be positive before later tests
        // use it.
        QVERIFY(m_center > 0);
        // Years made later in this file are inserted with ActiveYear 0.
        m_year = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) "
                                         "VALUES (%1, '1403', 1) RETURNING xYear_Id")
                              .arg(m_center));
        QVERIFY(m_year > 0);
        m_exam = insertId(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, AzmoonCode, AzmoonName) "
                                         "VALUES (%1, 'EX1', 'ميان ترم') RETURNING Azmoon_Id")
                              .arg(m_center));
        QVERIFY(m_exam > 0);
        // Lesson 'L1' must exist before the score, check-list and defaults rows, which refer to it
        // through LessonCodeAmoozesh_Ref.
        QSqlQuery q;
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName) "
                                       "VALUES ('L1', 'رياضي')")),
                 qPrintable(error(q)));
    }

    // table.column rows that the station's windows, the shell's deletions and
    // the delivery servers use, with the type each must have.
    void columns_data()
    {
        // Each row is named table.column by addRow.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        const auto row = [](const char *table, const char *column, const char *type) {
            QTest::addRow("%s.%s", table, column) << QString::fromLatin1(table)
                                                  << QString::fromLatin1(column)
                                                  << QString::fromLatin1(type);
        };
        // Scores, evaluation and discipline.
        row("Ans_Score", "Score_Id", "integer");
        row("Ans_Score", "Student_Ref", "integer");
        row("Ans_Score", "xYear_Ref", "integer");
        // The same character(13) as LessonCodeAmoozesh_Ref of Ans_CheckList below.
        row("Ans_Score", "LessonCodeAmoozesh_Ref", "character(13)");
        row("Ans_Score", "Azmoon_Ref", "integer");
        row("Ans_Score", "Class_Ref", "integer");
        row("Ans_Score", "User_Ref", "integer");
        row("Ans_Score", "ScoreName", "character varying(50)");
        row("Ans_Score", "Num", "double precision");
        row("Ans_Score", "AzNum", "double precision");
        // Timestamps carry precision 3, that is milliseconds, spelled the way format_type prints
        // it.
        row("Ans_Score", "DateNum", "timestamp(3) without time zone");
        row("Ans_Score", "DateSabt", "timestamp(3) without time zone");
        row("Ans_Score", "CheckList_Ref", "integer");
        row("Ans_Score", "Description", "character varying(300)");
        row("Ans_CheckList", "CheckList_Id", "integer");
        row("Ans_CheckList", "LessonCodeAmoozesh_Ref", "character(13)");
        row("Ans_CheckList", "CheckListCode", "character(13)");
        row("Ans_CheckList", "CheckListName", "character varying(300)");
        row("Ans_CheckList", "Disable", "smallint");
        row("Ans_CheckList", "CheckListCode_Sazman", "character(13)");
        row("Ans_CheckList", "CheckListDesc", "character varying(300)");
        row("Ans_ScoreType", "ScoreName", "character varying(50)");
        row("Ans_ScoreType", "ScoreCode", "character(13)");
        row("Ans_ScoreType", "ScoreValueAz", "double precision");
        row("Ans_ScoreType", "ScoreValueTa", "double precision");
        row("Ans_ScoreType", "Mokhafaf", "character(4)");
        row("Ans_SumScoreDesc", "ScoreDesc", "character varying(100)");
        row("Ans_Enzebat", "Enz_Id", "integer");
        // Code is character(10), which PostgreSQL pads to that width on storage; uniqueKeys
        // inserts code 'E1' into it.
        row("Ans_Enzebat", "Code", "character(10)");
        row("Ans_Enzebat", "xDesc", "character varying(100)");
        row("Ans_Enzebat", "NumEghmaz", "integer");
        row("Ans_Enzebat", "Score", "double precision");
        row("Ans_Enzebat", "Type", "smallint");
        row("Ans_Enzebat", "IO", "smallint");
        row("Ans_StdEnzebat", "Student_Ref", "integer");
        row("Ans_StdEnzebat", "Enz_Ref", "integer");
        row("Ans_StdEnzebat", "xDate", "timestamp(3) without time zone");
        row("Ans_StdEnzebat", "xDesc", "character varying(300)");
        row("Ans_StdEnzebat", "xYear_Ref", "integer");
        row("Ans_StdEnzebat", "Class_Ref", "integer");
        row("Ans_StdEnzebat", "xDelete", "smallint");
        row("Ans_TmpAverageClass", "IPAddress", "character varying(50)");
        row("Ans_TmpAverageClass", "Azmoon_Ref", "integer");
        row("Ans_TmpAverageClass", "Paye_Ref", "integer");
        row("Ans_TmpAverageClass", "Student_Ref", "integer");
        row("Ans_TmpAverageClass", "Average", "double precision");
        row("Ans_TmpAverageClass", "RotbeStd_Paye", "integer");
        row("Ans_TmpAverageLesson", "Student_Ref", "integer");
        row("Ans_TmpAverageLesson", "Grade", "double precision");
        row("Temp_KarnameTosifi", "Student_Ref", "integer");
        row("Temp_KarnameTosifi", "ScoreName6", "character varying(50)");
        row("Temp_KarnameTosifiScore", "Student_Ref", "integer");
        row("Temp_KarnameTosifiScore", "DarPaye6", "integer");
        // IVR.
        row("Ans_IncomeCall", "Call_Id", "integer");
        row("Ans_IncomeCall", "Student_Ref", "integer");
        row("Ans_IncomeCall", "CallNumber", "character varying(50)");
        row("Ans_IncomeCall", "StartTime", "timestamp(3) without time zone");
        row("Ans_IncomeCall", "EndTime", "timestamp(3) without time zone");
        row("Ans_IncomeCallDetail", "Call_Ref", "integer");
        row("Ans_IncomeCallDetail", "xFlag", "integer");
        row("Ans_IncomeCallDetail", "ID_Ref", "character(13)");
        row("Ans_PublicSoundFile", "Center_Ref", "integer");
        row("Ans_PublicSoundFile", "PublicFileName", "character varying(100)");
        // SMS.
        row("Sms_SMS", "Sms_Id", "integer");
        row("Sms_SMS", "User_Ref", "integer");
        row("Sms_SMS", "Student_Ref", "integer");
        row("Sms_SMS", "GrpSmsName_Ref", "character varying(50)");
        // The message body is unbounded text, unlike the varchar widths around it.
        row("Sms_SMS", "Msg", "text");
        row("Sms_SMS", "Phone", "character varying(20)");
        row("Sms_SMS", "AutoSendDate", "timestamp(3) without time zone");
        row("Sms_SMS", "TryMax", "integer");
        row("Sms_SMS", "TryNo", "integer");
        row("Sms_SMS", "IsValid", "smallint");
        row("Sms_SMS", "Send_FeedBack", "integer");
        row("Sms_SMS", "SMSNumber", "character varying(50)");
        row("Sms_SMS", "RecSms_Ref", "integer");
        row("Sms_SMS", "ErrorDesc", "character varying(100)");
        row("Sms_RecSMS", "RecSms_Id", "integer");
        row("Sms_RecSMS", "Flag", "smallint");
        row("Sms_RecSMS", "Student_Ref", "integer");
        row("Sms_RecSMS", "CallerNo", "character varying(20)");
        row("Sms_SmsNumber", "SMSNumber", "character varying(50)");
        row("Sms_SmsNumber", "UserName", "character varying(50)");
        row("Sms_SMSGroup", "GrpSms_Id", "integer");
        row("Sms_Election", "Election_Id", "integer");
        row("Sms_Election", "Q10Title", "character varying(50)");
        row("Sms_Balance", "Balance_Id", "integer");
        row("Sms_Setup", "FirstSms", "character varying(1000)");
        row("Sms_DefaultSms", "SmsText", "text");
        row("Sms_MsgPublic", "Code_Id", "character(13)");
        row("Sms_MenuPrv", "MenuCode", "integer");
        // Attendance.
        row("Ans_IO", "Io_Id", "integer");
        row("Ans_IO", "Device", "integer");
        row("Ans_IO", "Kart", "character varying(50)");
        row("Ans_IO", "Student_Ref", "integer");
        // xDate and xTime hold fixed-width text, as in '1403/07/01' (10 characters) and '07:30'
        // (5) that defaults_data inserts.
        row("Ans_IO", "xDate", "character(10)");
        row("Ans_IO", "xTime", "character(5)");
        row("Ans_IO", "Type", "smallint");
        row("Ans_IO", "TransferDate", "timestamp(3) without time zone");
        row("Ans_IO", "xDelete", "smallint");
        row("Ans_IO", "SMS_Ref", "integer");
        row("Ans_IO", "Enz_Ref", "integer");
        row("tbl_GroupKari", "Group_ID", "integer");
        row("tbl_GroupKari", "GroupName", "character varying(50)");
        // The same character(10) date text as Ans_IO.xDate.
        row("tbl_GroupKariDtl", "xDate", "character(10)");
        row("tbl_GroupKariDtl", "Sh_Ref", "integer");
        row("tbl_Shifts", "SH_From1", "character(5)");
        row("tbl_ClockRecord", "Clock_BarCode", "character varying(8)");
        row("tbl_ClockRecord", "Clock_BTime", "smallint");
        // The holiday date itself is the table's key, see rowKeys.
        row("tbl_Holiday", "Holiday", "character(10)");
        row("Ans_IODevice", "DeviceName", "character varying(50)");
        row("Ans_IOSMSSeting", "Mobile", "character varying(100)");
        row("Ans_IOSMSSeting", "MsgOutput_", "character varying(1000)");
        // Tuition and canteen.
        row("Sal_StdPayRoll", "StdPayRoll_Id", "integer");
        row("Sal_StdPayRoll", "xYear_Ref", "integer");
        row("Sal_StdPayRoll", "Student_Ref", "integer");
        row("Sal_StdPayRoll", "PayRoll_Ref", "integer");
        // Quantities and amounts are double precision, not numeric.
        row("Sal_StdPayRoll", "xNo", "double precision");
        row("Sal_StdPayRoll", "xAmount", "double precision");
        row("Sal_StdPayRoll", "xDescription", "character varying(200)");
        row("Sal_StdPayRoll", "InputDate", "timestamp(3) without time zone");
        row("Sal_PayRoll", "PayRoll_Id", "integer");
        row("Sal_PayRoll", "PayRollName", "character varying(50)");
        row("Sal_PayRoll", "PayRollGroup_Ref", "integer");
        row("Sal_PayRollGroup", "xYear_Ref", "integer");
        row("Sal_Liquid", "Student_Ref", "integer");
        row("Sal_Liquid", "xYear_Ref", "integer");
        row("Sal_Check", "Student_Ref", "integer");
        row("Sal_Check", "xStatus", "character varying(50)");
        row("Sal_Section", "SectionName", "character varying(50)");
        row("Ans_Jeton", "JetonDate", "timestamp(3) without time zone");
        row("Ans_BoofeIO", "Student_Ref", "integer");
        row("Ans_BoofeFishes", "Fish_ID", "integer");
    }

    void columns()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        // A domain column is compared by the type the domain stands for.
        QSqlQuery q;
        // attname holds the folded lower-case name, so the column is lowered before the literal
        // comparison. An unknown table makes to_regclass return NULL and the query return no row,
        // which is reported as "column missing" rather than as an SQL error. For a domain column
        // the base type and its modifier are shown, so a domain over character(13) reports
        // character(13).
        q.prepare(QStringLiteral(
            "SELECT format_type(CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, "
            "                   CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END) "
            "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
            "WHERE a.attrelid = to_regclass(lower(?)) AND a.attname = lower(?) AND NOT a.attisdropped"));
        q.addBindValue(table);
        q.addBindValue(column);
        QVERIFY2(q.exec(), qPrintable(error(q)));
        QVERIFY2(q.next(), "column missing");
        // Compared with format_type's spelling, such as character varying(50), not the short
        // varchar(50).
        QCOMPARE(q.value(0).toString(), type);
    }

    // Windows write these tables back through datasets, which find a row by
    // its one-column primary key.
    void rowKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        // Primary-key column names as the catalog stores them, in lower case.
        const char *const rows[][2] = {
            {"Ans_Score", "score_id"},           {"Ans_ScoreType", "scorename"},
            {"Ans_CheckList", "checklist_id"},   {"Ans_Enzebat", "enz_id"},
            {"Ans_StdEnzebat", "stdenzebat_id"}, {"Ans_PublicSoundFile", "public_id"},
            {"Ans_IncomeCall", "call_id"},       {"Sms_SMS", "sms_id"},
            {"Sms_RecSMS", "recsms_id"},         {"Sms_Setup", "setup_id"},
            {"Sms_SmsNumber", "smsnumber"},      {"Sms_DefaultSms", "sms_id"},
            {"Sms_MsgPublic", "code_id"},        {"Sms_MenuPrv", "menucode"},
            {"Sms_Election", "election_id"},     {"Ans_IO", "io_id"},
            {"tbl_Shifts", "sh_id"},             {"tbl_GroupKari", "group_id"},
            {"tbl_GroupKariDtl", "groupdtl_id"}, {"tbl_Holiday", "holiday"},
            {"Ans_IOSMSSeting", "type"},         {"Sal_PayRollGroup", "payrollgroup_id"},
            {"Sal_PayRoll", "payroll_id"},       {"Sal_StdPayRoll", "stdpayroll_id"},
            {"Sal_Liquid", "liquid_id"},         {"Sal_Check", "check_id"},
            {"Sal_Section", "sectionname"},      {"Ans_Jeton", "jeton_id"},
        };
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
    }

    void rowKeys()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QSqlQuery q;
        // All primary-key columns are joined with commas, so a two-column key gives "a,b" and a
        // table without a primary key gives an empty value; both fail against the single expected
        // name.
        q.prepare(QStringLiteral("SELECT string_agg(a.attname, ',') FROM pg_index i "
                                 "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                                 "WHERE i.indrelid = to_regclass(lower(?)) AND i.indisprimary"));
        q.addBindValue(table);
        // An aggregate always returns one row, so this fails only when the statement itself
        // failed.
        QVERIFY2(q.exec() && q.next(), qPrintable(error(q)));
        QCOMPARE(q.value(0).toString(), key);
    }

    // What the tables fill in when a writer leaves a column out.
    void defaults_data()
    {
        // Each insert leaves the column under test out and returns it; expected is the integer its
        // default must produce.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("expected");
        // Completed by appending the name of the returned column.
        const QString sms = QStringLiteral("INSERT INTO Sms_SMS (Phone) VALUES ('09120000000') RETURNING ");
        const QString io = QStringLiteral("INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type) "
                                          "VALUES (1, '1403/07/01', '07:30', 1) RETURNING ");
        // Appended after "(Column", it forms (TransferDate > clock_timestamp() - interval '1
        // minute')::int, which is 1 for a stamp within the last minute, 0 for an older one, and
        // NULL (scalar gives -1) when no default filled it.
        const QString fresh = QStringLiteral(" > clock_timestamp() - interval '1 minute')::int");
        QTest::newRow("score ceiling 20")
            << QStringLiteral("INSERT INTO Ans_Score (LessonCodeAmoozesh_Ref) VALUES ('L1') RETURNING AzNum") << 20;
        QTest::newRow("score SendMail 0")
            << QStringLiteral("INSERT INTO Ans_Score (LessonCodeAmoozesh_Ref) VALUES ('L1') RETURNING SendMail") << 0;
        QTest::newRow("check-list item enabled")
            << QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref) VALUES ('L1') RETURNING Disable") << 0;
        QTest::newRow("discipline event not deleted")
            << QStringLiteral("INSERT INTO Ans_StdEnzebat (xDesc) VALUES ('') RETURNING xDelete") << 0;
        QTest::newRow("public message enabled")
            << QStringLiteral("INSERT INTO Ans_PublicSoundFile (PublicFileName) VALUES ('Public') RETURNING Disable") << 0;
        // Each sms row inserts a message of its own, so every default is read from a fresh row.
        QTest::newRow("sms waiting") << sms + QStringLiteral("Send_FeedBack") << 0;
        QTest::newRow("sms may be sent") << sms + QStringLiteral("IsValid") << 0;
        QTest::newRow("sms delivery report asked") << sms + QStringLiteral("IsNeedDelivery") << 1;
        QTest::newRow("sms stored in phone memory") << sms + QStringLiteral("Flash") << 1;
        QTest::newRow("sms DeliveryCount") << sms + QStringLiteral("DeliveryCount") << 0;
        QTest::newRow("sms DeliveryFlag") << sms + QStringLiteral("DeliveryFlag") << 1;
        QTest::newRow("sms not archived") << sms + QStringLiteral("IsArchive") << 0;
        QTest::newRow("received sms unread")
            << QStringLiteral("INSERT INTO Sms_RecSMS (CallerNo) VALUES ('09120000000') RETURNING Flag") << 0;
        QTest::newRow("received sms IsAnswerError")
            << QStringLiteral("INSERT INTO Sms_RecSMS (CallerNo) VALUES ('09120000000') RETURNING IsAnswerError") << 0;
        QTest::newRow("public code answers everyone")
            << QStringLiteral("INSERT INTO Sms_MsgPublic (Code_Id) VALUES ('100') RETURNING xFlag") << 0;
        QTest::newRow("sms settings reception normal")
            << QStringLiteral("INSERT INTO Sms_Setup (Farsi) VALUES (1) RETURNING StatusRecive") << 0;
        QTest::newRow("punch device 1") << io + QStringLiteral("Device") << 1;
        QTest::newRow("punch valid") << io + QStringLiteral("xDelete") << 0;
        QTest::newRow("punch stamped now") << io + QStringLiteral("(TransferDate") + fresh << 1;
        QTest::newRow("holiday official")
            << QStringLiteral("INSERT INTO tbl_Holiday (Holiday) VALUES ('1403/01/01') RETURNING Rasmi") << 1;
        // The three meal flags are summed; a NULL in any of them makes the sum NULL, which scalar
        // turns into -1.
        QTest::newRow("shift meal flags")
            << QStringLiteral("INSERT INTO tbl_Shifts (SH_ID) VALUES (1) "
                              "RETURNING Sh_sobhaneh + Sh_nahar + Sh_sham")
            << 0;
        // Nine flags are summed the same way, so one NULL default fails the row.
        QTest::newRow("attendance rules off")
            << QStringLiteral("INSERT INTO Ans_IOSMSSeting (Type) VALUES (0) RETURNING "
                              "Takhir + EnzTakhir + Gheibat + EnzGheibat + TajilExit + EnzTajilExit "
                              "+ SMSConfirm + Input_ + Output_")
            << 0;
        QTest::newRow("instalment by default")
            << QStringLiteral("INSERT INTO Sal_Liquid (xAmount) VALUES (1) RETURNING xIsLiquid") << 0;
        QTest::newRow("instalment not received")
            << QStringLiteral("INSERT INTO Sal_Liquid (xAmount) VALUES (1) RETURNING xIsPayed") << 0;
        QTest::newRow("billed item stamped now")
            << QStringLiteral("INSERT INTO Sal_StdPayRoll (xNo) VALUES (1) RETURNING (InputDate") + fresh << 1;
        QTest::newRow("canteen swipe device 1")
            << QStringLiteral("INSERT INTO Ans_BoofeIO (Kart) VALUES ('1') RETURNING Device") << 1;
        QTest::newRow("canteen swipe stamped now")
            << QStringLiteral("INSERT INTO Ans_BoofeIO (Kart) VALUES ('2') RETURNING (TransferDate") + fresh << 1;
    }

    // Rows inserted here stay in the database, since scalar runs outside tryExec and nothing rolls
    // them back.
    void defaults()
    {
        QFETCH(QString, insert);
        QFETCH(int, expected);
        QCOMPARE(scalar(insert), expected);
    }

    // The verdict bands are joined into one string ordered by ID, so a missing, extra or renamed
    // band or a moved bound changes it.
    void verdictRows()
    {
        QSqlQuery q;
        QVERIFY2(q.exec(QStringLiteral(
                     "SELECT string_agg(ID || ':' || Score_Az || '-' || Score_Ta || ' ' || ScoreDesc, ', ' "
                     "ORDER BY ID) FROM Ans_SumScoreDesc")),
                 qPrintable(error(q)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(),
                 QStringLiteral("1:0-59 Failed, 2:59-64 Conditional, 3:65-1000 Pass"));
    }

    // Deleting a member: the rows that go with the member, and the rows that
    // must be deleted first (the member deletion does that) so a forgotten
    // step fails instead of leaving orphans.
    void memberDeletion_data()
    {
        // child inserts a row referring to the student, count counts those rows, and cascades says
        // whether deleting the student takes them along (true) or is refused (false).
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("cascades");
        QTest::newRow("scores")
            << QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, Azmoon_Ref, LessonCodeAmoozesh_Ref, "
                              "User_Ref, Num) VALUES ({student}, {year}, {exam}, 'L1', 100100, 18)")
            << QStringLiteral("SELECT count(*) FROM Ans_Score WHERE Student_Ref = {student}") << true;
        QTest::newRow("discipline events")
            << QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, xYear_Ref) VALUES ({student}, {year})")
            << QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Student_Ref = {student}") << true;
        QTest::newRow("calls")
            << QStringLiteral("INSERT INTO Ans_IncomeCall (Student_Ref, StartTime) "
                              "VALUES ({student}, clock_timestamp())")
            << QStringLiteral("SELECT count(*) FROM Ans_IncomeCall WHERE Student_Ref = {student}") << true;
        QTest::newRow("billed tuition items")
            << QStringLiteral("INSERT INTO Sal_StdPayRoll (Student_Ref, xYear_Ref, xNo, xAmount) "
                              "VALUES ({student}, {year}, 1, 1000)")
            << QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll WHERE Student_Ref = {student}") << false;
        QTest::newRow("cash receipts")
            << QStringLiteral("INSERT INTO Sal_Liquid (Student_Ref, xYear_Ref, xAmount) VALUES ({student}, {year}, 1)")
            << QStringLiteral("SELECT count(*) FROM Sal_Liquid WHERE Student_Ref = {student}") << false;
        QTest::newRow("cheques")
            << QStringLiteral("INSERT INTO Sal_Check (Student_Ref, xYear_Ref, xAmount) VALUES ({student}, {year}, 1)")
            << QStringLiteral("SELECT count(*) FROM Sal_Check WHERE Student_Ref = {student}") << false;
    }

    // A fresh student per row keeps each case's counts to its own rows.
    void memberDeletion()
    {
        QFETCH(QString, child);
        QFETCH(QString, count);
        QFETCH(bool, cascades);
        const int student = newStudent();
        QVERIFY(student > 0);
        QString message;
        // The child row must be accepted first, or the case would test nothing.
        QVERIFY2(tryExec(expand(child, student), &message), qPrintable(message));
        // A refused deletion is rolled back by tryExec; an accepted one commits.
        const bool deleted =
            tryExec(expand(QStringLiteral("DELETE FROM Ans_Student WHERE Student_Id = {student}"), student));
        QCOMPARE(deleted, cascades);
        // With a cascade, the child rows and the student are both gone (0); with a refusal, both
        // remain (1).
        QCOMPARE(scalar(expand(count, student)), cascades ? 0 : 1);
        QCOMPARE(scalar(expand(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Student_Id = {student}"),
                               student)),
                 cascades ? 0 : 1);
    }

    // Parents that rows still point to are not deleted, and a parent whose key
    // changes takes the rows along. Each row: the referring row, the parent it
    // points to (made by "parent", whose id replaces {id}), and the check
    // after the parent's key moved by 1000.
    void parentKeys_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("rekey");
        QTest::addColumn<QString>("followed");

        // A separate year per case, inserted with ActiveYear 0.
        const QString year = QStringLiteral(
            "INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES ({center}, '1390', 0) RETURNING xYear_Id");
        // A random number is appended to the code so that each exam this test adds gets a code of
        // its own.
        const QString exam = QStringLiteral(
            "INSERT INTO Ans_Azmoon (Center_Ref, AzmoonCode, AzmoonName) "
            "VALUES ({center}, 'EX' || (random() * 1e9)::bigint, 'پايان ترم') RETURNING Azmoon_Id");
        // tbl_GroupKari and tbl_Shifts take their ids from the insert, so the next free id is max
        // + 1, or 1 on an empty table.
        const QString group = QStringLiteral(
            "INSERT INTO tbl_GroupKari (Group_ID, GroupName) "
            "SELECT COALESCE(max(Group_ID), 0) + 1, 'گروه' FROM tbl_GroupKari RETURNING Group_ID");
        const QString shift = QStringLiteral(
            "INSERT INTO tbl_Shifts (SH_ID, SH_Name) "
            "SELECT COALESCE(max(SH_ID), 0) + 1, 'صبح' FROM tbl_Shifts RETURNING SH_ID");

        QTest::newRow("year with scores")
            << year
            << QStringLiteral("INSERT INTO Ans_Score (xYear_Ref, LessonCodeAmoozesh_Ref) VALUES ({id}, 'L1')")
            << QStringLiteral("DELETE FROM Ans_Year WHERE xYear_Id = {id}")
            << QStringLiteral("UPDATE Ans_Year SET xYear_Id = {id} + 1000 WHERE xYear_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Ans_Score WHERE xYear_Ref = {id} + 1000");
        QTest::newRow("year with tuition groups")
            << year
            << QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('عمومي', {id})")
            << QStringLiteral("DELETE FROM Ans_Year WHERE xYear_Id = {id}")
            << QStringLiteral("UPDATE Ans_Year SET xYear_Id = {id} + 1000 WHERE xYear_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Sal_PayRollGroup WHERE xYear_Ref = {id} + 1000");
        QTest::newRow("year with cash receipts")
            << year << QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, xAmount) VALUES ({id}, 1)")
            << QStringLiteral("DELETE FROM Ans_Year WHERE xYear_Id = {id}")
            << QStringLiteral("UPDATE Ans_Year SET xYear_Id = {id} + 1000 WHERE xYear_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Sal_Liquid WHERE xYear_Ref = {id} + 1000");
        QTest::newRow("year with cheques")
            << year << QStringLiteral("INSERT INTO Sal_Check (xYear_Ref, xAmount) VALUES ({id}, 1)")
            << QStringLiteral("DELETE FROM Ans_Year WHERE xYear_Id = {id}")
            << QStringLiteral("UPDATE Ans_Year SET xYear_Id = {id} + 1000 WHERE xYear_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Sal_Check WHERE xYear_Ref = {id} + 1000");
        QTest::newRow("exam with scores")
            << exam
            << QStringLiteral("INSERT INTO Ans_Score (Azmoon_Ref, LessonCodeAmoozesh_Ref) VALUES ({id}, 'L1')")
            << QStringLiteral("DELETE FROM Ans_Azmoon WHERE Azmoon_Id = {id}")
            << QStringLiteral("UPDATE Ans_Azmoon SET Azmoon_Id = {id} + 1000 WHERE Azmoon_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Ans_Score WHERE Azmoon_Ref = {id} + 1000");
        // User names get a random suffix so that each case adds a distinct login name.
        QTest::newRow("user with scores")
            << QStringLiteral("INSERT INTO Lev_User (UserLogName) VALUES ('u' || (random() * 1e9)::bigint) "
                              "RETURNING User_id")
            << QStringLiteral("INSERT INTO Ans_Score (User_Ref, LessonCodeAmoozesh_Ref) VALUES ({id}, 'L1')")
            << QStringLiteral("DELETE FROM Lev_User WHERE User_id = {id}")
            << QStringLiteral("UPDATE Lev_User SET User_id = {id} + 1000 WHERE User_id = {id}")
            << QStringLiteral("SELECT count(*) FROM Ans_Score WHERE User_Ref = {id} + 1000");
        QTest::newRow("user with queued sms")
            << QStringLiteral("INSERT INTO Lev_User (UserLogName) VALUES ('u' || (random() * 1e9)::bigint) "
                              "RETURNING User_id")
            << QStringLiteral("INSERT INTO Sms_SMS (User_Ref, Phone) VALUES ({id}, '09120000000')")
            << QStringLiteral("DELETE FROM Lev_User WHERE User_id = {id}")
            << QStringLiteral("UPDATE Lev_User SET User_id = {id} + 1000 WHERE User_id = {id}")
            << QStringLiteral("SELECT count(*) FROM Sms_SMS WHERE User_Ref = {id} + 1000");
        QTest::newRow("check-list item with scores")
            << QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListName) "
                              "VALUES ('L1', 'جمع') RETURNING CheckList_Id")
            << QStringLiteral("INSERT INTO Ans_Score (CheckList_Ref, LessonCodeAmoozesh_Ref, ScoreName) "
                              "VALUES ({id}, 'L1', 'خوب')")
            << QStringLiteral("DELETE FROM Ans_CheckList WHERE CheckList_Id = {id}")
            << QStringLiteral("UPDATE Ans_CheckList SET CheckList_Id = {id} + 1000 WHERE CheckList_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Ans_Score WHERE CheckList_Ref = {id} + 1000");
        // A second school, so the fixture school that other tests use keeps its rows.
        QTest::newRow("school with public messages")
            << QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه دوم') RETURNING Center_Id")
            << QStringLiteral("INSERT INTO Ans_PublicSoundFile (Center_Ref, PublicFileName) VALUES ({id}, 'Public')")
            << QStringLiteral("DELETE FROM Ans_Center WHERE Center_Id = {id}")
            << QStringLiteral("UPDATE Ans_Center SET Center_Id = {id} + 1000 WHERE Center_Id = {id}")
            << QStringLiteral("SELECT count(*) FROM Ans_PublicSoundFile WHERE Center_Ref = {id} + 1000");
        // Calendar rows refer to groups and shifts without cascades: the group
        // window deletes a group's days itself, and a shift in use stays.
        QTest::newRow("work group with calendar days")
            << group
            << QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate) VALUES ({id}, '1403/01/01')")
            << QStringLiteral("DELETE FROM tbl_GroupKari WHERE Group_ID = {id}") << QString() << QString();
        // Empty rekey and followed mean that only the refused deletion is checked for these two
        // cases.
        QTest::newRow("shift on a calendar day")
            << shift
            << QStringLiteral("INSERT INTO tbl_GroupKariDtl (Sh_Ref, xDate) VALUES ({id}, '1403/01/01')")
            << QStringLiteral("DELETE FROM tbl_Shifts WHERE SH_ID = {id}") << QString() << QString();
    }

    void parentKeys()
    {
        QFETCH(QString, parent);
        QFETCH(QString, child);
        QFETCH(QString, remove);
        QFETCH(QString, rekey);
        QFETCH(QString, followed);
        const int student = newStudent();
        // expand fills {center} and friends in parent; the student made above only serves
        // placeholders.
        const int id = insertId(expand(parent, student));
        QVERIFY(id > 0);
        // Fills {id} after the fixture placeholders, so a statement may use both kinds.
        const auto withId = [&](const QString &sql) {
            return expand(sql, student).replace(QLatin1String("{id}"), QString::number(id));
        };
        QString message;
        QVERIFY2(tryExec(withId(child), &message), qPrintable(message));
        // The deletion must be refused; tryExec rolls it back, so parent and child remain for the
        // renumbering step.
        QVERIFY2(!tryExec(withId(remove)), "the parent was deleted under its referring rows");
        if (rekey.isEmpty())
            return;
        // Moves the parent's key by 1000, so id 7 becomes 1007. The update must be accepted, and
        // followed must then find the one child under the new id, which shows that the reference
        // follows the key.
        QVERIFY2(tryExec(withId(rekey), &message), qPrintable(message));
        QCOMPARE(scalar(withId(followed)), 1);
    }

    // A work group: a new number follows into its members; deleting it (after
    // its calendar) leaves the members in place without a group.
    void workGroupMembers()
    {
        const int student = newStudent();
        QVERIFY(student > 0);
        QString message;
        QVERIFY2(tryExec(QStringLiteral("INSERT INTO tbl_GroupKari (Group_ID, GroupName) VALUES (500, 'اداري')"),
                         &message),
                 qPrintable(message));
        QVERIFY2(tryExec(QStringLiteral("UPDATE Ans_Student SET Group_Ref = 500 WHERE Student_Id = %1").arg(student),
                         &message),
                 qPrintable(message));
        // Renumbering the group must be accepted and carry the member's Group_Ref from 500 to 501.
        QVERIFY2(tryExec(QStringLiteral("UPDATE tbl_GroupKari SET Group_ID = 501 WHERE Group_ID = 500"), &message),
                 qPrintable(message));
        QCOMPARE(scalar(QStringLiteral("SELECT Group_Ref FROM Ans_Student WHERE Student_Id = %1").arg(student)), 501);
        // The group has no calendar days, so its deletion is accepted, and the member's reference
        // is cleared instead of blocking it.
        QVERIFY2(tryExec(QStringLiteral("DELETE FROM tbl_GroupKari WHERE Group_ID = 501"), &message),
                 qPrintable(message));
        // The count is 1 only if the student still exists and its Group_Ref is NULL.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Student_Id = %1 AND Group_Ref IS NULL")
                            .arg(student)),
                 1);
    }

    // The lesson catalogue: a lesson with check-list items stays, a new code
    // follows into the items.
    void lessonWithCheckListItems()
    {
        // Codes L2 and L3 stay apart from the fixture lesson L1 that other tests refer to.
        QString message;
        QVERIFY2(tryExec(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName) "
                                        "VALUES ('L2', 'علوم')"),
                         &message),
                 qPrintable(message));
        QVERIFY2(tryExec(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListName) "
                                        "VALUES ('L2', 'آزمايش')"),
                         &message),
                 qPrintable(message));
        // Refused because a check-list item refers to L2.
        QVERIFY(!tryExec(QStringLiteral("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L2'")));
        QVERIFY2(tryExec(QStringLiteral("UPDATE Ans_LessonList SET LessonCodeAmoozesh = 'L3' "
                                        "WHERE LessonCodeAmoozesh = 'L2'"),
                         &message),
                 qPrintable(message));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_CheckList WHERE LessonCodeAmoozesh_Ref = 'L3'")), 1);
    }

    // Keys that keep duplicates out.
    void uniqueKeys_data()
    {
        // Each insert runs twice: the first must be accepted and the second refused by a unique
        // key.
        QTest::addColumn<QString>("insert");
        QTest::newRow("discipline item code")
            << QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Type) VALUES ('E1', 'تاخير', 0)");
        // {year} is the fixture year; tuitionGroupNameInAnotherYear shows the name is kept unique
        // only within one year.
        QTest::newRow("tuition group name in a year")
            << QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('سرويس', {year})");
        QTest::newRow("holiday date")
            << QStringLiteral("INSERT INTO tbl_Holiday (Holiday, Rasmi) VALUES ('1403/12/29', 1)");
        QTest::newRow("evaluation level name")
            << QStringLiteral("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode) VALUES ('خيلي خوب', 'ST1')");
        QTest::newRow("region name") << QStringLiteral("INSERT INTO Sal_Section (SectionName) VALUES ('شمال')");
        QTest::newRow("public code") << QStringLiteral("INSERT INTO Sms_MsgPublic (Code_Id) VALUES ('200')");
    }

    void uniqueKeys()
    {
        QFETCH(QString, insert);
        QString message;
        // The first copy commits and stays, so the duplicate has a row to collide with.
        QVERIFY2(tryExec(expand(insert), &message), qPrintable(message));
        QVERIFY(!tryExec(expand(insert), &message));
        // Either word in the server's message is enough, so the check does not depend on its exact
        // wording.
        QVERIFY2(message.contains(QLatin1String("unique"), Qt::CaseInsensitive)
                     || message.contains(QLatin1String("duplicate"), Qt::CaseInsensitive),
                 qPrintable(message));
    }

    // The same tuition group name may come back in another year.
    void tuitionGroupNameInAnotherYear()
    {
        // A second year, 1404, of the fixture school.
        const int other = insertId(expand(QStringLiteral(
            "INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES ({center}, '1404', 0) RETURNING xYear_Id")));
        QVERIFY(other > 0);
        QString message;
        QVERIFY2(tryExec(expand(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) "
                                               "VALUES ('ناهار', {year})")),
                         &message),
                 qPrintable(message));
        // Accepted only if the unique key takes xYear_Ref into account and not the name alone.
        QVERIFY2(tryExec(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) "
                                        "VALUES ('ناهار', %1)")
                             .arg(other),
                         &message),
                 qPrintable(message));
    }
};

// main() runs the slots in declaration order on the one shared database, so later tests see the
// rows that earlier ones committed.
QTEST_MAIN(TstSchemaNeighbours)
#include "tst_schema_neighbours.moc"
