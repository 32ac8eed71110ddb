/*
 * Drives the text-repair window through its buttons against a test database and checks the rows it
 * leaves behind. initTestCase creates the schema and the data module once, then runs one repair so
 * the seeded texts start in Persian form. Before each case, init empties members, logins other
 * than row 100100 and schools other than 1. The repair helper opens a fresh window, clicks BitBtn1
 * inside a MessageDlgScript scope and returns the window's changed-row count. The other cases
 * press BitBtn2, BitBtn3 and BitBtn4 and compare the stored rows and the recorded messages.
 */
#include <QtTest>
#include <QPushButton>
#include <QSqlQuery>

#include "FrmAnsAlphabetEdit.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

// The repairs of the text-repair window. Fixture: members, logins and a
// report whose texts hold the Arabic yeh (U+064A) and kaf (U+0643), the
// Persian forms (U+06CC, U+06A9), both or neither.
class TstAlphabetEdit : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Created once in initTestCase with the test object as parent, so Qt deletes it with the test;
    // it exists before the first window is built.
    TDMMain *dmMain = nullptr;

    // Gives the input a repair must undo: each Persian yeh and kaf becomes its Arabic form and
    // every other character stays, so applying it twice changes nothing more.
    static QString arabic(const QString &s)
    {
        // QString::replace works in place, so the const argument is copied first.
        QString out = s;
        return out.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x06A9), QChar(0x0643));
    }

    static QString value(const QString &sql, const QVariant &bound)
    {
        QSqlQuery q;
        q.prepare(sql);
        q.addBindValue(bound);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // Puts the member in school 1 with its code equal to its id, e.g. id 3 gets code "3".
    static void insertStudent(int id, const QString &name, const QString &health = QString())
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Ans_Student (Student_Id, Code, Name, Family, DocHealth, Center_Ref) VALUES (?, ?, ?, 'x', ?, 1)"));
        q.addBindValue(id);
        q.addBindValue(QString::number(id));
        q.addBindValue(name);
        // A null health text is bound as a typed null string so DocHealth is stored as SQL NULL,
        // not as an empty text.
        q.addBindValue(health.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(health));
        // QVERIFY2 in a helper returns only from the helper, with the name as its message.
        QVERIFY2(q.exec(), qPrintable(name));
    }

    static void insertLogin(const QString &name, const QString &password)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Lev_User (UserLogName, UserPass) VALUES (?, ?)"));
        q.addBindValue(name);
        q.addBindValue(password);
        QVERIFY2(q.exec(), qPrintable(name));
    }

    // Each call builds a new window, so nothing carries over from one run to the next. The result
    // is changedRows after the click: 0 when nothing needed repair, -1 when a unique clash stopped
    // the run.
    qint64 repair(QStringList *texts = nullptr)
    {
        TFrmAnsAlphabetEdit window;
        MessageDlgScript::Scope answers;
        // The repair is finished when the click returns, since its messages and count are read on
        // the next lines.
        window.BitBtn1->click();
        if (texts)
            *texts = answers.texts();
        // The scope's texts are copied out above while it is still alive.
        return window.changedRows();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every case needs the schema, so a failure here stops the run.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        dmMain = new TDMMain(this);
        // School 1 is the school insertStudent uses; ON CONFLICT keeps this step harmless when the
        // seed already holds it.
        QVERIFY(exec("INSERT INTO Ans_Center (Center_Id, CenterName) VALUES (1, 'اول') ON CONFLICT DO NOTHING"));
        // The seed texts of a new database hold Arabic forms too: repaired once here.
        QVERIFY(repair() > 0);
    }

    void init()
    {
        // Members go first because they point at schools.
        QVERIFY(exec("DELETE FROM Ans_Student"));
        QVERIFY(exec("DELETE FROM Lev_User WHERE User_id <> 100100"));
        QVERIFY(exec("DELETE FROM Ans_Center WHERE Center_Id <> 1"));
    }

    void letters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("repaired");
        // Holds both letters in Persian form; arabic() of it is the typed text of the first row.
        const QString persian = QStringLiteral("کتاب یک کودک");
        QTest::newRow("both forms") << arabic(persian) << persian;
        QTest::newRow("one of each kind") << QStringLiteral("علي کريمی") << QStringLiteral("علی کریمی");
        QTest::newRow("already Persian") << persian << persian;
        QTest::newRow("neither") << QStringLiteral("Ali 123") << QStringLiteral("Ali 123");
        // The letters lie after 1500 filler characters, so the whole text must be repaired and not
        // just its start.
        const QString longText = QString(1500, QLatin1Char('x')) + arabic(persian);
        QTest::newRow("over 1000 characters") << longText << QString(1500, QLatin1Char('x')) + persian;
    }
    void letters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, repaired);
        // Name gets only the first 50 characters and DocHealth the whole text, so the long row is
        // checked in full through DocHealth.
        insertStudent(1, typed.left(50), typed);
        QStringList texts;
        const qint64 changed = repair(&texts);
        QCOMPARE(value("SELECT Name FROM Ans_Student WHERE Student_Id = ?", 1), repaired.left(50));
        QCOMPARE(value("SELECT DocHealth FROM Ans_Student WHERE Student_Id = ?", 1), repaired);
        // Only this member needs work, so the count is 1 when its text changes and 0 for the
        // already-Persian and Latin rows.
        QCOMPARE(changed, typed == repaired ? 0 : 1);
        // The last message ends with the count, e.g. "1" for the first row.
        QVERIFY(texts.last().endsWith(QString::number(changed)));
        // A second run finds nothing left.
        QCOMPARE(repair(), 0);
    }

    // A login's name is repaired, its password never (it must match what its owner types).
    void passwordsKeepTheirLetters()
    {
        // Both the name and the password start in Arabic form; the lookup below finds the login by
        // its repaired Persian name.
        insertLogin(arabic(QStringLiteral("کاظمی")), arabic(QStringLiteral("یک")));
        repair();
        QCOMPARE(value("SELECT UserPass FROM Lev_User WHERE UserLogName = ?", QStringLiteral("کاظمی")),
                 arabic(QStringLiteral("یک")));
    }

    // Two logins that differ only in the letter form would become one name:
    // nothing changes anywhere, and the message names the table and the value.
    void uniqueClashChangesNothing()
    {
        // A member whose name would be repaired shows that the clash undoes other tables too, not
        // only the logins.
        insertStudent(2, arabic(QStringLiteral("یاسمن")));
        insertLogin(QStringLiteral("علی"), QStringLiteral("1"));
        insertLogin(QStringLiteral("علي"), QStringLiteral("2"));
        QStringList texts;
        // -1 marks the clash; only one message is shown, and it must name the table in lower case
        // and the Persian value.
        QCOMPARE(repair(&texts), -1);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QLatin1String("lev_user")) && texts.first().contains(QStringLiteral("علی")),
                 qPrintable(texts.first()));
        QCOMPARE(value("SELECT Name FROM Ans_Student WHERE Student_Id = ?", 2), arabic(QStringLiteral("یاسمن")));
        // The Arabic-form login is still there exactly once, so neither login was renamed.
        QCOMPARE(scalar("SELECT count(*) FROM Lev_User WHERE UserLogName = 'علي'").toInt(), 1);
        // On PostgreSQL an aborted transaction refuses every statement, so this plain query
        // succeeding shows the session is usable.
        QVERIFY(QSqlQuery().exec(QStringLiteral("SELECT 1")));   // no transaction left open
    }

    void membersToTheFirstSchool_data()
    {
        QTest::addColumn<bool>("secondSchool");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("movedTo");
        // When secondSchool is false, the checks use one question and school 0 in place of the
        // row's questions and movedTo.
        QTest::newRow("one school, no question") << false << int(mrYes) << 0 << 1;
        QTest::newRow("two schools, yes") << true << int(mrYes) << 1 << 1;
        QTest::newRow("two schools, no") << true << int(mrNo) << 1 << 2;
    }
    void membersToTheFirstSchool()
    {
        QFETCH(bool, secondSchool);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(int, movedTo);
        // School 2 is added for every row and the member placed in it; init removes it before the
        // next row.
        QVERIFY(exec("INSERT INTO Ans_Center (Center_Id, CenterName) VALUES (2, 'دوم')"));
        insertStudent(3, QStringLiteral("الف"));
        QVERIFY(exec("UPDATE Ans_Student SET Center_Ref = 2"));
        if (!secondSchool)
            QVERIFY(exec("UPDATE Ans_Center SET Center_Id = 0 WHERE Center_Id = 1"));   // the school of id 2 is then not the first
        TFrmAnsAlphabetEdit window;
        // The scope is given the row's answer followed by mrOk.
        MessageDlgScript::Scope answers({answer, mrOk});
        window.BitBtn2->click();
        // Only confirmations are counted; other kinds of messages do not change the tally.
        const int asked = int(std::count_if(answers.messages().cbegin(), answers.messages().cend(),
                                            [](const PersianMessage &m) { return m.type == mtConfirmation; }));
        // With schools 0 and 2 the window still asks once; with 1 and 2 it asks as many times as
        // the row says.
        QCOMPARE(asked, secondSchool ? questions : 1);
        // Yes moves the member from 2 to school 1, no leaves it at 2, and with schools 0 and 2 it
        // ends at 0.
        QCOMPARE(scalar("SELECT Center_Ref FROM Ans_Student").toInt(), secondSchool ? movedTo : 0);
        // Puts school 1 back, which insertStudent and the later cases rely on; init does not
        // restore it.
        if (!secondSchool)
            QVERIFY(exec("UPDATE Ans_Center SET Center_Id = 1 WHERE Center_Id = 0"));
    }

    // A check-list score takes its item's lesson; one without a known item keeps its own.
    void checkListLessons()
    {
        // init does not clear lessons, so ON CONFLICT lets this run more than once.
        QVERIFY(exec("INSERT INTO Ans_LessonList (LessonCodeAmoozesh) VALUES ('L1'), ('L2') ON CONFLICT DO NOTHING"));
        QVERIFY(exec("INSERT INTO Ans_CheckList (CheckList_Id, LessonCodeAmoozesh_Ref, CheckListName) VALUES (40, 'L2', 'خواندن')"));
        // Score 1 points at check-list 40, whose lesson is L2; score 2 has no check-list and must
        // keep L1.
        QVERIFY(exec("INSERT INTO Ans_Score (Score_Id, LessonCodeAmoozesh_Ref, CheckList_Ref) VALUES (1, 'L1', 40), (2, 'L1', NULL)"));
        TFrmAnsAlphabetEdit window;
        MessageDlgScript::Scope answers;
        window.BitBtn4->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("عمليات انجام شد")});
        // rtrim drops any trailing blanks in the stored code, and ORDER BY Score_Id fixes the
        // order, giving "L2,L1".
        QCOMPARE(scalar("SELECT string_agg(rtrim(LessonCodeAmoozesh_Ref), ',' ORDER BY Score_Id) FROM Ans_Score").toString(),
                 QStringLiteral("L2,L1"));
    }

    // The collation is checked, never changed: no session is ended.
    void collationIsPersian()
    {
        TFrmAnsAlphabetEdit window;
        MessageDlgScript::Scope answers;
        window.BitBtn3->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("درخواست شما با موفقيت انجام شد")});
        // A session ended on the server would make this query fail.
        QVERIFY(QSqlQuery().exec(QStringLiteral("SELECT 1")));
    }

    void lookAtIt()
    {
        TFrmAnsAlphabetEdit window;
        window.show();
        // Saves a picture of the shown window next to the test program for a person to look at;
        // only a failed save fails the case.
        QVERIFY(window.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("alphabet-edit.png"))));
    }
};

QTEST_MAIN(TstAlphabetEdit)
#include "tst_alphabetedit.moc"
