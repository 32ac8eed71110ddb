/*
 * Exercises the bulk-deletion window against a real test database. Before each test, clean
 * truncates the previous run's rows and fill builds the fixture; init then points the backup
 * setting at a temporary folder. Each test drives one of the window's pages and presses its apply
 * button through apply. apply answers every question in order from a list and collects each text
 * shown. The tests then count rows per table and read back logins, grants, station commands and
 * the audit log. A trigger that raises on delete forces a late failure, and an unknown server
 * option in the environment makes the backup fail.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "DateEdit.h"
#include "DbBackup.h"
#include "FrmAnsDeleteData.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

// Emptying data in bulk after a backup. Fixture: one school with two years,
// a student with a row in every table that refers to a student, a year or a
// login (scores, calls, punches, messages, tuition, canteen, reports), staff,
// logins with groups and grants, and published commands of this station and
// of another; each test starts from it afresh.
class TstDeleteData : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Created once in initTestCase and parented to the test object, so it lives for the whole run.
    TDMMain *dmMain = nullptr;
    // Every test writes its backups here. They pile up during the run and are removed with the
    // directory when the test object is destroyed.
    QTemporaryDir temp;
    // Becomes the login's station code. The reset test expects only the commands published for
    // this code to survive.
    const QString station = QStringLiteral("10.1.2.3");

    // The table name is concatenated into the SQL unquoted, so only the fixed names used in this
    // class should be passed.
    static int count(const QString &table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    // Every table the reset empties, with one or more rows each.
    static QStringList filledTables()
    {
        // The same list drives the truncation in clean and the per-table checks in two tests. A
        // name added here without a row in fill would pass the emptiness check without testing
        // anything.
        return {"Ans_IO", "Ans_IncomeCall", "Ans_IncomeCallDetail", "Ans_Score", "Ans_TeacherLesson", "Ans_StdEnzebat",
                "Ans_StdVahed", "Sms_RecSMS", "Sms_SMS", "Sms_SMSGroup", "Sms_Balance", "Sms_Election", "Ans_Lesson",
                "Ans_Class", "Ans_Paye", "Ans_Reshte", "Ans_Shakhe", "Ans_Year", "Sal_PayRollGroup", "Sal_PayRoll",
                "Sal_StdPayRoll", "Sal_Liquid", "Sal_Check", "Ans_Jeton", "Ans_BoofeIO", "Ans_BoofeFishes",
                "Ans_ReportStd", "Ans_StudentHistory", "Ans_Student", "Lev_UserInGrp", "Ans_Log",
                "Ans_PublicSoundFile", "tbl_ClockRecord", "tbl_Shifts", "tbl_GroupKari", "Str_Job"};
    }

    // Inserts referenced rows before the rows that point at them. It stops at the first failing
    // statement, which init turns into a failed test. Center and lesson-list rows use ON CONFLICT
    // because clean never empties those two tables. The three scores split one into year 11 and
    // two into year 12. The four calls sit around the range used by callsOfARange: call 1 at the
    // start day's midnight, call 2 half a second before the end day ends, call 3 one second before
    // the start, and call 4 at midnight after the end day.
    bool fill()
    {
        const QStringList statements{
            "INSERT INTO Ans_Center (Center_Id, CenterName, WebSite, EmailAddress) VALUES (1, 'دبيرستان', 'x.ir', 'a@x.ir') ON CONFLICT DO NOTHING",
            "INSERT INTO Ans_Year (XYear_Id, Center_Ref, xYear) VALUES (11, 1, '1404-1405'), (12, 1, '1405-1406')",
            "INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (1, 1, 'نظري')",
            "INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (1, 1, 'رياضي')",
            "INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) VALUES (1, 1, 'دهم')",
            "INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName) VALUES (1, 1, 'الف')",
            "INSERT INTO Ans_LessonList (LessonCodeAmoozesh) VALUES ('L1') ON CONFLICT DO NOTHING",
            "INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) VALUES ('L1', 1)",
            "INSERT INTO Ans_Student (Student_Id, Class_Ref, Code, Name, Family) VALUES (500, 1, '500', 'علي', 'رضايي')",
            "INSERT INTO Ans_Score (Student_Ref, xYear_Ref) VALUES (500, 11), (500, 12), (500, 12)",
            "INSERT INTO Ans_IncomeCall (Call_Id, Student_Ref, StartTime) VALUES (1, 500, '2026-12-01 00:00:00'), "
            "(2, 500, '2026-12-03 23:59:59.5'), (3, 500, '2026-11-30 23:59:59'), (4, 500, '2026-12-04 00:00:00')",
            "INSERT INTO Ans_IncomeCallDetail (Call_Ref) VALUES (1), (2), (3), (4)",
            "INSERT INTO Ans_IO (Student_Ref) VALUES (500)",
            "INSERT INTO Ans_TeacherLesson (Student_Ref, Class_Ref) VALUES (500, 1)",
            "INSERT INTO Ans_StdEnzebat (Student_Ref, xYear_Ref) VALUES (500, 11)",
            "INSERT INTO Ans_StdVahed (Student_Ref, xYear_Ref) VALUES (500, 11)",
            "INSERT INTO Sms_SMSGroup (SendDate, GrpSmsName) VALUES (now(), 'g')",
            "INSERT INTO Sms_SMS (Student_Ref, Msg) VALUES (500, 'm')",
            "INSERT INTO Sms_RecSMS (Student_Ref, Msg) VALUES (500, 'r')",
            "INSERT INTO Sms_Balance (Balance) VALUES (10)",
            "INSERT INTO Sms_Election (IsSendMsg, ElectionName) VALUES (0, 'e')",
            "INSERT INTO Sal_PayRollGroup (PayRollGroup_Id, PayRollGroupName, xYear_Ref) VALUES (1, 'شهريه', 11)",
            "INSERT INTO Sal_PayRoll (PayRoll_Id, PayRollName, PayRollGroup_Ref) VALUES (1, 'ثابت', 1)",
            "INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, PayRoll_Ref) VALUES (11, 500, 1)",
            "INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref) VALUES (11, 500)",
            "INSERT INTO Sal_Check (xYear_Ref, Student_Ref) VALUES (11, 500)",
            "INSERT INTO Ans_Jeton (Student_Id, JetonDate, xYear_Id) VALUES (500, now(), 11)",
            "INSERT INTO Ans_BoofeIO (Student_Ref) VALUES (500)",
            "INSERT INTO Ans_BoofeFishes (Student_Id) VALUES (500)",
            "INSERT INTO Ans_ReportStd (Student_Ref, xYear_Ref) VALUES (500, 11)",
            "INSERT INTO Ans_StudentHistory (Student_Ref, xYear_Ref) VALUES (500, 11)",
            "INSERT INTO Prs_Employment (Employment_Id, PrsCode, EmpName, EmpFamily) VALUES (7, '0007', 'مريم', 'احمدي')",
            "INSERT INTO Lev_User (User_id, UserLogName, UserPass, Employment_Ref) VALUES (300, 'maryam', 'pw', 7), (301, 'grp', NULL, NULL)",
            "INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref) VALUES (300, 301)",
            "INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName) VALUES (900, 1, 300, 'ActOld')",
            "INSERT INTO Lev_StationStat (StationCode, User_Ref) VALUES ('10.1.2.3', 300)",
            "INSERT INTO Lev_StationAct VALUES ('10.1.2.3', 1, 'ActAnsStudent', 'c', 'c', 1), ('10.1.2.3', 2, 'ActAnsDeleteData', 'c', 'c', 1), "
            "('10.9.9.9', 1, 'ActOther', 'c', 'c', 1)",
            "INSERT INTO Ans_Log (User_Ref, xDescLog) VALUES (300, 'log')",
            "INSERT INTO Ans_PublicSoundFile (Center_Ref, PublicFileName) VALUES (1, 'p')",
            "INSERT INTO tbl_ClockRecord (Clock_Barcode) VALUES ('1')",
            "INSERT INTO tbl_Shifts (SH_ID) VALUES (1)",
            "INSERT INTO tbl_GroupKari (Group_ID) VALUES (1)",
            "INSERT INTO Str_Job (JobName) VALUES ('معلم')",
        };
        // Each statement runs separately, so rows from earlier statements stay in place until the
        // next clean.
        for (const QString &s : statements)
            if (!exec(s))
                return false;
        return true;
    }

    // Truncates with CASCADE, so rows in tables that refer to these go too. Results are ignored: a
    // failed truncate shows up only later, through fill or the counts.
    void clean()
    {
        for (const QString &t : filledTables() + QStringList{"Lev_Access", "Lev_StationStat", "Lev_StationAct", "Prs_Employment"})
            exec(QStringLiteral("TRUNCATE %1 CASCADE").arg(t));
        // Keeps only the login with id 100100, which the reset's expected result also retains.
        exec(QStringLiteral("DELETE FROM Lev_User WHERE User_id <> 100100"));
        // Drops the trigger that failedResetChangesNothing creates. If it were left in place,
        // every later reset would fail on that table's delete.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse ON Str_Job"));
    }

    // Runs the open page with the answers given and returns the texts shown.
    QStringList apply(TFrmAnsDeleteData &window, QList<int> answers)
    {
        // The scope lives only for this click, so dialogs outside apply are not answered by it.
        // Each answer is consumed by the next dialog in order.
        MessageDlgScript::Scope scripted(answers);
        // The click runs the whole operation synchronously, including every dialog, before texts
        // is read.
        window.BtnApply->click();
        return scripted.texts();
    }

private Q_SLOTS:
    // Builds the database and both data modules once for the whole run. TDMAnsMain is not kept
    // here; the tests reach it through DMAnsMain. Year 12 is the current year, and the year box is
    // expected to open on its label.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        dmMain = new TDMMain(this);
        new TDMAnsMain(this);
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().StationCode = station;
        LoginContext().CenterId = 1;
        LoginContext().YearId = 12;
        LoginContext().DbName = db.name();
    }

    void init()
    {
        // Clean runs first because fill inserts fixed ids that would otherwise collide with the
        // previous test's rows.
        clean();
        QVERIFY(fill());
        // Set after fill, and again in every test, because the reset empties Str_Config along with
        // the stored backup folder.
        QVERIFY(DMAnsMain->SetConfigValue(QStringLiteral("Backup"), temp.path()));
    }

    // The reset with every dependent table filled: the backup comes first and
    // is named, then a fresh database with the public login and the
    // administrator's row only.
    void resetEmptiesEverything()
    {
        // Page 2 is the reset. The three answers go to the backup message, the confirmation and
        // the final message, in that order.
        TFrmAnsDeleteData window;
        window.PageControl1->setCurrentIndex(2);
        const QStringList texts = apply(window, {mrOk, mrOk, mrOk});
        QCOMPARE(texts.size(), 3);
        // The first text names the file that was written, and that file must read back as a
        // backup.
        QVERIFY(texts.first().contains(window.backupFileWritten()));
        QVERIFY(TDbBackup::readsBack(window.backupFileWritten()));
        QCOMPARE(texts.last(), QStringLiteral("كليه اطلاعات سيستم حذف گرديد"));

        for (const QString &table : filledTables())
            QVERIFY2(count(table) == 0, qPrintable(table));
        QCOMPARE(count("Str_Config"), 0);
        QCOMPARE(count("Lev_StationStat"), 0);
        // After the reset, only this station's published commands remain.
        QCOMPARE(scalar("SELECT string_agg(StationCode, ',') FROM (SELECT DISTINCT StationCode FROM Lev_StationAct) s").toString(), station);
        // Exactly two logins are left. Login 100100 has no password and a disable flag of 1; login
        // 100101 has login name and password both 'a' and is enabled.
        QCOMPARE(scalar("SELECT string_agg(User_id || ':' || UserLogName || ':' || coalesce(UserPass, '-') || ':' || Disable, ',' ORDER BY User_id) FROM Lev_User").toString(),
                 QStringLiteral("100100:100100:-:1,100101:a:a:0"));
        // The remaining login is granted exactly the action names this station had published: two
        // rows from two commands.
        QCOMPARE(scalar("SELECT string_agg(ActionName, ',' ORDER BY ActionName) FROM Lev_Access WHERE User_Ref = 100101").toString(),
                 QStringLiteral("ActAnsDeleteData,ActAnsStudent"));
        QCOMPARE(scalar("SELECT EmpName || ' ' || EmpFamily FROM Prs_Employment p JOIN Lev_User u ON u.Employment_Ref = p.Employment_Id").toString(),
                 QStringLiteral("كاربر عمومي"));
        QCOMPARE(scalar("SELECT CenterName || '|' || WebSite || '|' || EmailAddress || '|' || SmsNumber FROM Ans_Center").toString(),
                 QStringLiteral("مدرسه تاويلو|||3000"));
        // A login made afterwards is numbered above the administrator's row.
        QVERIFY(scalar("INSERT INTO Lev_User (UserLogName) VALUES ('new') RETURNING User_id").toInt() > 100101);
    }

    // A reset that fails on its very last step deletes nothing.
    void failedResetChangesNothing()
    {
        // The function lives in pg_temp, so it disappears when the session ends. Str_Job is the
        // last name in filledTables, and raising there must roll back every earlier delete.
        QVERIFY(exec("CREATE OR REPLACE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE DELETE ON Str_Job FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()"));
        QMap<QString, int> before;
        for (const QString &table : filledTables())
            before[table] = count(table);
        TFrmAnsDeleteData window;
        window.PageControl1->setCurrentIndex(2);
        const QStringList texts = apply(window, {mrOk, mrOk, mrOk});
        // The server's error text reaches the last message shown.
        QVERIFY(texts.last().contains(QLatin1String("refused")));
        for (const QString &table : filledTables())
            QVERIFY2(count(table) == before[table], qPrintable(table));
        // The administrator's row plus logins 300 and 301 are still present.
        QCOMPARE(count("Lev_User"), 3);
        // The connection is left usable, outside any transaction.
        QVERIFY(QSqlQuery(TDMMain::HisDB()).exec(QStringLiteral("SELECT 1")));
    }

    void scoresOfOneYearOrAll_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("audit");
        // Year 12 holds two of the three scores, so deleting only that year leaves 1. Deleting
        // every year leaves 0.
        QTest::newRow("the chosen year") << false << 1 << "حذف اطلاعات نمرات در سال تحصيلي : 1405-1406";
        QTest::newRow("every year") << true << 0 << "حذف كليه اطلاعات نمرات در تمام سال هاي تحصيلي";
    }
    void scoresOfOneYearOrAll()
    {
        QFETCH(bool, all);
        QFETCH(int, left);
        QFETCH(QString, audit);
        // No page is chosen, so the window opens on its first page, the scores page.
        TFrmAnsDeleteData window;
        QCOMPARE(window.CmbYear->currentText(), QStringLiteral("1405-1406"));
        window.ChkAllScores->setChecked(all);
        // Ticking "all scores" disables the year box.
        QVERIFY(window.CmbYear->isEnabled() == !all);
        const QStringList texts = apply(window, {mrOk, mrOk, mrOk});
        QCOMPARE(texts.last(), QStringLiteral("عمليات با موفقيت انجام شد."));
        QCOMPARE(count("Ans_Score"), left);
        // Each deletion adds an audit row; the newest by Log_Id is compared.
        QCOMPARE(scalar("SELECT xDescLog FROM Ans_Log ORDER BY Log_Id DESC LIMIT 1").toString(), audit);
    }

    // The range holds the from-date from its midnight and the to-date with its whole day.
    void callsOfARange()
    {
        TFrmAnsDeleteData window;
        // Page 1 deletes calls within a date range.
        window.PageControl1->setCurrentIndex(1);
        window.EdtDate->SetDateText(QStringLiteral("1405/09/10"));     // 1 December 2026
        window.EdtDateTa->SetDateText(QStringLiteral("1405/09/12"));   // 3 December 2026
        apply(window, {mrOk, mrOk, mrOk});
        // Calls 1 and 2 fall inside the range and are deleted. Calls 3 and 4 lie just outside each
        // end and survive, and so do their detail rows.
        QCOMPARE(scalar("SELECT string_agg(Call_Id::text, ',' ORDER BY Call_Id) FROM Ans_IncomeCall").toString(), QStringLiteral("3,4"));
        QCOMPARE(scalar("SELECT string_agg(Call_Ref::text, ',' ORDER BY Call_Ref) FROM Ans_IncomeCallDetail").toString(), QStringLiteral("3,4"));
        // A range backwards deletes nothing.
        window.EdtDate->SetDateText(QStringLiteral("1405/09/13"));
        window.EdtDateTa->SetDateText(QStringLiteral("1405/09/09"));
        apply(window, {mrOk, mrOk, mrOk});
        QCOMPARE(count("Ans_IncomeCall"), 2);
    }

    // A failed backup is said; stopping is the default, going on is the user's choice.
    void failedBackup_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("scoresLeft");
        // The answer goes to the backup-failure question. Stopping keeps all 3 scores. Going on
        // deletes year 12's two scores and leaves 1.
        QTest::newRow("stop (the default)") << int(mrNo) << 3;
        QTest::newRow("go on without it") << int(mrYes) << 1;
    }
    void failedBackup()
    {
        QFETCH(int, answer);
        QFETCH(int, scoresLeft);
        // The guard unsets the variable even if a check below ends the test early. It does not
        // restore any earlier value.
        qputenv("PGOPTIONS", "-c no_such_setting_anywhere=1");
        auto restoreEnv = qScopeGuard([] { qunsetenv("PGOPTIONS"); });
        TFrmAnsDeleteData window;
        const QStringList texts = apply(window, {answer, mrOk, mrOk});
        QVERIFY(texts.first().startsWith(QStringLiteral("خطا در عمليات پشتيبان گيري !")));
        QCOMPARE(count("Ans_Score"), scoresLeft);
        // No file is recorded when the backup failed.
        QVERIFY(window.backupFileWritten().isEmpty());
    }

    // Cancelling the question after the backup keeps the data and the backup.
    void cancelAfterBackup()
    {
        TFrmAnsDeleteData window;
        window.PageControl1->setCurrentIndex(2);
        // The backup is acknowledged, then the deletion question is cancelled. The file written
        // before cancelling stays on disk.
        apply(window, {mrOk, mrCancel});
        QVERIFY(QFileInfo::exists(window.backupFileWritten()));
        QCOMPARE(count("Ans_Student"), 1);
    }

    // Saves a screenshot of each of the three pages next to the test binary for viewing by eye.
    // Only the save itself is checked.
    void lookAtIt()
    {
        TFrmAnsDeleteData window;
        window.show();
        for (int page = 0; page < 3; ++page) {
            window.PageControl1->setCurrentIndex(page);
            QVERIFY(window.grab().save(QDir(QCoreApplication::applicationDirPath())
                                           .filePath(QStringLiteral("delete-data-%1.png").arg(page))));
        }
    }
};

// Q_OBJECT is declared in this source file, so its moc output is included below.
QTEST_MAIN(TstDeleteData)
#include "tst_deletedata.moc"
