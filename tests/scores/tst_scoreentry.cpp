/*
 * Drives the score-entry window TFrmAnsScore against a real test database and checks what it shows
 * and which score rows and audit lines it writes. initTestCase builds one shared fixture and login
 * context. init then empties the score and grant tables and scripts every dialog to answer OK, so
 * each test fills its list again through openOn. Tests call the window's slots and PostScore
 * directly, then read results back with scalar queries, nums and the recorded dialog texts. The
 * data-driven tests typedScores and lock take their cases from the matching _data methods.
 */
#include <QtTest>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QLineEdit>
#include <QTableView>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "BrDateForm.h"
#include "DateEdit.h"
#include "SysUtil.h"
#include "DataSet.h"
#include "DorvDBRecordCount.h"
#include "FrmAnsScore.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ScoresWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// Every Persian SQL text and expected message passes through S, which reads the source literal as
// UTF-8.
QString S(const char *text) { return QString::fromUtf8(text); }
// Tests compare these against the recorded dialog texts: ScoreError follows a refused score or
// ceiling below a score, BadCeiling a ceiling of zero.
const QString ScoreError = S("خطا در ورود نمره");
const QString BadCeiling = S("سقف نمرات بايد عددي بزرگتر از صفر باشد");
}

// The score entry window on a real database. Fixture: one grade with the
// numeric class "الف" (three students) and the descriptive class "ب" (one
// student), the grade's lesson L1, the exam "مهر". A second user (id 5)
// whose score-entry grant rows are set per test. Every question is answered
// yes and every message recorded.
class TstScoreEntry : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // initTestCase points TMPDIR here, so anything created under the system temporary path during
    // the run lands in this directory, which is removed with the test object.
    QTemporaryDir tmp;
    // Keys returned by the fixture inserts in initTestCase; every test reads them and none changes
    // them.
    int center = 0, year = 0, classA = 0, classB = 0, exam = 0;

    // id and count do the same conversion; the two names only mark whether the query returns a new
    // key or a count. An unconvertible or missing value gives 0.
    int id(const QString &sql) { return scalar(sql).toInt(); }
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // Texts of the recorded dialogs in the order they were raised; tests take mid(shown) or last()
    // to see only the dialogs from the step under test.
    QStringList messages() const
    {
        QStringList out;
        for (const PersianMessage &m : MessageDlgScript::recorded())
            out << m.message;
        return out;
    }
    // Index 1 of cbAzmoon is the fixture's only exam, since index 0 is the blank entry (see
    // noExamChosen). PrepareScoreList creates the class's score rows; preparesTheClass shows a
    // second call adds none. The caller deletes the returned window.
    TFrmAnsScore *openOn(int cls)
    {
        auto *w = new TFrmAnsScore;
        w->show();
        w->cbAzmoon->setCurrentIndex(1);
        w->qrClass->locate(S("Class_Id"), cls);
        w->PrepareScoreList();
        return w;
    }
    // One "Num/AzNum" string per classA score row in Score_Id order, with "-" for a null Num: a
    // row scored 15 with ceiling 30 gives "15/30", an unscored row with ceiling 25 gives "-/25".
    // Rows of other classes are never read.
    QStringList nums()
    {
        QStringList out;
        QSqlQuery q;
        q.exec(S("SELECT coalesce(Num::text, '-') || '/' || AzNum FROM Ans_Score WHERE Class_Ref = %1 ORDER BY Score_Id")
                   .arg(classA));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private Q_SLOTS:
    // Each insert's RETURNING key feeds the next, building center, year, branch, field, grade, two
    // classes and one exam. The data modules exist before registerScoresWindows and before any
    // window opens. The login context starts as the built-in administrator in this center and
    // year.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        new TDMMain(this);
        new TDMAnsMain(this);
        registerScoresWindows();
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id"));
        year = id(S("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1403', 1) RETURNING XYear_Id").arg(center));
        const int shakhe = id(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'نظري') RETURNING Shakhe_Id").arg(center));
        const int reshte = id(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'رياضي') RETURNING Reshte_Id").arg(shakhe));
        const int paye = id(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'دهم') RETURNING Paye_Id").arg(reshte));
        // ScoreType 0 makes classA numeric and 1 makes classB the descriptive class, where 20.01
        // is accepted and the ceiling controls are hidden.
        classA = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName, ScoreType) VALUES (%1, 'الف', 0) RETURNING Class_Id").arg(paye));
        classB = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName, ScoreType) VALUES (%1, 'ب', 1) RETURNING Class_Id").arg(paye));
        exam = id(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) VALUES (%1, 1, 'مهر') RETURNING Azmoon_Id").arg(center));
        // The grade's single lesson entry, linking it to L1, is the lesson PrepareScoreList and
        // the audit texts name.
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES ('L1', 'رياضي', 2)")));
        QVERIFY(exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) VALUES (%1, 'L1')").arg(paye)));
        // All three classA students share Code 7, so the search test's SrchCode "7" matches every
        // row.
        for (const char *f : {"احمدي", "بهرامي", "چيتساز"})
            QVERIFY(exec(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref)"
                           " VALUES (0, 7, 'علي', '%1', %2, %3)").arg(S(f)).arg(classA).arg(center)));
        QVERIFY(exec(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref)"
                       " VALUES (0, 8, 'سارا', 'داوري', %1, %2)").arg(classB).arg(center)));
        // User 5 exists only so lock and wholeList have grant rows to read; init deletes those
        // rows before each test.
        QVERIFY(exec(S("INSERT INTO Lev_User (User_id, UserLogName) VALUES (5, 'teacher')")));
        TLoginContext &ctx = LoginContext();
        ctx.UserId = BuiltInAdminId;
        ctx.CenterId = center;
        ctx.YearId = year;
        ctx.StationCode = S("10.0.0.7");
        ctx.ActionCaption = S("ثبت نـمـرات");
        // Confirms registerScoresWindows made the window class known by name.
        QVERIFY(IsWindowClassRegistered(S("TFrmAnsScore")));
    }

    void init()
    {
        // Every question is answered with mrOk unless a test installs another answer; cleanup
        // removes the script so answers never carry over.
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        // lock and wholeList switch to user 5, so each test begins as the administrator again.
        LoginContext().UserId = BuiltInAdminId;
        // Emptying Ans_Score makes each openOn prepare a fresh list of one row per student.
        QVERIFY(exec(S("DELETE FROM Ans_Score")));
        QVERIFY(exec(S("DELETE FROM Lev_Access")));
    }
    void cleanup() { MessageDlgScript::uninstall(); }

    void preparesTheClass()
    {
        // Three classA students give three rows. The second PrepareScoreList keeps the count at 3,
        // so preparing again does not duplicate the list.
        auto *w = openOn(classA);
        QCOMPARE(w->qrScore->rowCount(), 3);
        // The audit text is matched whole, so any change of wording or spacing fails here.
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Log WHERE xDescLOg = 'آماده سازي ليست نمرات :الف - آزمون : مهر - درس : رياضي'")), 1);
        w->PrepareScoreList();
        QCOMPARE(w->qrScore->rowCount(), 3);
        delete w;
    }

    void typedScores_data()
    {
        QTest::addColumn<bool>("descriptiveClass");
        QTest::addColumn<QString>("typed");
        // An empty stored value marks a refused score; a non-empty one is what Num must hold
        // afterwards.
        QTest::addColumn<QString>("stored");   // "" refused
        // In the numeric class 20 is kept and 20.01 refused. -1 marks absent and is kept, while
        // -1.5 is refused. 12.349 is cut, not rounded, to 12.34. The descriptive class accepts
        // 20.01.
        QTest::newRow("12.349 cut") << false << S("12.349") << S("12.34");
        QTest::newRow("20 of 20") << false << S("20") << S("20");
        QTest::newRow("20.01 refused") << false << S("20.01") << S("");
        QTest::newRow("absent") << false << S("-1") << S("-1");
        QTest::newRow("-1.5 refused") << false << S("-1.5") << S("");
        QTest::newRow("not a number") << false << S("12a") << S("");
        QTest::newRow("20.01 in a descriptive class") << true << S("20.01") << S("20.01");
    }
    void typedScores()
    {
        QFETCH(bool, descriptiveClass);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto *w = openOn(descriptiveClass ? classB : classA);
        QVERIFY(w->qrScore->rowCount() > 0);
        // Counting dialogs first means only the messages raised by this post are compared.
        const qsizetype shown = messages().size();
        // PostScore's result must say whether the value was taken. A refusal leaves Num null and
        // raises exactly one ScoreError. An accepted value is written, logged with the text as
        // typed, stamped with a date and shown in the model.
        const bool ok = w->PostScore(0, S("Num"), typed);
        QCOMPARE(ok, !stored.isEmpty());
        const int scoreId = w->qrScore->value(0, S("Score_Id")).toInt();
        // Reading by Score_Id from the database checks what was written, not what the model holds.
        const QVariant num = scalar(S("SELECT Num FROM Ans_Score WHERE Score_Id = %1").arg(scoreId));
        if (stored.isEmpty()) {
            QVERIFY(num.isNull());
            QCOMPARE(messages().mid(shown), QStringList{ScoreError});
        } else {
            QCOMPARE(num.toDouble(), stored.toDouble());
            // The audit line keeps what was typed; the post stamps the date box's date.
            QCOMPARE(count(S("SELECT count(*) FROM Ans_Log WHERE xDescLOg LIKE 'ورود نمره  (%1) براي%'").arg(typed)), 1);
            QVERIFY(!scalar(S("SELECT DateNum FROM Ans_Score WHERE Score_Id = %1").arg(scoreId)).isNull());
            QCOMPARE(w->qrScore->value(0, S("Num")).toDouble(), stored.toDouble());
        }
        delete w;
    }

    // A row's own ceiling: above 0, and never below the row's score.
    void rowCeiling()
    {
        auto *w = openOn(classA);
        QVERIFY(w->PostScore(0, S("Num"), S("15")));
        const qsizetype shown = messages().size();
        // With Num 15 on the row, a ceiling of 10 is refused with ScoreError and a ceiling of 0
        // with BadCeiling, in that order. Then 30 is accepted and nums shows "15/30".
        QVERIFY(!w->PostScore(0, S("AzNum"), S("10")));
        QVERIFY(!w->PostScore(0, S("AzNum"), S("0")));
        QCOMPARE(messages().mid(shown), (QStringList{ScoreError, BadCeiling}));
        QVERIFY(w->PostScore(0, S("AzNum"), S("30")));
        QCOMPARE(nums().first(), S("15/30"));
        delete w;
    }

    // The recorded-score lock: grant rows read in their order, the last one
    // deciding; a row without "*" ends the reading.
    void lock_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<bool>("scored");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("mayChange");   // recorded scores, and so delete the list
        // The administrator is never locked. For user 5, "5*1" locks only a scored row recorded
        // three days ago; a row scored today or never scored stays open, but mayChange is still
        // false. "5*0" allows changes. A later grant overrides an earlier one. A "-1" between them
        // stops the reading, so the first grant decides.
        QTest::newRow("built-in administrator") << true << QStringList{S("5*1")} << true << 3 << false << true;
        QTest::newRow("locked user, old score") << false << QStringList{S("5*1")} << true << 3 << true << false;
        QTest::newRow("locked user, today's score") << false << QStringList{S("5*1")} << true << 0 << false << false;
        QTest::newRow("locked user, row never scored") << false << QStringList{S("5*1")} << false << 3 << false
                                                       << false;
        QTest::newRow("allowed user") << false << QStringList{S("5*0")} << true << 3 << false << true;
        QTest::newRow("last grant wins") << false << QStringList{S("5*1"), S("5*0")} << true << 3 << false << true;
        QTest::newRow("no star ends the reading") << false << QStringList{S("5*1"), S("-1"), S("5*0")} << true << 3
                                                  << true << false;
    }
    void lock()
    {
        QFETCH(bool, admin);
        QFETCH(QStringList, grants);
        QFETCH(bool, scored);
        QFETCH(int, daysAgo);
        QFETCH(bool, locked);
        QFETCH(bool, mayChange);
        // Worked ids: grants[0] gets Access_Id 10, grants[1] 9, grants[2] 8; the update below
        // turns them into 90, 91 and 92.
        for (int i = 0; i < grants.size(); ++i)
            QVERIFY(exec(S("INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName, RecCtrl)"
                           " VALUES (%1, 1, 5, 'ActAnsAmalScore', '%2')").arg(10 - i).arg(grants[i])));
        // Ids run backwards, so the grants' order is the ids' order only when read by Access_Id.
        QVERIFY(exec(S("UPDATE Lev_Access SET Access_Id = 100 - Access_Id")));
        LoginContext().UserId = admin ? BuiltInAdminId : 5;
        auto *w = openOn(classA);
        // Every prepared row is set to scored or unscored and backdated by daysAgo.
        // clock_timestamp gives the current time, not the transaction start. ApplyScoreSearch
        // rereads the rows so the window sees the new values.
        QVERIFY(exec(S("UPDATE Ans_Score SET Num = %1, DateSabt = clock_timestamp() - interval '%2 days'")
                         .arg(scored ? S("15") : S("NULL")).arg(daysAgo)));
        w->ApplyScoreSearch();
        QCOMPARE(w->IsRowLocked(0), locked);
        // A locked row must refuse the post. MayChangeRecorded must also decide whether BtnDelete
        // is enabled.
        QCOMPARE(w->PostScore(0, S("Num"), S("11")), !locked);
        QCOMPARE(w->MayChangeRecorded(), mayChange);
        QCOMPARE(w->BtnDelete->isEnabled(), mayChange);
        delete w;
    }

    // A command on the whole list meeting a refused row changes nothing;
    // otherwise every row and its audit line are written together.
    void wholeList()
    {
        auto *w = openOn(classA);
        // Row 1 now holds 15, which makes the whole-list ceilings below tried against it.
        QVERIFY(w->PostScore(1, S("Num"), S("15")));
        const QStringList before = nums();

        w->NumericEdit1->setText(S("10"));   // 15 would be above the ceiling
        // A ceiling of 10 is below row 1's 15, so BitBtn3Click refuses the whole list and nums
        // stays as before.
        w->BitBtn3Click();
        QCOMPARE(nums(), before);
        QCOMPARE(messages().last(), ScoreError);

        w->NumericEdit1->setText(S("0"));
        w->BitBtn3Click();
        QCOMPARE(messages().last(), BadCeiling);
        QCOMPARE(nums(), before);

        const int logs = count(S("SELECT count(*) FROM Ans_Log"));
        w->NumericEdit1->setText(S("25"));
        w->BitBtn3Click();
        // A ceiling of 25 reaches all three rows, and four new audit lines appear for the three
        // rows.
        QCOMPARE(nums(), (QStringList{S("-/25"), S("15/25"), S("-/25")}));
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Log")), logs + 4);
        // The screenshot is taken only when the directory variable is set. processEvents lets the
        // resize lay out before grab.
        if (const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR"); !dir.isEmpty()) {
            w->resize(1200, 700);
            QCoreApplication::processEvents();
            w->grab().save(dir + QStringLiteral("/FrmAnsScore.png"));
        }

        // Copying a score over a locked row: nothing.
        QVERIFY(exec(S("INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName, RecCtrl)"
                       " VALUES (1, 1, 5, 'ActAnsAmalScore', '5*1')")));
        // Only row 1 is scored at this point, so backdating by two days makes it a locked recorded
        // row for user 5 under the "5*1" grant.
        QVERIFY(exec(S("UPDATE Ans_Score SET DateSabt = DateSabt - interval '2 days' WHERE Num IS NOT NULL")));
        LoginContext().UserId = 5;
        // The grants are reread for the new user before ApplyScoreSearch refreshes the rows.
        w->LoadScoreEditRight();
        w->ApplyScoreSearch();
        w->qrScore->setCurrentRow(0);
        w->PostScore(0, S("Num"), S("9"));
        const QStringList locked = nums();
        // nums is taken after the post to row 0, and N8Click must leave every row unchanged while
        // row 1 is locked.
        w->N8Click();
        QCOMPARE(nums(), locked);
        delete w;
    }

    // A date typed in a row's date cell is kept by that row's next write
    // (a score typed after it) and only then does the date box's date come
    // back; another row's write takes the date box's date.
    void typedDateKeptByTheNextWrite()
    {
        auto *w = openOn(classA);
        // 2024-11-05 is the date box's date, which a write stamps once no typed date is waiting.
        const QDateTime box(QDate(2024, 11, 5), QTime(0, 0));
        w->DateEdit->setDateValue(box);
        // JalaliStrToDate turns the typed Jalali text into the QDateTime that DateNum is compared
        // with.
        const QDateTime typed = JalaliStrToDate(S("1403/08/15"));
        const int first = w->qrScore->value(0, S("Score_Id")).toInt();
        const int second = w->qrScore->value(1, S("Score_Id")).toInt();
        auto dateOf = [](int id) { return scalar(S("SELECT DateNum FROM Ans_Score WHERE Score_Id = %1").arg(id)).toDateTime(); };
        QVERIFY(w->PostScore(0, S("DateNum"), S("1403/08/15")));
        QCOMPARE(dateOf(first), typed);
        QVERIFY(w->PostScore(0, S("Num"), S("12")));
        QCOMPARE(dateOf(first), typed);           // kept by the write after it
        QVERIFY(w->PostScore(0, S("Num"), S("13")));
        QCOMPARE(dateOf(first), box);             // the next one stamps the box's date
        QVERIFY(w->PostScore(0, S("DateNum"), S("1403/08/15")));
        // Row 1's write takes the box date and does not consume the date still waiting on row 0.
        QVERIFY(w->PostScore(1, S("Num"), S("9")));
        QCOMPARE(dateOf(second), box);
        QCOMPARE(dateOf(first), typed);
        // A refused score changes nothing, the typed date stays for the next write.
        QVERIFY(w->PostScore(0, S("DateNum"), S("1403/08/16")));
        // 25 is above the default ceiling of 20, so it is refused. The Description write after it
        // is the one that keeps the 1403/08/16 date.
        QVERIFY(!w->PostScore(0, S("Num"), S("25")));
        QVERIFY(w->PostScore(0, S("Description"), S("خوب")));
        QCOMPARE(dateOf(first), JalaliStrToDate(S("1403/08/16")));
        delete w;
    }

    // A double click on the date cell opens the date picker; the picked date
    // is the row's and the score typed next keeps it.
    void dateCellDoubleClickPicks()
    {
        auto *w = openOn(classA);
        QTableView *grid = w->wwDBGrid1;
        // The index counts the visible columns listed in this comment, so the date column is the
        // seventh.
        const int dateColumn = 6;   // Family, Name, Code, Num, AzNum, ScoreName, DateNum
        QVERIFY(!grid->isColumnHidden(dateColumn));
        const QModelIndex cell = grid->model()->index(1, dateColumn);
        // Scrolling first makes visualRect below an on-screen rectangle the double click can hit.
        grid->scrollTo(cell);
        // The double click does not return until the picker closes. This zero-time timer runs
        // inside the picker's event loop, fills the date and accepts it.
        QTimer::singleShot(0, [] {
            auto *picker = qobject_cast<TBrDateForm *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            picker->SetDateText(S("1403/09/01"));
            picker->accept();
        });
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        const int id = w->qrScore->value(1, S("Score_Id")).toInt();
        const QDateTime picked = JalaliStrToDate(S("1403/09/01"));
        QCOMPARE(scalar(S("SELECT DateNum FROM Ans_Score WHERE Score_Id = %1").arg(id)).toDateTime(), picked);
        // No QLineEdit child shows the double click went to the picker and no cell editor opened.
        QVERIFY(!grid->findChild<QLineEdit *>());   // no text editor opened over the cell
        QVERIFY(w->PostScore(1, S("Num"), S("17")));
        QCOMPARE(scalar(S("SELECT DateNum FROM Ans_Score WHERE Score_Id = %1").arg(id)).toDateTime(), picked);
        delete w;
    }

    // The list buttons with no exam chosen say so and write nothing.
    void noExamChosen()
    {
        // Built without openOn, so cbAzmoon stays on the blank entry at index 0.
        auto *w = new TFrmAnsScore;
        w->show();
        w->qrClass->locate(S("Class_Id"), classA);
        QCOMPARE(w->cbAzmoon->currentIndex(), 0);   // the blank entry
        MessageDlgScript::clearRecorded();
        w->BitBtn1Click();
        w->qrClass->locate(S("Class_Id"), classB);
        w->BitBtn1Click();                           // a descriptive class too
        QCOMPARE(messages(), (QStringList{S("ابتدا آزمون مورد نظر را انتخاب نماييد"),
                                          S("ابتدا آزمون مورد نظر را انتخاب نماييد")}));
        // init emptied Ans_Score, so zero rows proves neither button wrote anything for either
        // class.
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score")), 0);
        delete w;
    }

    // One more row for the current student (the ceiling box's ceiling), one
    // more for every row of the list (each row's own ceiling), a row removed.
    void readdAndRemoveRows()
    {
        auto *w = openOn(classA);
        const QDateTime box(QDate(2024, 12, 1), QTime(0, 0));
        w->DateEdit->setDateValue(box);
        // Row 0 gets its own ceiling of 30, while the ceiling box holds 25.
        QVERIFY(w->PostScore(0, S("AzNum"), S("30")));
        w->NumericEdit1->setText(S("25"));
        w->qrScore->setCurrentRow(0);
        const int student = w->qrScore->value(0, S("Student_Id")).toInt();
        MessageDlgScript::clearRecorded();
        // N2Click asks once and adds one row for the current student, with the box's ceiling 25,
        // the box's date and a null Num, so 3 rows become 4.
        w->N2Click();
        QCOMPARE(messages(), QStringList{S("اين دانش آموز مجددا به ليست اضافه گردد ؟")});
        QCOMPARE(w->qrScore->rowCount(), 4);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Student_Ref = %1 AND Num IS NULL AND AzNum = 25"
                         " AND DateNum = '2024-12-01' AND Azmoon_Ref = %2 AND Class_Ref = %3")
                           .arg(student).arg(exam).arg(classA)),
                 1);
        // N4Click adds one row per existing row with that row's ceiling, so 4 becomes 8. The
        // student now has 4 rows: the original, the N2 row and a copy of each. The other two
        // students' rows add the two -/20 entries.
        w->N4Click();
        QCOMPARE(w->qrScore->rowCount(), 8);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Student_Ref = %1").arg(student)), 4);
        QCOMPARE(nums().mid(4), (QStringList{S("-/30"), S("-/25"), S("-/20"), S("-/20")}));

        // Removing: "خير" keeps the row; "بلي" deletes the current one only.
        const int removed = w->qrScore->value(2, S("Score_Id")).toInt();
        w->qrScore->setCurrentRow(2);
        // An mrCancel answer keeps the row, so the count stays 8. An mrOk answer then deletes only
        // row 2.
        MessageDlgScript::install([](const PersianMessage &) { return int(mrCancel); });
        w->N1Click();
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score")), 8);
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        w->N1Click();
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Score_Id = %1").arg(removed)), 0);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score")), 7);
        QCOMPARE(w->qrScore->rowCount(), 7);
        // The record label reads "n of 7", where n is the current row plus one after the delete.
        QCOMPARE(w->lbRecord->text(), S("ركورد %1 از 7").arg(w->qrScore->currentRow() + 1));
        delete w;

        // A list of one row: re-adding all still takes the row's own ceiling.
        w = openOn(classB);
        QCOMPARE(w->qrScore->rowCount(), 1);
        // classB has one student, so its list has one row, here given a ceiling of 40 against a
        // box of 25. N4Click must copy 40, leaving two classB rows with AzNum 40.
        QVERIFY(w->PostScore(0, S("AzNum"), S("40")));
        w->NumericEdit1->setText(S("25"));
        w->N4Click();
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1 AND AzNum = 40").arg(classB)), 2);
        delete w;
    }

    // Deleting the list takes every row of its exam, lesson, year and class,
    // a re-added row and the rows of a student who moved away too; the other
    // class's list stays.
    void deleteTheWholeList()
    {
        // Opening and deleting a classB window only prepares classB's list, giving rows that must
        // survive.
        delete openOn(classB);
        auto *w = openOn(classA);
        const int other = count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1").arg(classB));
        QVERIFY(other > 0);
        // The duplicated classA row plays a re-added row. Moving a student to classB leaves that
        // student's score rows with Class_Ref classA, and the delete still takes them.
        QVERIFY(exec(S("INSERT INTO Ans_Score (Student_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, xYear_Ref, Class_Ref, CheckList_Ref)"
                       " SELECT Student_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, xYear_Ref, Class_Ref, NULL FROM Ans_Score"
                       " WHERE Class_Ref = %1 LIMIT 1").arg(classA)));
        QVERIFY(exec(S("UPDATE Ans_Student SET Class_Ref = %1 WHERE Family = 'چيتساز'").arg(classB)));
        MessageDlgScript::clearRecorded();
        w->BtnDeleteClick();
        QCOMPARE(messages(), QStringList{S("حذف ليست جاري را تاييد مي كنيد ؟")});
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1").arg(classA)), 0);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1").arg(classB)), other);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Log WHERE xDescLOg = 'حذف ليست نمرات كلاس الف - آزمون : مهر - درس : رياضي'")), 1);
        QCOMPARE(w->qrScore->rowCount(), 0);
        // init does not reset Ans_Student, so the student is moved back for later tests.
        QVERIFY(exec(S("UPDATE Ans_Student SET Class_Ref = %1 WHERE Family = 'چيتساز'").arg(classA)));
        delete w;
    }

    // "اعمال تاريخ" puts the date box's date on every row, after its question
    // and with its audit line; "کپي براي همه" copies the remark, and a date
    // just typed in a row is kept by that row.
    void applyDateAndCopyRemark()
    {
        auto *w = openOn(classA);
        // The row's date before the change is needed to build the expected audit text.
        const QDateTime first = w->qrScore->value(0, S("DateNum")).toDateTime();
        const QDateTime box(QDate(2025, 1, 20), QTime(0, 0));
        w->DateEdit->setDateValue(box);
        MessageDlgScript::install([](const PersianMessage &) { return int(mrCancel); });
        // With mrCancel, no row takes the box's date 2025-01-20. With mrOk, all three rows do and
        // one audit line records the old and new dates.
        w->SpeedButton4Click();
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE DateNum = '2025-01-20'")), 0);
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        MessageDlgScript::clearRecorded();
        w->SpeedButton4Click();
        QCOMPARE(messages(), QStringList{S("تاريخ امتحان تغيير يابد ؟")});
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1 AND DateNum = '2025-01-20'").arg(classA)), 3);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Log WHERE xDescLOg = 'تغيير تاريخ امتحان - كلاس : الف  - درس :رياضي"
                         " - آزمون: مهر از: %1 به :%2'")
                           .arg(DateToJalaliStr(first), w->DateEdit->text())),
                 1);

        // Row 1 gets a typed date of its own just before the remark is copied.
        QVERIFY(w->PostScore(1, S("DateNum"), S("1403/10/10")));
        w->DBMemo1->setPlainText(S("تلاش بيشتر"));
        MessageDlgScript::clearRecorded();
        w->BtnCopyDescClick();
        QCOMPARE(messages(), QStringList{S("آيا اطمينان داريد ؟")});
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1 AND Description = 'تلاش بيشتر'").arg(classA)), 3);
        // After the remark copy, two rows keep the box's date and row 1 keeps the typed date. The
        // date is formatted as a yyyy-MM-dd SQL literal for the comparison.
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1 AND DateNum = '2025-01-20'").arg(classA)), 2);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE DateNum = %1").arg(S("'%1'").arg(
                           JalaliStrToDate(S("1403/10/10")).toString(S("yyyy-MM-dd"))))), 1);
        // The model shows the copied remark at once, without a fresh search.
        QCOMPARE(w->qrScore->value(0, S("Description")).toString(), S("تلاش بيشتر"));
        delete w;
    }

    // The window's parts: the list alone and back, the three tabs, the
    // legend, the record counter; a descriptive list hides the ceiling.
    void windowParts()
    {
        auto *w = openOn(classA);
        QCOMPARE(w->PageControl2->count(), 3);
        QCOMPARE(w->PageControl2->tabText(0), S("تنظيمات"));
        QCOMPARE(w->PageControl2->tabText(1), S("امكانات"));
        QCOMPARE(w->PageControl2->tabText(2), S("راهنمايي"));
        QStringList texts;
        // The legend texts are looked for among all QLabel children, so their place on the window
        // does not matter.
        for (QLabel *l : w->findChildren<QLabel *>())
            texts << l->text();
        for (const char *t : {"خطاي نمره", "غير قابل تغيير",
                              "در صورتيكه دانش آموزي بيشتر از يك نمره در يك درس دارد از راست كليكجهت اضافه و كم نمودن به ليست استفاده نماييد."})
            QVERIFY2(texts.contains(S(t)), t);
        QCOMPARE(w->BtnListMenu->text(), S("مديريت فهرست"));
        QCOMPARE(w->lbRecord->text(), S("ركورد 1 از 3"));
        // Moving the grid's current index to row 2 must update the counter to "3 of 3".
        w->wwDBGrid1->setCurrentIndex(w->wwDBGrid1->model()->index(2, 0));
        QCOMPARE(w->lbRecord->text(), S("ركورد 3 از 3"));
        QVERIFY(w->pnlLeft->isVisible());
        // BtnZoom toggles pnlLeft, hiding the side panel for the list alone and showing it again.
        w->BtnZoom->click();
        QVERIFY(!w->pnlLeft->isVisible());
        w->BtnZoom->click();
        QVERIFY(w->pnlLeft->isVisible());
        QVERIFY(w->NumericEdit1->isVisible() && w->lbCeilingFrom->isVisible());
        delete w;
        w = openOn(classB);
        // A checklist row is added and classB's rows point at it before ApplyScoreSearch. After
        // that IsDescriptive is true and the four ceiling controls are hidden.
        QVERIFY(exec(S("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName) VALUES ('L1', 'C1', 'جمع')")));
        QVERIFY(exec(S("UPDATE Ans_Score SET CheckList_Ref = (SELECT max(CheckList_Id) FROM Ans_CheckList) WHERE Class_Ref = %1").arg(classB)));
        w->ApplyScoreSearch();
        QVERIFY(w->IsDescriptive());
        for (QWidget *part : std::initializer_list<QWidget *>{w->NumericEdit1, w->lbCeilingFrom, w->lbCeilingTo, w->BitBtn3})
            QVERIFY(!part->isVisible());
        delete w;
        // init does not clear Ans_CheckList, so the scores are deleted before the checklist row
        // they point at.
        QVERIFY(exec(S("DELETE FROM Ans_Score")));
        QVERIFY(exec(S("DELETE FROM Ans_CheckList")));
    }

    // Typing in the grid: Enter writes the score and opens the next student's.
    void typedInTheGrid()
    {
        auto *w = openOn(classA);
        // The window is activated so the key clicks below reach the editor.
        w->activateWindow();
        QTableView *grid = w->wwDBGrid1;
        const int numColumn = 3;   // Family, Name, Code, Num
        const QModelIndex first = grid->model()->index(0, numColumn);
        grid->setCurrentIndex(first);
        grid->edit(first);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // An unscored row opens its editor empty.
        QCOMPARE(editor->text(), QString());
        QTest::keyClicks(editor, S("12.349"));
        QTest::keyClick(editor, Qt::Key_Return);
        // processEvents lets the commit and the move to the next row run before the checks. The
        // value is cut to 12.34 as in typedScores.
        QCoreApplication::processEvents();
        QCOMPARE(scalar(S("SELECT Num FROM Ans_Score WHERE Score_Id = %1").arg(w->qrScore->value(0, S("Score_Id")).toInt()))
                     .toDouble(), 12.34);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentIndex().column(), numColumn);
        delete w;
    }

    // The exam-date filter offers the list's dates and shows one date's rows.
    void dateFilter()
    {
        auto *w = openOn(classA);
        // Only row 0 gets 2024-10-01. The other two keep their prepared date, so the filter offers
        // the blank entry and two dates.
        QVERIFY(exec(S("UPDATE Ans_Score SET DateNum = '2024-10-01' WHERE Score_Id = %1")
                         .arg(w->qrScore->value(0, S("Score_Id")).toInt())));
        w->ApplyScoreSearch();
        QCOMPARE(w->cbDateFilter->count(), 3);   // empty, and the two dates
        // The entry is chosen by its data, the date itself, not by its position in the list.
        w->cbDateFilter->setCurrentIndex(w->cbDateFilter->findData(QDateTime(QDate(2024, 10, 1), QTime(0, 0))));
        QCOMPARE(w->qrScore->rowCount(), 1);
        const QString dated = w->qrScore->value(0, S("Family")).toString().trimmed();
        // A typed name narrows the chosen date's rows; both hold at once.
        w->SrchFamily->setText(dated);
        QCOMPARE(w->qrScore->rowCount(), 1);
        w->SrchFamily->setText(S("x"));
        QCOMPARE(w->qrScore->rowCount(), 0);
        w->SrchFamily->clear();
        QCOMPARE(w->qrScore->rowCount(), 1);
        // Index 0, the blank entry, drops the date filter, and all three rows return.
        w->cbDateFilter->setCurrentIndex(0);
        QCOMPARE(w->qrScore->rowCount(), 3);
        delete w;
    }

    // A teacher, administrator or not, sees only the classes and lessons he teaches.
    void teacherSeesHisClasses()
    {
        // PersonType 1 makes this Ans_Student row the teacher, linked to lesson L1 in classB only.
        const int teacher = id(S("INSERT INTO Ans_Student (PersonType, Code, Family, Center_Ref) VALUES (1, 90, 'معلم', %1)"
                                 " RETURNING Student_Id").arg(center));
        QVERIFY(exec(S("INSERT INTO Ans_TeacherLesson (Student_Ref, LessonCodeAmoozesh_Ref, Class_Ref) VALUES (%1, 'L1', %2)")
                         .arg(teacher).arg(classB)));
        LoginContext().OwnStudentRef = teacher;
        // IsAdmin is set to 1, and the class and lesson lists still narrow to the teacher's one
        // class and lesson.
        LoginContext().IsAdmin = 1;
        auto *w = new TFrmAnsScore;
        w->show();
        QCOMPARE(w->qrClass->rowCount(), 1);
        QCOMPARE(w->qrClass->value(S("Class_Id")).toInt(), classB);
        QCOMPARE(w->qrLesson->rowCount(), 1);
        delete w;
        // init does not reset these context fields, so they are restored here for later tests.
        LoginContext().OwnStudentRef = -1;
        LoginContext().IsAdmin = 0;
    }

    // "Html" writes an HTML table, "Text" plain text.
    void exports()
    {
        auto *w = openOn(classA);
        // ExportGrid returns the path of the file it wrote. The HTML file must hold a table with a
        // student's family name and end in .html.
        QFile html(w->ExportGrid(TFrmAnsScore::ExportHtml, false));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QVERIFY(page.contains(S("<table")));
        QVERIFY(page.contains(S("بهرامي")));
        QVERIFY(html.fileName().endsWith(S(".html")));
        QFile text(w->ExportGrid(TFrmAnsScore::ExportText, false));
        QVERIFY(text.open(QIODevice::ReadOnly));
        // The text export must contain no HTML table tag.
        QVERIFY(!text.readAll().contains("<table"));
        delete w;
    }

    // The search boxes reach the database as quoted text.
    void search()
    {
        auto *w = openOn(classA);
        w->SrchFamily->setText(S("به"));
        // "به" matches one of the three family names.
        QCOMPARE(w->qrScore->rowCount(), 1);
        // The quote-laden text must match no family, giving zero rows rather than all three.
        w->SrchFamily->setText(S("x' OR '1'='1"));
        QCOMPARE(w->qrScore->rowCount(), 0);
        w->SrchFamily->clear();
        // All three students have Code 7, so all three rows show.
        w->SrchCode->setText(S("7"));
        QCOMPARE(w->qrScore->rowCount(), 3);
        delete w;
    }
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot, with init
// and cleanup around each test.
QTEST_MAIN(TstScoreEntry)
#include "tst_scoreentry.moc"
