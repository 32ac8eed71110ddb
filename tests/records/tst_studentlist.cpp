/*
 * Drives the student list window against a real test database the way a user would, through grid
 * clicks, keys and combo navigation, and then checks the shared query dm->qrStudentDef and raw
 * table counts. initTestCase builds one center with two branch chains and three classes. init
 * clears the student tables, seeds nine students and opens a fresh window before each test, and
 * cleanup closes it. Dialogs are handled by MessageDlgScript scopes: each scope's list gives the
 * answers, and texts() returns the messages that were shown.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsStudentDef.h"
#include "FrmAnsStudentList.h"
#include "KvpDBLookupComboBox.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "RecordsWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

#include <QPointer>
#include <QTableView>

using TestSupport::exec;
using TestSupport::scalar;

// The student list on a real database: the walk down the school hierarchy,
// the search within a class, the record and import windows opened by class
// name, and the deletion of students with everything they left behind.
class TstStudentList : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Created in initTestCase with this object as parent, so it is deleted together with the test
    // object.
    TDMMain *dmMain = nullptr;
    // The data module whose qrStudentDef rows, states and StudentListFormOpen flag the tests read,
    // because the window works on this same instance.
    TDMAnsMain *dm = nullptr;
    // A QPointer becomes null once the window object is destroyed, so cleanup can tell whether a
    // test already deleted it.
    QPointer<TFrmAnsStudentList> w;
    // Filled from RETURNING in initTestCase. A value of 0 means the insert failed, and the QVERIFY
    // at the end of initTestCase stops the run in that case.
    int class101 = 0, class102 = 0, class201 = 0;

    // Compared literally with the first captured dialog text of a delete, so any change to the
    // window's wording must be copied here.
    const QString askAll = QStringLiteral(
        "با حذف اطلاعات دانش آموز کليه سوابق در تمام سالهاي تحصيلي حذف خواهد شد. و ديگر دسترسي نداريد. تاييد مي کنيد ؟");
    // The second question of a delete, asked only after askAll is answered Ok.
    const QString askRows = QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟");
    // The message expected when the database refuses the deletion. It is two lines joined by a
    // newline.
    const QString refused = QStringLiteral("اشكال در حذف اطلاعات ") + QLatin1Char('\n')
                          + QStringLiteral("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد.");

    // The tables a student's rows are deleted from, with the column that
    // names him ("" for the call details, found through his calls).
    const QList<QPair<QString, QString>> dependants = {
        {"Ans_ReportStd", "Student_Ref"},        {"Ans_StudentHistory", "Student_Ref"},
        {"Ans_TmpAverageClass", "Student_Ref"},  {"Ans_TmpAverageLesson", "Student_Ref"},
        {"Sal_StdPayRoll", "Student_Ref"},       {"Sal_Check", "Student_Ref"},
        {"Sal_Liquid", "Student_Ref"},           {"Temp_KarnameTosifiScore", "Student_Ref"},
        {"Temp_KarnameTosifi", "Student_Ref"},   {"Ans_IO", "Student_Ref"},
        {"Ans_IncomeCallDetail", ""},            {"Ans_IncomeCall", "Student_Ref"},
        {"Ans_Score", "Student_Ref"},            {"Ans_StdEnzebat", "Student_Ref"},
        {"Ans_StdVahed", "Student_Ref"},         {"Sms_RecSMS", "Student_Ref"},
        {"Sms_SMS", "Student_Ref"},              {"Ans_BoofeIO", "Student_Ref"},
        {"Ans_BoofeFishes", "Student_ID"},       {"Ans_Jeton", "Student_Id"},
        {"Ans_Student", "Student_Id"},
    };


    // Inserts one student of PersonType 0 and returns its new Student_Id. On failure it logs the
    // error and returns 0; init ignores the result.
    int addStudent(int classId, double code, const QString &family, const QString &name, const QString &kart,
                   bool discharged = false)
    {
        QSqlQuery q;
        // Positional binding keeps apostrophes and backslashes, as in O'Neil, out of the SQL text.
        q.prepare(QStringLiteral("INSERT INTO Ans_Student (Class_ref, Code, Family, Name, KartNumber, PersonType, OutPutDate)"
                                 " VALUES (?, ?, ?, ?, ?, 0, ?) RETURNING Student_Id"));
        q.addBindValue(classId);
        q.addBindValue(code);
        q.addBindValue(family);
        q.addBindValue(name);
        q.addBindValue(kart);
        // A discharged student gets a fixed OutPutDate, which the listing test expects to hide
        // him. Any other student gets a QVariant of the QDateTime meta type, which binds a typed
        // NULL.
        q.addBindValue(discharged ? QVariant(QDateTime(QDate(2024, 5, 1), QTime(10, 0))) : QVariant(QMetaType::fromType<QDateTime>()));
        // next() must position on the row that RETURNING produced before value(0) can be read.
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        return q.value(0).toInt();
    }

    // Two rows in every dependent table, a call with two details among them.
    bool addDependants(int student)
    {
        // The id is an integer, so it can be spliced in with arg without quoting.
        const QString s = QString::number(student);
        // Two passes give two rows in each table and two calls with two details each. The deletion
        // therefore has to remove several rows per table, not just one.
        for (int i = 0; i < 2; ++i) {
            // The last statement inserts a call and its details in one command: the CTE yields the
            // new Call_Id, and crossing it with a two-row VALUES list makes two details for it.
            const QStringList statements = {
                "INSERT INTO Ans_ReportStd (Student_Ref, ReportTitle) VALUES (%1, 'گزارش')",
                "INSERT INTO Ans_StudentHistory (Student_Ref, Description) VALUES (%1, 'سابقه')",
                "INSERT INTO Ans_TmpAverageClass (Student_Ref, Average) VALUES (%1, 17.5)",
                "INSERT INTO Ans_TmpAverageLesson (Student_Ref, Grade) VALUES (%1, 18)",
                "INSERT INTO Sal_StdPayRoll (Student_Ref, xNo, xAmount) VALUES (%1, 1, 1000)",
                "INSERT INTO Sal_Check (Student_Ref, xCheckNo) VALUES (%1, '123')",
                "INSERT INTO Sal_Liquid (Student_Ref, xAmount) VALUES (%1, 500)",
                "INSERT INTO Temp_KarnameTosifiScore (Student_Ref, CheckList_Ref) VALUES (%1, 1)",
                "INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type) VALUES (%1, '1403/01/01', '07:30', 1)",
                "INSERT INTO Ans_Score (Student_Ref, Num) VALUES (%1, 19)",
                "INSERT INTO Ans_StdEnzebat (Student_Ref, xDesc) VALUES (%1, 'تاخير')",
                "INSERT INTO Ans_StdVahed (Student_Ref) VALUES (%1)",
                "INSERT INTO Sms_RecSMS (Student_Ref, Msg) VALUES (%1, 'سلام')",
                "INSERT INTO Sms_SMS (Student_Ref, Msg) VALUES (%1, 'پيام')",
                "INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (%1, '1403/01/01', '12:00')",
                "INSERT INTO Ans_BoofeFishes (Student_ID, FishDate) VALUES (%1, localtimestamp)",
                "INSERT INTO Ans_Jeton (XYear_Id, Student_Id, JetonDate) VALUES (1, %1, localtimestamp)",
                "WITH c AS (INSERT INTO Ans_IncomeCall (Student_Ref, CallNumber) VALUES (%1, '0211234') RETURNING Call_Id)"
                " INSERT INTO Ans_IncomeCallDetail (Call_Ref, xDesc) SELECT Call_Id, d FROM c, (VALUES ('الف'), ('ب')) v(d)",
            };
            // Returns false at the first failing statement and keeps the rows already inserted;
            // the caller's QVERIFY then fails the test.
            for (const QString &st : statements)
                if (!exec(st.arg(s)))
                    return false;
        }
        // Temp_KarnameTosifi gets one row outside the loop, so its count is 1 where most tables
        // have 2.
        return exec(QStringLiteral("INSERT INTO Temp_KarnameTosifi (Student_Ref) VALUES (%1)").arg(s));
    }

    // How many rows each dependent table holds for the student.
    QStringList rowsOf(int student)
    {
        // Builds one "table=count" string per entry of dependants, in that order. Two results are
        // equal only if every table has the same count. After addDependants on a fresh student
        // this gives "Ans_Score=2", "Temp_KarnameTosifi=1" and "Ans_IncomeCallDetail=4".
        QStringList out;
        for (const auto &[table, column] : dependants) {
            // Detail rows carry no student column, so they are counted through the student's calls
            // by Call_Ref.
            const QString sql = column.isEmpty()
                ? QStringLiteral("SELECT count(*) FROM Ans_IncomeCallDetail WHERE Call_Ref IN "
                                 "(SELECT Call_Id FROM Ans_IncomeCall WHERE Student_Ref = %1)").arg(student)
                : QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(table, column).arg(student);
            out << table + QLatin1Char('=') + scalar(sql).toString();
        }
        return out;
    }

    // Reads every row the shared query currently holds, not only the visible ones. The names are
    // sorted so that comparisons do not depend on the grid's row order.
    QStringList families() const
    {
        QStringList out;
        TDataSet *qr = dm->qrStudentDef;
        for (int r = 0; r < qr->rowCount(); ++r)
            out << qr->value(r, QStringLiteral("Family")).toString();
        out.sort();
        return out;
    }
    // Returns the first row whose Family matches exactly, or -1. Tests use -1 as proof that a
    // student is not listed.
    int rowOf(const QString &family) const
    {
        for (int r = 0; r < dm->qrStudentDef->rowCount(); ++r)
            if (dm->qrStudentDef->value(r, QStringLiteral("Family")).toString() == family)
                return r;
        return -1;
    }
    // Marks a student the way a user does, by clicking the centre of his first-column cell, which
    // the header check shows is the operations column.
    void mark(const QString &family)
    {
        const int row = rowOf(family);
        QVERIFY2(row >= 0, qPrintable(family));
        const QRect box = w->DBGrid1->visualRect(w->gridModel()->index(row, 0));
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Ctrl+D on the grid starts deleting the marked students, with the two questions the delete
    // tests expect.
    void ctrlD() { QTest::keyClick(w->DBGrid1, Qt::Key_D, Qt::ControlModifier); }
    // Chooses an item of a combo the way the user does: open it, pick.
    static void choose(QComboBox *combo, const QString &text)
    {
        // Moves one item at a time with Down or Up, so every step changes the index as a user's
        // key would and the window reloads the combos below. The QVERIFY ends the loop if a key
        // does not move the index, which would otherwise spin forever.
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setFocus();
        while (combo->currentIndex() != index) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
            QVERIFY(combo->currentIndex() != before);
        }
    }
    // Sends each character as a key event carrying only its text. Persian letters, quotes and
    // backslashes therefore arrive exactly as typed, one keystroke at a time.
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Each call makes a new window and waits until it is active, because the tests rely on its
    // focus and keyboard input.
    void openWindow()
    {
        w = new TFrmAnsStudentList;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private Q_SLOTS:
    // Runs once before all tests: it builds the database, creates the data modules, registers the
    // records windows and logs in as the built-in administrator.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        dmMain = new TDMMain(this);
        dm = new TDMAnsMain(this);
        registerRecordsWindows();
        LoginContext().UserId = BuiltInAdminId;

        // One school: branch نظري > رياضي > دهم > classes 101 and 102;
        // branch فني > برق > يازدهم > class 201.
        const int center = scalar("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id").toInt();
        // Set once the center row exists, so the window's hierarchy is scoped to this school.
        LoginContext().CenterId = center;
        // Creates a branch, a major and a grade, each pointing at the one before, and returns the
        // grade id. The names are spliced into the SQL, so they must contain no apostrophe.
        auto chain = [&](const QString &shakhe, const QString &reshte, const QString &paye) {
            const int sh = scalar(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, '%2') RETURNING Shakhe_Id")
                                      .arg(center).arg(shakhe)).toInt();
            const int re = scalar(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, '%2') RETURNING Reshte_Id")
                                      .arg(sh).arg(reshte)).toInt();
            return scalar(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, '%2') RETURNING Paye_Id")
                              .arg(re).arg(paye)).toInt();
        };
        // The branch نظري, with major رياضي and grade دهم, is where the window is expected to
        // open.
        const int paye10 = chain(QStringLiteral("نظري"), QStringLiteral("رياضي"), QStringLiteral("دهم"));
        const int paye11 = chain(QStringLiteral("فني"), QStringLiteral("برق"), QStringLiteral("يازدهم"));
        auto addClass = [&](int paye, const QString &name) {
            return scalar(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, '%2') RETURNING Class_Id")
                              .arg(paye).arg(name)).toInt();
        };
        // Two classes share grade دهم, so the class combo of that grade holds 2 items, as checked
        // when the window opens.
        class101 = addClass(paye10, QStringLiteral("101"));
        class102 = addClass(paye10, QStringLiteral("102"));
        class201 = addClass(paye11, QStringLiteral("201"));
        QVERIFY(class101 && class102 && class201);
    }

    // Runs before every test so each one starts from the same nine students, with fresh ids each
    // time.
    void init()
    {
        // Rows that name a call or a student are deleted before the call and student rows
        // themselves.
        QVERIFY(exec("DELETE FROM Ans_IncomeCallDetail; DELETE FROM Ans_IncomeCall; DELETE FROM Ans_ReportStd;"
                     " DELETE FROM Sal_StdPayRoll; DELETE FROM Sal_Check; DELETE FROM Sal_Liquid; DELETE FROM Ans_IO;"
                     " DELETE FROM Temp_KarnameTosifi; DELETE FROM Temp_KarnameTosifiScore; DELETE FROM Ans_StdVahed;"
                     " DELETE FROM Ans_TmpAverageClass; DELETE FROM Ans_TmpAverageLesson; DELETE FROM Sms_RecSMS;"
                     " DELETE FROM Sms_SMS; DELETE FROM Ans_Student"));
        // Class 101. The names mix the Arabic (ي ك) and Persian (ی ک) forms.
        addStudent(class101, 12, QStringLiteral("احمدي"), QStringLiteral("علي"), QStringLiteral("5001"));
        // Here the family is stored with Persian letters, while the next family uses Arabic ones.
        // The search must treat the two forms as equal.
        addStudent(class101, 120, QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645\u06CC"), QStringLiteral("رضا"), QStringLiteral("5002"));
        // The Arabic family comes with a Persian-yeh first name, so the name search for علي must
        // match it as well as the first student.
        addStudent(class101, 1234, QString::fromUtf16(u"\u0643\u0631\u064A\u0645\u0627\u0646"), QString::fromUtf16(u"\u0639\u0644\u06CC"), QStringLiteral("6001"));
        // The apostrophe, backslash, percent and underscore in these rows test that search text
        // reaches the query literally.
        addStudent(class101, 312, QStringLiteral("O'Neil"), QStringLiteral("Sean"), QStringLiteral("6002"));
        addStudent(class101, 313, QStringLiteral("back\\slash"), QStringLiteral("x"), QStringLiteral("50%"));
        addStudent(class101, 314, QStringLiteral("backslash"), QStringLiteral("y"), QStringLiteral("5_03"));
        // The seventh row of class 101 is discharged, so the list shows six of them.
        addStudent(class101, 1250, QStringLiteral("رفته"), QStringLiteral("علي"), QStringLiteral("7001"), true);
        // Other classes.
        addStudent(class102, 1201, QStringLiteral("احمدي دوم"), QStringLiteral("علي"), QStringLiteral("8001"));
        // With the student of class 102 above, the table holds nine students, the figure checked
        // after cancelled deletes.
        addStudent(class201, 900, QStringLiteral("برقي"), QStringLiteral("حسن"), QStringLiteral("9001"));
        // Opened last, so the window loads the rows just inserted.
        openWindow();
    }

    // Answers Ok to any question asked while closing and deletes the window, so the next test's
    // window is the only one. w is already null if a test deleted it.
    void cleanup()
    {
        if (w) {
            MessageDlgScript::Scope answers({mrOk});
            w->close();
            delete w;
        }
    }

    void opensOnTheFirstClassOfTheFirstBranch()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("ليست اسامي دانش آموزان"));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->dblShakheList->currentText(), QStringLiteral("نظري"));
        QCOMPARE(w->dblReshteList->currentText(), QStringLiteral("رياضي"));
        QCOMPARE(w->dblPayeList->currentText(), QStringLiteral("دهم"));
        QCOMPARE(w->dblClassList->currentText(), QStringLiteral("101"));
        // Only the classes of grade دهم are offered: 101 and 102.
        QCOMPARE(w->dblClassList->count(), 2);
        QVERIFY(dm->StudentListFormOpen);
        // Active students of the class only; the discharged one is not listed.
        QCOMPARE(families().size(), 6);
        QVERIFY(rowOf(QStringLiteral("رفته")) < 0);
        TDataSetModel *m = w->gridModel();
        QVERIFY(m->hasCheckColumn());
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        // The first header belongs to the check column that marks rows for deletion.
        QCOMPARE(titles, (QStringList{"عمليات", "نام خانوادگي", "نام", "کد عضويت", "شماره كارت"}));
    }

    void screenshotWhenAsked()
    {
        const QString path = qEnvironmentVariable("TELVARINO_SHOT");
        // Writes a picture only when the variable names a path, so normal runs skip this test.
        if (path.isEmpty())
            QSKIP("set TELVARINO_SHOT to a PNG path");
        w->grab().save(path);
    }

    // Choosing a branch resets major, grade and class to the first entry of each, and the grid
    // follows the class.
    void walkingTheHierarchyListsTheChosenClass()
    {
        choose(w->dblClassList, QStringLiteral("102"));
        QCOMPARE(families(), QStringList{QStringLiteral("احمدي دوم")});
        // Another branch: its first major, grade and class.
        choose(w->dblShakheList, QStringLiteral("فني"));
        QCOMPARE(w->dblReshteList->currentText(), QStringLiteral("برق"));
        QCOMPARE(w->dblPayeList->currentText(), QStringLiteral("يازدهم"));
        QCOMPARE(w->dblClassList->currentText(), QStringLiteral("201"));
        QCOMPARE(families(), QStringList{QStringLiteral("برقي")});
        // Returning to the first branch selects class 101 again, not the 102 chosen earlier.
        choose(w->dblShakheList, QStringLiteral("نظري"));
        QCOMPARE(w->dblClassList->currentText(), QStringLiteral("101"));
        QCOMPARE(families().size(), 6);
    }

    // box is the objectName of the edit box to type into, and found holds the expected family
    // names. A code search matches the start of the number as text: "12" finds codes 12, 120 and
    // 1234 but not 312, and 1201 belongs to another class.
    void search_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        const QString karimi = QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645\u06CC");   // Persian keh and yeh
        const QString kariman = QString::fromUtf16(u"\u0643\u0631\u064A\u0645\u0627\u0646");   // Arabic kaf and yeh
        QStringList all = {QStringLiteral("احمدي"), karimi, kariman, QStringLiteral("O'Neil"),
                           QStringLiteral("back\\slash"), QStringLiteral("backslash")};
        all.sort();
        QTest::newRow("code is a prefix of the whole number")
            << "SrchCode" << "12" << QStringList{QStringLiteral("احمدي"), karimi, kariman};
        QTest::newRow("code 31") << "SrchCode" << "31" << QStringList{"O'Neil", "back\\slash", "backslash"};
        QTest::newRow("only blanks: the whole class") << "SrchFamily" << "   " << all;
        QTest::newRow("leading and trailing blanks are trimmed") << "SrchFamily" << "  O'N " << QStringList{"O'Neil"};
        QTest::newRow("apostrophe, either Latin case") << "SrchFamily" << "o'" << QStringList{"O'Neil"};
        // A quote that would close an SQL string literal finds nothing and must raise no error
        // dialog.
        QTest::newRow("apostrophe that would end the literal")
            << "SrchFamily" << "' OR ''='" << QStringList();
        QTest::newRow("backslash") << "SrchFamily" << "back\\" << QStringList{"back\\slash"};
        // "50%" matches only the card stored as "50%" and not 5001 or 5002, because % is taken
        // literally.
        QTest::newRow("percent is no wildcard") << "SrchKart" << "50%" << QStringList{"back\\slash"};
        // "5_" matches "5_03" but not 5001, because the underscore stands only for itself.
        QTest::newRow("underscore is no wildcard") << "SrchKart" << "5_" << QStringList{"backslash"};
        QTest::newRow("parameter-like text") << "SrchName" << ":Ar_Class_Ref" << QStringList();
        QTest::newRow("Persian keh and yeh typed, Arabic stored")
            << "SrchFamily" << QString::fromUtf16(u"\u06A9\u0631\u06CC") << QStringList{karimi, kariman};
        QTest::newRow("Arabic kaf and yeh typed, Persian stored")
            << "SrchFamily" << QString::fromUtf16(u"\u0643\u0631\u064A\u0645\u06CC") << QStringList{karimi};
        QTest::newRow("Persian yeh typed in a name stored both ways")
            << "SrchName" << QString::fromUtf16(u"\u0639\u0644\u06CC") << QStringList{QStringLiteral("احمدي"), kariman};
        // "slash" occurs inside two families but at the start of none, so nothing is found.
        QTest::newRow("prefix only, not inside") << "SrchFamily" << "slash" << QStringList();
        // Cards 6001 and 6002 start with "600".
        QTest::newRow("card number") << "SrchKart" << "600" << QStringList{kariman, "O'Neil"};
        // برقي exists only in class 201, which is not the class shown.
        QTest::newRow("the search stays in the class") << "SrchFamily" << "برق" << QStringList();
    }
    void search()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        auto *edit = w->findChild<TKvpEditBox *>(box);
        QVERIFY(edit);
        // A scope with no answers still records texts, so an empty list proves the search showed
        // no dialog.
        MessageDlgScript::Scope answers;
        edit->setFocus();
        typeText(edit, typed);
        QCOMPARE(answers.texts(), QStringList());
        found.sort();
        QCOMPARE(families(), found);
        // Clearing the box lists the whole class again.
        edit->clear();
        // Six, because the discharged student stays hidden even with no search text.
        QCOMPARE(families().size(), 6);
    }

    void searchBoxesCombineAndFollowTheClass()
    {
        const QString kariman = QString::fromUtf16(u"\u0643\u0631\u064A\u0645\u0627\u0646");
        // The name علي matches two students stored with different yeh forms.
        typeText(w->SrchName, QStringLiteral("علي"));
        QStringList both = {QStringLiteral("احمدي"), kariman};
        both.sort();
        QCOMPARE(families(), both);
        // Of those two, only code 1234 starts with 123.
        typeText(w->SrchCode, QStringLiteral("123"));
        QCOMPARE(families(), QStringList{kariman});
        w->SrchCode->clear();
        // Another class keeps the search.
        choose(w->dblClassList, QStringLiteral("102"));
        QCOMPARE(families(), QStringList{QStringLiteral("احمدي دوم")});
        // Closing gives the shared query its designed text and the flag back.
        const QStringList designed = dm->qrStudentDef->sql();
        QVERIFY(designed.join(QLatin1Char(' ')).contains(QLatin1String("Like")));
        // Closing without deleting leaves w alive, and cleanup closes and deletes it afterwards.
        w->close();
        QVERIFY(!dm->StudentListFormOpen);
        QVERIFY(!dm->qrStudentDef->isActive());
        QVERIFY(!dm->qrClassList->isActive());
        QVERIFY(!dm->qrStudentDef->sql().join(QLatin1Char(' ')).contains(QLatin1String("Like")));
    }

    void deletingRemovesEverythingOfTheStudentOnly()
    {
        const int gone = dm->qrStudentDef->value(rowOf(QStringLiteral("احمدي")), QStringLiteral("Student_Id")).toInt();
        const int kept = dm->qrStudentDef->value(rowOf(QStringLiteral("O'Neil")), QStringLiteral("Student_Id")).toInt();
        QVERIFY(addDependants(gone));
        QVERIFY(addDependants(kept));
        const QStringList keptBefore = rowsOf(kept);
        // Every dependent table holds rows of this student before the delete, so each "=0"
        // afterwards proves a real removal.
        QVERIFY(!rowsOf(gone).join(' ').contains(QLatin1String("=0")));

        mark(QStringLiteral("احمدي"));
        // One Ok for each of the two questions, in the order they are asked.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        ctrlD();
        QCOMPARE(answers.texts(), (QStringList{askAll, askRows}));
        QStringList none;
        for (const auto &d : dependants)
            none << d.first + QStringLiteral("=0");
        QCOMPARE(rowsOf(gone), none);
        // The other student's counts are unchanged, so the delete touched only the marked student.
        QCOMPARE(rowsOf(kept), keptBefore);
        QVERIFY(rowOf(QStringLiteral("احمدي")) < 0);
        QCOMPARE(families().size(), 5);
        // The marks are cleared once the deletion is done.
        QCOMPARE(w->gridModel()->markedCount(), 0);
    }

    void aFailureInTheMiddleDeletesNothing()
    {
        const int student = dm->qrStudentDef->value(rowOf(QStringLiteral("احمدي")), QStringLiteral("Student_Id")).toInt();
        const int other = dm->qrStudentDef->value(rowOf(QStringLiteral("O'Neil")), QStringLiteral("Student_Id")).toInt();
        QVERIFY(addDependants(student));
        const QStringList before = rowsOf(student);
        // The received messages come late in the deletion: scores, calls,
        // punches and the rest have gone by then.
        QVERIFY(exec("CREATE FUNCTION tst_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        QVERIFY(exec("CREATE TRIGGER tst_refuse BEFORE DELETE ON Sms_RecSMS FOR EACH ROW EXECUTE FUNCTION tst_refuse()"));

        // The second marked student is not tried after the first fails.
        mark(QStringLiteral("احمدي"));
        mark(QStringLiteral("O'Neil"));
        // Three Oks answer the two questions and the error message.
        MessageDlgScript::Scope answers({mrOk, mrOk, mrOk});
        ctrlD();
        // Dropped before any comparison, so the trigger never outlives this test even if a check
        // fails.
        QVERIFY(exec("DROP TRIGGER tst_refuse ON Sms_RecSMS; DROP FUNCTION tst_refuse()"));
        QCOMPARE(answers.texts(), (QStringList{askAll, askRows, refused}));
        QCOMPARE(rowsOf(student), before);
        // The second marked student is still in the table.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Student_Id = %1").arg(other)).toInt(), 1);
        QCOMPARE(families().size(), 6);
        QCOMPARE(w->gridModel()->markedCount(), 0);
    }

    void cancellingOrMarkingNothingDeletesNothing_data()
    {
        QTest::addColumn<bool>("marked");
        // answers are the scripted replies, and questions is the number of dialogs expected before
        // the delete stops.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::newRow("first question cancelled") << true << QList<int>{mrCancel} << 1;
        QTest::newRow("second question cancelled") << true << QList<int>{mrOk, mrCancel} << 2;
        // Nothing ticked: no question at all, as the list's delete says.
        QTest::newRow("nothing marked") << false << QList<int>{mrOk} << 0;
    }
    void cancellingOrMarkingNothingDeletesNothing()
    {
        QFETCH(bool, marked);
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        if (marked)
            mark(QStringLiteral("احمدي"));
        MessageDlgScript::Scope script(answers);
        ctrlD();
        QCOMPARE(script.texts().size(), questions);
        // Nine is every seeded student, including the discharged one and those of other classes.
        QCOMPARE(scalar("SELECT count(*) FROM Ans_Student").toInt(), 9);
    }

    void importAndRecordWindowsOpenByClassName()
    {
        // The import item opens the import window (closed here as soon as it
        // shows); the record window does not exist in this test: the registry
        // says so, and no row is left half made.
        {
            QString opened;
            // A zero-delay timer fires inside the modal loop that the import window starts. It
            // records the window's class and closes it, so trigger() can return.
            QTimer::singleShot(0, this, [&opened] {
                QWidget *modal = QApplication::activeModalWidget();
                opened = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
                if (modal)
                    modal->close();
            });
            MessageDlgScript::Scope answers;
            w->N1->trigger();
            QCOMPARE(opened, QStringLiteral("TFrmAnsGetFileListStdName"));
            QVERIFY(answers.texts().isEmpty());
        }
        // QtTest runs slots in declaration order, so this check runs before the tests below
        // register a record window.
        if (!IsWindowClassRegistered(QStringLiteral("TFrmAnsStudentDef"))) {
            MessageDlgScript::Scope answers;
            QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("Class not Found!")});
            // Browse state shows the dataset did not stay in insert mode.
            QCOMPARE(dm->qrStudentDef->state(), TDataSet::Browse);
        }
    }

    // A grade without classes: Ins would open the record window on a
    // student of no class; it says what is missing instead.
    void insertRefusedInAGradeWithoutClasses()
    {
        // Adds a grade دوازدهم under رياضي with no classes; it is deleted at the end of the test.
        const int bare = scalar("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT Reshte_Id, 'دوازدهم' FROM Ans_Reshte"
                                " WHERE ReshteName = 'رياضي' RETURNING Paye_Id").toInt();
        {
            MessageDlgScript::Scope answers({mrOk});
            w->close();
            delete w;
        }
        // A new window is needed so its combos load the grade just added.
        openWindow();
        bool opened = false;
        // The factory only records that it was called. Its dialog rejects itself as soon as it
        // runs, so nothing would block if it were opened.
        RegisterWindowClass(QStringLiteral("TFrmAnsStudentDef"), [&opened](QWidget *) -> QWidget * {
            opened = true;
            auto *d = new QDialog;
            QTimer::singleShot(0, d, &QDialog::reject);
            return d;
        });
        choose(w->dblPayeList, QStringLiteral("دوازدهم"));
        QCOMPARE(w->dblClassList->count(), 0);
        {
            MessageDlgScript::Scope answers;
            QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
            QCOMPARE(answers.texts(), QStringList{TFrmAnsStudentDef::NoClassText()});
        }
        QVERIFY(!opened);
        QVERIFY(dm->qrStudentDef->state() != TDataSet::Insert);   // no row half made
        // Goes back to grade دهم before the bare grade row is deleted.
        choose(w->dblPayeList, QStringLiteral("دهم"));
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Paye WHERE Paye_Id = %1").arg(bare)));
    }

    void recordWindowWorksOnTheSharedRow()
    {
        // A stand-in record window: it sees the row the list prepared, saves
        // a family name into it and closes.
        struct Seen { int tag = -1; TDataSet::State state = TDataSet::Inactive; QString family; } seen;
        // The timer body runs once the dialog's loop starts. It records the tag, state and Family
        // of the shared row, then posts a new family in class 101 and applies it to the database.
        RegisterWindowClass(QStringLiteral("TFrmAnsStudentDef"), [&seen, this](QWidget *) -> QWidget * {
            auto *d = new QDialog;
            QTimer::singleShot(0, d, [d, &seen, this] {
                seen.tag = WindowTag(d);
                seen.state = dm->qrStudentDef->state();
                seen.family = dm->qrStudentDef->value(QStringLiteral("Family")).toString();
                dm->qrStudentDef->setValue(QStringLiteral("Family"), QStringLiteral("تازه وارد"));
                dm->qrStudentDef->setValue(QStringLiteral("Class_ref"), class101);
                QVERIFY(dm->qrStudentDef->post());
                QVERIFY2(dm->qrStudentDef->applyUpdates(), qPrintable(dm->qrStudentDef->lastError()));
                d->accept();
            });
            return d;
        });
        {
            // (The fixture's card numbers that are not numbers are reported.)
            MessageDlgScript::Scope answers({mrOk});
            // One Ok answers the message about card numbers that are not numbers.
            QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
        }
        // The record window reports tag 1 when it is opened by Ins.
        QCOMPARE(seen.tag, 1);
        QCOMPARE(seen.state, TDataSet::Insert);
        QVERIFY(rowOf(QStringLiteral("تازه وارد")) >= 0);
        QCOMPARE(scalar("SELECT count(*) FROM Ans_Student WHERE Family = 'تازه وارد'").toInt(), 1);

        // The list is reactivated so F12 reaches its grid after the dialog has closed.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        dm->qrStudentDef->setCurrentRow(rowOf(QStringLiteral("O'Neil")));
        // F12 opens the same registered window in Edit state on O'Neil's row. Its body renames him
        // to the same new family, so two rows now carry it.
        QTest::keyClick(w->DBGrid1, Qt::Key_F12);
        QCOMPARE(seen.state, TDataSet::Edit);
        QCOMPARE(seen.family, QStringLiteral("O'Neil"));
        QCOMPARE(scalar("SELECT count(*) FROM Ans_Student WHERE Family = 'تازه وارد'").toInt(), 2);
    }
};

// Creates the application and runs the private slots in declaration order, calling init and
// cleanup around each.
QTEST_MAIN(TstStudentList)
#include "tst_studentlist.moc"
