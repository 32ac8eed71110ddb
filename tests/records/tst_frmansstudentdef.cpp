/*
 * Drives the student record window end to end against a real test database. initTestCase builds
 * one center, year, branch, grades, classes, tuition items and lessons, then logs in as admin and
 * opens the student list's chain of queries so that qrStudentDef holds class A's students. Each
 * test opens the window through open(), which first puts the shared qrStudentDef row into insert
 * or edit state as the list does. The test then acts through keys, typed text, button handlers and
 * scripted message-box answers, and checks both the widgets and the rows written to Ans_Student,
 * Sal_StdPayRoll and the picture folder. The slots share one database and run in declaration
 * order, so later tests use rows saved by earlier ones: the invoice reads the tuition test's
 * student and the screenshot reads the photo test's student. cleanup discards pending row changes
 * after each test.
 */
#include <QtTest>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "BrDateForm.h"
#include "DMSal.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsJobDef.h"
#include "FrmAnsStudentDef.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsWindows.h"
#include "Report.h"
#include "ReportSupport.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

namespace {
// Wraps a UTF-8 literal as a QString; used for most SQL and texts holding Persian letters,
// including those later filled with arg().
QString S(const char *text) { return QString::fromUtf8(text); }

// Runs the statement on the default connection and returns the first column of the first row. On
// an error or an empty result it logs the SQL with the error and returns an invalid QVariant,
// which toInt() reads as 0, so a failed count looks like zero rows.
QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}

// Logs the failing SQL before returning false, so a QVERIFY(exec(...)) failure can be traced from
// the log.
bool exec(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Expects an INSERT with a RETURNING clause; yields 0 when the statement fails.
int insertId(const QString &sql)
{
    return scalar(sql).toInt();
}

// Types text the way a keyboard of any layout does.
void typeText(QWidget *w, const QString &text)
{
    // Each character goes as a separate key click with no key code and the character as its text.
    // Persian or other non-Latin digits therefore reach the widget's own input filtering, which
    // QTest::keyClicks with Latin keys would not show.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A key as the user presses it: to the control that has the focus.
void key(QWidget *window, Qt::Key k)
{
    // Prefers the application's focus widget when it belongs to this window, then the window's own
    // remembered focus widget, then the window itself. A key still lands in the window when
    // another window holds the application focus.
    QWidget *f = QApplication::focusWidget();
    QTest::keyClick(f && f->window() == window ? f : window->focusWidget() ? window->focusWidget() : window, k);
}

// Runs `answer` on the next modal window of type T once it is shown.
template <class T>
void answerModal(std::function<void(T *)> answer)
{
    // The zero-delay timer runs inside the nested event loop of the modal dialog, so the caller
    // must trigger the dialog right after this call. It polls up to 200 times at 10 ms, about two
    // seconds, runs the answer at most once, and only warns if no matching modal appears.
    QTimer::singleShot(0, [answer] {
        for (int i = 0; i < 200; ++i) {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                answer(w);
                return;
            }
            QTest::qWait(10);
        }
        qWarning("no modal window came up");
    });
}
}

// The student record window on a real database, opened the way the student
// list opens it: the hierarchy open on a class, the class's students in
// qrStudentDef, tag 1 and the shared row in insert or edit state.
class TstFrmAnsStudentDef : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Set as the program folder in initTestCase: reports read their templates from its pRep folder
    // and photos are written to its pImage folder.
    QTemporaryDir programDir;
    // Ids filled by initTestCase. emptyPaye is a grade whose only lesson links to no pay item, and
    // classEmpty is its one class, used to show that nothing is billed.
    int center = 0, year = 0, paye = 0, classA = 0, classB = 0, emptyPaye = 0, classEmpty = 0;
    // Two pay items of the year: 1000 x 1.5 and 5000 x 2. itemCheap is inserted first and gets the
    // lower id, which the tuition test expects to be billed.
    int itemCheap = 0, itemDear = 0;

    // The row state must be set before the window is built, because the window reads the shared
    // row as it finds it. Tag 1 is what the student list sets. Making the window active lets key()
    // and focus checks reach it. Nothing owns the window; closeWindow is expected to destroy it.
    TFrmAnsStudentDef *open(bool insert)
    {
        TDataSet *ds = DMAnsMain->qrStudentDef;
        if (!ds->isActive())
            ds->open();
        if (insert)
            ds->append();
        else
            ds->edit();
        auto *w = new TFrmAnsStudentDef;
        w->Tag = 1;
        w->show();
        QApplication::setActiveWindow(w);
        return w;
    }
    void closeWindow(TFrmAnsStudentDef *w)
    {
        // Answers any message box raised while closing with OK, so a pending-changes question
        // cannot block the close.
        MessageDlgScript::Scope leave({mrOk});
        // The guarded pointer turns null once the window is deleted, which QTRY_VERIFY waits for
        // after the close.
        QPointer<TFrmAnsStudentDef> p(w);
        w->close();
        QTRY_VERIFY(p.isNull());
    }
    // The class list on the class (and the students of that class in qrStudentDef).
    void chooseClass(int classId)
    {
        // With StudentListFormOpen set, moving the class list triggers the reloads that refill
        // qrStudentDef with that class's students.
        QVERIFY(DMAnsMain->qrClassList->locate(QStringLiteral("Class_Id"), classId));
    }
    bool locateStudent(const QString &family)
    {
        // Close and reopen so that rows inserted directly by SQL are visible before locating by
        // family name.
        DMAnsMain->qrStudentDef->close();
        DMAnsMain->qrStudentDef->open();
        return DMAnsMain->qrStudentDef->locate(QStringLiteral("Family"), family);
    }
    // Inserts a person straight into Ans_Student, bypassing the window. The tests pass personType
    // 0 for students and 1 for staff, with classId 0 for staff. A discharged person gets an
    // OutPutDate, and the new Student_Id is returned, or 0 on failure.
    int addMember(int personType, double code, const QString &family, const QString &kart, int classId,
                  bool discharged = false)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, KartNumber, Class_ref,"
                                 " Center_Ref, OutPutDate, Password) VALUES (?, ?, 'نام', ?, ?, ?, ?, ?, '1') "
                                 "RETURNING Student_Id"));
        q.addBindValue(personType);
        q.addBindValue(code);
        q.addBindValue(family);
        q.addBindValue(kart);
        q.addBindValue(classId);
        q.addBindValue(center);
        // A null of QDateTime type, so the driver binds a typed timestamp null for OutPutDate
        // instead of an untyped value.
        q.addBindValue(discharged ? QVariant(QDateTime(QDate(2024, 1, 1), QTime())) : QVariant(QMetaType::fromType<QDateTime>()));
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Everything below needs the connection, so the database is created first.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid());
        ProgramFolder::setPath(programDir.path());
        TReport::setProgramDir(programDir.path());
        // The invoice test renders the SalAllFactor template from pRep under the program folder,
        // so the template is copied there before any report is built.
        QVERIFY(QDir().mkpath(programDir.filePath(QStringLiteral("pRep"))));
        QVERIFY(QFile::copy(TestSupport::programDir() + QStringLiteral("/pRep/SalAllFactor.html"),
                            programDir.filePath(QStringLiteral("pRep/SalAllFactor.html"))));
        InstallReportHooks();
        registerRecordsWindows();
        // The data modules are built only after the database and program folder exist, because
        // their queries use both. cleanupTestCase deletes them explicitly rather than leaving them
        // to the parent.
        new TDMMain(this);
        new TDMAnsMain(this);
        new TDMSal(this);

        center = insertId(S("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه') RETURNING Center_Id"));
        year = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1403', 1) "
                                       "RETURNING XYear_Id").arg(center));
        const int shakhe = insertId(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'نظري') "
                                      "RETURNING Shakhe_Id").arg(center));
        const int reshte = insertId(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'رياضي') "
                                      "RETURNING Reshte_Id").arg(shakhe));
        paye = insertId(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'دهم') RETURNING Paye_Id").arg(reshte));
        emptyPaye = insertId(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'يازدهم') RETURNING Paye_Id").arg(reshte));
        classA = insertId(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'الف') RETURNING Class_Id").arg(paye));
        classB = insertId(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'ب') RETURNING Class_Id").arg(paye));
        classEmpty = insertId(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'ج') RETURNING Class_Id").arg(emptyPaye));

        // Tuition: the grade's lessons link to two items of the year; the lower id is billed.
        const int group = insertId(S("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('شهريه', %1) "
                                     "RETURNING PayRollGroup_Id").arg(year));
        // itemCheap bills 1000 x 1.5 = 1500, the figure the invoice test looks for.
        itemCheap = insertId(S("INSERT INTO Sal_PayRoll (PayRollName, xAmount, xNo, PayRollGroup_Ref) "
                               "VALUES ('شهريه پايه دهم', 1000, 1.5, %1) RETURNING PayRoll_Id").arg(group));
        itemDear = insertId(S("INSERT INTO Sal_PayRoll (PayRollName, xAmount, xNo, PayRollGroup_Ref) "
                              "VALUES ('کلاس تقويتي', 5000, 2, %1) RETURNING PayRoll_Id").arg(group));
        // Lesson 1001 links to itemDear, 1002 to itemCheap, and 1003 to no item.
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, PayRoll_Ref) VALUES "
                       "('1001', 'رياضي', %1), ('1002', 'فيزيک', %2), ('1003', 'ادبيات', NULL)")
                         .arg(itemDear).arg(itemCheap)));
        // Grade paye gets all three lessons, so its students are billable. emptyPaye gets only
        // 1003, so a student of classEmpty has no item to bill.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) VALUES "
                                    "('1001', %1), ('1002', %1), ('1003', %1), ('1003', %2)").arg(paye).arg(emptyPaye)));
        QVERIFY(exec(S("INSERT INTO Str_Job (JobName) VALUES ('معلم'), ('کارمند')")));
        QVERIFY(exec(S("INSERT INTO Sal_Section (SectionName) VALUES ('منطقه 1'), ('منطقه 2')")));

        // Logs in as the built-in admin on the created center and year, which the modules' queries
        // filter by.
        TLoginContext &ctx = LoginContext();
        ctx.UserId = BuiltInAdminId;
        ctx.IsAdmin = 1;
        ctx.CenterId = center;
        ctx.YearId = year;

        // The student list: hierarchy open, its reloads on, the first class chosen.
        DMAnsMain->StudentListFormOpen = true;
        // Opening the center list and locating the center, then the class, cascades down the
        // hierarchy until qrStudentDef is active for class A.
        DMAnsMain->qrCenterList->open();
        QVERIFY(DMAnsMain->qrCenterList->locate(QStringLiteral("Center_Id"), center));
        chooseClass(classA);
        QVERIFY(DMAnsMain->qrStudentDef->isActive());
    }

    void cleanupTestCase()
    {
        // The modules' queries go before the test database closes.
        delete DMSal;
        delete DMAnsMain;
        delete DMMain;
    }

    void cleanup()
    {
        // Drops any row changes a failed or unfinished test left in qrStudentDef, so the next
        // open() starts from stored data.
        DMAnsMain->qrStudentDef->cancelUpdates(TDataSet::AffectAll);
    }

    void registeredByClassName()
    {
        QVERIFY(IsWindowClassRegistered(QStringLiteral("TFrmAnsStudentDef")));
        QVERIFY(IsWindowClassRegistered(QStringLiteral("TFrmAnsJobDef")));
    }

    // New (F7): next code and card, the code's telephone password, father
    // active, empty dates and birth box, placeholder photo; saved with an
    // untouched birth box the birth date is the zero date.
    void newRecordDefaultsAndSave()
    {
        // A staff member with code 500 and card 41 is the highest existing record. F7 should then
        // propose 501 and 42, showing that staff are counted when the next code and card are
        // chosen.
        addMember(1, 500, S("کارمند"), QStringLiteral("41"), 0);
        auto *w = open(false);
        // F7 on a row in edit state switches it to insert.
        key(w, Qt::Key_F7);
        TDataSet *ds = DMAnsMain->qrStudentDef;
        QCOMPARE(ds->state(), TDataSet::Insert);
        QCOMPARE(w->KvpDBEdit2->text(), QStringLiteral("501"));
        QCOMPARE(w->DBEditKart->text(), QStringLiteral("42"));
        QCOMPARE(w->DBEditPassword->text(), TDMAnsMain::DefaultTelPassword(QStringLiteral("501")));
        QVERIFY(w->RadioFather->isChecked());
        QVERIFY(!w->RadioModer->isChecked());
        QCOMPARE(w->deInputDate->text(), BlankDateMask());
        QCOMPARE(w->deExitDate->text(), BlankDateMask());
        // The birth box is a mask editor whose blanks display as underscores. They are turned into
        // spaces before comparing with the empty text.
        QCOMPARE(w->EdtMaskBirth->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')),
                 TFrmAnsStudentDef::EmptyBirthText());
        QVERIFY(w->shownPhoto().isNull());
        QCOMPARE(w->PageControl1->currentIndex(), 0);
        QVERIFY(w->KvpDBEdit2->hasFocus());

        // The name is typed with leading and trailing spaces, and the saved Name is checked
        // without them.
        typeText(w->DBEditName, S("  علي "));
        typeText(w->DBEditFamily, S("احمدي"));
        w->RadioModer->click();
        w->DBCheckChapDast->setChecked(true);
        w->DBLookupFatherJob->setCurrentIndex(w->DBLookupFatherJob->findText(S("معلم")));
        w->DBLookupSection->setCurrentIndex(w->DBLookupSection->findText(S("منطقه 2")));
        w->DBCheckWantService->setChecked(true);
        {
            MessageDlgScript::Scope answer;
            key(w, Qt::Key_F2);
            QCOMPARE(answer.texts(), QStringList{S("اطلاعات با موفقيت ذخيره شد.")});
        }
        QSqlQuery q;
        // Reads the saved row back by family name to check the values the window filled in itself.
        QVERIFY(q.exec(S("SELECT Name, Class_ref, Center_Ref, PersonType, BirthDate, ActiveYet, ChapDast, "
                         "FatherJobName_Ref, Section_Ref, WantService, Password, InputDate FROM Ans_Student "
                         "WHERE Family = 'احمدي'")) && q.next());
        QCOMPARE(q.value(0).toString(), S("علي"));
        // Class_ref comes from the class chosen on the list, not from any box on the window.
        QCOMPARE(q.value(1).toInt(), classA);
        QCOMPARE(q.value(2).toInt(), center);
        // PersonType 0 marks the saved row as a student.
        QCOMPARE(q.value(3).toInt(), 0);
        // An untouched birth box is saved as the zero date, while the untouched entry date is
        // saved as NULL.
        QCOMPARE(q.value(4).toDateTime(), ZeroDateTime());
        QCOMPARE(q.value(5).toInt(), 0);
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toString(), S("معلم"));
        QCOMPARE(q.value(8).toString(), S("منطقه 2"));
        QCOMPARE(q.value(9).toInt(), 1);
        QCOMPARE(q.value(10).toString(), TDMAnsMain::DefaultTelPassword(QStringLiteral("501")));
        QVERIFY(q.value(11).isNull());
        closeWindow(w);
    }

    // Each check stops the save with its message and writes nothing.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kart");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // An empty title means the warning is shown without a title; every row expects exactly one
        // warning message.
        QTest::newRow("no code") << QString() << QStringLiteral("900") << QString() << QString()
                                 << S("ابتدا كد عضويت را وارد نماييد");
        QTest::newRow("code of a discharged student") << QStringLiteral("700") << QStringLiteral("900") << QString()
                                                      << S("هشدار") << S("كد عضويت تكراري است");
        QTest::newRow("code of an active student") << QStringLiteral("701") << QStringLiteral("900") << QString()
                                                   << S("هشدار") << S("كد عضويت تكراري است");
        QTest::newRow("card of a staff member") << QStringLiteral("800") << QStringLiteral("77") << QString()
                                                << S("هشدار") << S("شماره كارت حضور و غياب تكراري است");
        QTest::newRow("card of a discharged student") << QStringLiteral("800") << QStringLiteral("78") << QString()
                                                      << S("هشدار") << S("شماره كارت حضور و غياب تكراري است");
        QTest::newRow("half a birth date") << QStringLiteral("800") << QStringLiteral("900")
                                           << QStringLiteral("1390/05") << QString() << S("تاريخ تولد نامعتبر است");
    }
    void saveChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, kart);
        QFETCH(QString, birth);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The three people are inserted only for the first data row, since the rows share the
        // database. 700 is a discharged student of class A with card 78, 701 an active student of
        // class B with card 79, and 702 a staff member with card 77. Codes are therefore checked
        // across classes and against discharged students, and cards against staff too.
        if (scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Code = 700")).toInt() == 0) {
            addMember(0, 700, S("خارج شده"), QStringLiteral("78"), classA, true);
            addMember(0, 701, S("فعال"), QStringLiteral("79"), classB);
            addMember(1, 702, S("دبير"), QStringLiteral("77"), 0);
        }
        const int before = scalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt();
        auto *w = open(true);
        // The window proposes a code on insert; it is cleared so only the row's code is in the
        // box.
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, code);
        w->DBEditKart->setText(kart);
        typeText(w->DBEditFamily, S("نو"));
        if (!birth.isEmpty()) {
            w->EdtMaskBirth->setFocus();
            w->EdtMaskBirth->setText(birth);
        }
        {
            MessageDlgScript::Scope answer;
            // BtnSaveClick returns false when a check refuses the save; the row stays in insert
            // and the table count is unchanged.
            QVERIFY(!w->BtnSaveClick());
            QCOMPARE(answer.messages().size(), 1);
            QCOMPARE(answer.messages().at(0).title, title);
            QCOMPARE(answer.messages().at(0).message, message);
            QCOMPARE(answer.messages().at(0).type, mtWarning);
        }
        QCOMPARE(DMAnsMain->qrStudentDef->state(), TDataSet::Insert);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt(), before);
        closeWindow(w);
    }

    // A grade without classes: Save would write an active student in no
    // class, who then shows in no list; it is refused with what is missing.
    void gradeWithoutClassRefused()
    {
        // A new grade under the same branch with no classes. Reopening the grade list and locating
        // it leaves the class list empty, so ChosenClass() is null.
        const int bare = insertId(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT Reshte_Ref, 'دوازدهم'"
                                    " FROM Ans_Paye WHERE Paye_Id = %1 RETURNING Paye_Id").arg(paye));
        DMAnsMain->qrPayeList->close();
        DMAnsMain->qrPayeList->open();
        QVERIFY(DMAnsMain->qrPayeList->locate(QStringLiteral("Paye_Id"), bare));
        QVERIFY(DMAnsMain->qrClassList->isEmpty());
        QVERIFY(TFrmAnsStudentDef::ChosenClass().isNull());
        const int before = scalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt();
        auto *w = open(true);
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, QStringLiteral("950"));
        w->DBEditKart->setText(QStringLiteral("950"));
        typeText(w->DBEditFamily, S("بي كلاس"));
        {
            MessageDlgScript::Scope answer;
            QVERIFY(!w->BtnSaveClick());
            QCOMPARE(answer.texts(), QStringList{TFrmAnsStudentDef::NoClassText()});
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt(), before);
        closeWindow(w);
        // The hierarchy is moved back to class A for the later tests, then the bare grade is
        // deleted.
        QVERIFY(DMAnsMain->qrPayeList->locate(QStringLiteral("Paye_Id"), paye));
        chooseClass(classA);
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Paye WHERE Paye_Id = %1").arg(bare)));
    }

    // A staff member's code is no student's: the student is saved.
    void codeOfStaffAccepted()
    {
        // Relies on staff member 702 left by saveChecks; card 950 is free because the previous
        // test's save was refused.
        auto *w = open(true);
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, QStringLiteral("702"));
        w->DBEditKart->setText(QStringLiteral("950"));
        typeText(w->DBEditFamily, S("همنام"));
        MessageDlgScript::Scope answer;
        QVERIFY(w->BtnSaveClick());
        // Exactly one student now has code 702, next to the staff member with the same code.
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student WHERE Code = 702 AND PersonType = 0")).toInt(), 1);
        closeWindow(w);
    }

    // Dates typed by hand are saved as well as picked ones; the class is the
    // one chosen on the list; the birth date typed in its box is saved.
    void typedAndPickedDates()
    {
        addMember(0, 300, S("تاريخي"), QStringLiteral("300"), classA);
        // chooseClass reloads qrStudentDef and loses the position, so the student is located again
        // after it.
        QVERIFY(locateStudent(S("تاريخي")));
        chooseClass(classA);
        QVERIFY(locateStudent(S("تاريخي")));
        auto *w = open(false);
        // The entry date: picked first, then corrected by hand.
        answerModal<TBrDateForm>([](TBrDateForm *f) {
            f->SetDateText(QStringLiteral("1403/07/01"));
            f->accept();
        });
        w->SpeedButton2Click();
        QCOMPARE(w->deInputDate->text(), QStringLiteral("1403/07/01"));
        QCOMPARE(w->EdtMaskBirth->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')),
                 TFrmAnsStudentDef::EmptyBirthText());
        w->deInputDate->setFocus();
        // Position 8 is the start of the day in the yyyy/mm/dd text, so the two typed digits
        // overwrite the day.
        w->deInputDate->setCursorPosition(8);
        QTest::keyClicks(w->deInputDate, QStringLiteral("15"));
        QCOMPARE(w->deInputDate->text(), QStringLiteral("1403/07/15"));
        w->EdtMaskBirth->setFocus();
        w->EdtMaskBirth->setText(QStringLiteral("1395/02/09"));
        {
            MessageDlgScript::Scope answer;
            QVERIFY(w->BtnSaveClick());
        }
        QSqlQuery q;
        QVERIFY(q.exec(S("SELECT InputDate, BirthDate, OutPutDate FROM Ans_Student WHERE Family = 'تاريخي'")) && q.next());
        // DateToJalaliStr output is compared after removing the right-to-left mark it may contain.
        QCOMPARE(DateToJalaliStr(q.value(0).toDateTime()).remove(RightToLeftMark), QStringLiteral("1403/07/15"));
        QCOMPARE(DateToJalaliStr(q.value(1).toDateTime()).remove(RightToLeftMark), QStringLiteral("1395/02/09"));
        QVERIFY(q.value(2).isNull());

        // The exit date typed into a box that showed no date: the student is discharged.
        w->deExitDate->setFocus();
        // The exit box showed no date, so a value is put in first and its day is then overwritten
        // by typing, as for the entry date.
        w->deExitDate->setDateTextValue(QStringLiteral("1403/07/15"));
        w->deExitDate->setCursorPosition(8);
        QTest::keyClicks(w->deExitDate, QStringLiteral("20"));
        QCOMPARE(w->deExitDate->text(), QStringLiteral("1403/07/20"));
        {
            MessageDlgScript::Scope answer;
            QVERIFY(w->BtnSaveClick());
        }
        QCOMPARE(DateToJalaliStr(scalar(S("SELECT OutPutDate FROM Ans_Student WHERE Family = 'تاريخي'")).toDateTime())
                     .remove(RightToLeftMark),
                 QStringLiteral("1403/07/20"));
        closeWindow(w);
        // Once discharged, the student no longer appears when the class's students are reloaded.
        QVERIFY(!locateStudent(S("تاريخي")));
    }

    // A student opened with F12 (the list puts the row in edit) and closed
    // untouched asks nothing: filling the boxes, the photo and the dates is
    // no change of the user's.
    void untouchedStudentClosesWithoutAQuestion()
    {
        addMember(0, 311, S("دست نخورده"), QStringLiteral("311"), classA);
        QSqlQuery q;
        // Stored dates make the window fill the date and birth boxes on opening, which must not
        // count as an edit.
        QVERIFY(q.exec(S("UPDATE Ans_Student SET BirthDate = '2010-03-21', InputDate = '2023-09-23' WHERE Family = 'دست نخورده'")));
        QVERIFY(locateStudent(S("دست نخورده")));
        auto *w = open(false);
        QVERIFY(!w->hasUnsavedChanges());
        QPointer<TFrmAnsStudentDef> p(w);
        // If a question did come up, Cancel would keep the window open and the wait below would
        // fail, in addition to the empty-texts check.
        MessageDlgScript::Scope answers({mrCancel});
        w->close();
        QVERIFY(answers.texts().isEmpty());
        QTRY_VERIFY(p.isNull());
    }

    // Esc undoes a typed date with the rest of the row's changes.
    void cancelUndoesTypedDate()
    {
        addMember(0, 310, S("انصرافي"), QStringLiteral("310"), classA);
        QVERIFY(locateStudent(S("انصرافي")));
        auto *w = open(false);
        w->deInputDate->setDateTextValue(QStringLiteral("1402/01/01"));
        w->deInputDate->setFocus();
        // Position 9 is the second digit of the day, so one typed digit changes the date in the
        // box.
        w->deInputDate->setCursorPosition(9);
        QTest::keyClicks(w->deInputDate, QStringLiteral("5"));
        QCOMPARE(DMAnsMain->qrStudentDef->state(), TDataSet::Edit);
        key(w, Qt::Key_Escape);
        // The stored InputDate is NULL, so undoing the row brings the box back to the blank mask.
        QCOMPARE(w->deInputDate->text(), BlankDateMask());
        QVERIFY(!w->hasUnsavedChanges());
        closeWindow(w);
    }

    // The code box: digits only, typed or pasted (Persian digits become
    // 0-9); Backspace, Delete and the arrows edit as usual.
    void codeBoxKeys()
    {
        auto *w = open(true);
        TKvpDBEdit *e = w->KvpDBEdit2;
        e->setFocus();
        e->clear();
        // Trace: 12a3 becomes 123. Backspace gives 12. Two Left moves reach the start, and Delete
        // removes the 1, giving 2. After End, the two Persian digits are read as 4 and 5 and the
        // minus is dropped, giving 245.
        QTest::keyClicks(e, QStringLiteral("12a3"));
        QCOMPARE(e->text(), QStringLiteral("123"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("12"));
        QTest::keyClick(e, Qt::Key_Left);
        QTest::keyClick(e, Qt::Key_Left);
        QTest::keyClick(e, Qt::Key_Delete);
        QCOMPARE(e->text(), QStringLiteral("2"));
        QTest::keyClick(e, Qt::Key_End);
        typeText(e, S("۴٥-"));
        QCOMPARE(e->text(), QStringLiteral("245"));
        QApplication::clipboard()->setText(QStringLiteral("9x"));
        // A clipboard text holding a non-digit is refused whole; an all-digit text is appended,
        // giving 24567.
        e->paste();
        QCOMPARE(e->text(), QStringLiteral("245"));
        QApplication::clipboard()->setText(QStringLiteral("67"));
        e->paste();
        QCOMPARE(e->text(), QStringLiteral("24567"));
        // The box writes the code to the row as a number.
        QCOMPARE(DMAnsMain->qrStudentDef->value(QStringLiteral("Code")).toDouble(), 24567.0);
        closeWindow(w);
    }

    // The password follows the code while the record is new only.
    void passwordFollowsNewCodeOnly()
    {
        auto *w = open(true);
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, QStringLiteral("8123"));
        // On a new record, typing the code replaces the password with DefaultTelPassword of that
        // code.
        QCOMPARE(w->DBEditPassword->text(), TDMAnsMain::DefaultTelPassword(QStringLiteral("8123")));
        w->DBEditKart->setText(QStringLiteral("8123"));
        typeText(w->DBEditFamily, S("رمزدار"));
        {
            MessageDlgScript::Scope answer;
            QVERIFY(w->BtnSaveClick());
        }
        // After the save the row is no longer new, so a changed code must leave the password as
        // saved.
        const QString saved = w->DBEditPassword->text();
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, QStringLiteral("8124"));
        QCOMPARE(w->DBEditPassword->text(), saved);
        {
            MessageDlgScript::Scope answer;
            QVERIFY(w->BtnSaveClick());
        }
        QCOMPARE(scalar(S("SELECT Password FROM Ans_Student WHERE Family = 'رمزدار'")).toString(), saved);
        closeWindow(w);
    }

    // A photo needs a saved record; once chosen it is written at once as
    // pImage/<code>.jpg and shown again when the window opens.
    void photo()
    {
        QTemporaryDir pictures;
        const QString source = pictures.filePath(QStringLiteral("face.jpg"));
        // A 64x80 JPEG in a temporary folder; its size is checked again when the window reopens,
        // showing the picture is shown at that size.
        QImage face(64, 80, QImage::Format_RGB32);
        face.fill(QColor(200, 60, 60));
        QVERIFY(face.save(source, "JPG"));

        auto *w = open(true);
        {
            MessageDlgScript::Scope answer;
            // Before the record is saved, choosing a photo only shows the save-first message.
            w->SpeedButton1Click();
            QCOMPARE(answer.texts(), QStringList{S("ابتدا اطلاعات را ذخيره نماييد")});
        }
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, QStringLiteral("4321"));
        w->DBEditKart->setText(QStringLiteral("4321"));
        typeText(w->DBEditFamily, S("عكس دار"));
        {
            MessageDlgScript::Scope answer;
            QVERIFY(w->BtnSaveClick());
        }
        // Armed before SpeedButton1Click opens the file dialog; selecting the file and accepting
        // returns the path to the window.
        answerModal<QFileDialog>([source](QFileDialog *d) {
            d->selectFile(source);
            static_cast<QDialog *>(d)->accept();
        });
        {
            MessageDlgScript::Scope answer;
            w->SpeedButton1Click();
            QVERIFY(answer.texts().isEmpty());
        }
        // The file is named after the code under the program folder's pImage folder and must be a
        // real JPEG.
        const QString written = programDir.filePath(QStringLiteral("pImage/4321.jpg"));
        QVERIFY(QFileInfo::exists(written));
        QCOMPARE(QImageReader(written).format(), QByteArray("jpeg"));
        QVERIFY(!w->shownPhoto().isNull());
        closeWindow(w);

        QVERIFY(locateStudent(S("عكس دار")));
        auto *again = open(false);
        QCOMPARE(again->shownPhoto().size(), QSize(64, 80));
        closeWindow(again);
    }

    // The tuition button: a saved record only; the grade's item is billed
    // once per year; a grade without items bills nothing; errors are told.
    void tuitionByClass()
    {
        auto *w = open(true);
        {
            MessageDlgScript::Scope answer;
            // Before saving, the tuition button only shows the save-first message and writes
            // nothing to Sal_StdPayRoll.
            w->BitBtn1Click();
            QCOMPARE(answer.texts(), QStringList{S("ابتدا اطلاعات را ذخيره نماييد")});
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")).toInt(), 0);
        w->KvpDBEdit2->clear();
        typeText(w->KvpDBEdit2, QStringLiteral("6000"));
        w->DBEditKart->setText(QStringLiteral("6000"));
        typeText(w->DBEditFamily, S("شهريه دار"));
        {
            MessageDlgScript::Scope answer;
            QVERIFY(w->BtnSaveClick());
        }
        // Two clicks each report success, but only one row is written, so billing is not repeated
        // within the year.
        for (int i = 0; i < 2; ++i) {
            MessageDlgScript::Scope answer;
            w->BitBtn1Click();
            QCOMPARE(answer.texts(), QStringList{S("درخواست شما انجام شد")});
            QCOMPARE(answer.messages().at(0).type, mtInformation);
        }
        const int id = scalar(S("SELECT Student_Id FROM Ans_Student WHERE Family = 'شهريه دار'")).toInt();
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("SELECT PayRoll_Ref, xNo, xAmount, xDescription, xYear_Ref FROM Sal_StdPayRoll "
                                      "WHERE Student_Ref = %1").arg(id)));
        QVERIFY(q.next());
        // Of the grade's two linked items, the one with the lower id is billed.
        QCOMPARE(q.value(0).toInt(), std::min(itemCheap, itemDear));
        QCOMPARE(q.value(4).toInt(), year);
        QCOMPARE(q.value(3).toString(), S("سيستم"));
        QVERIFY(!q.next());
        // The window's own item query is refreshed after billing and shows the one row.
        QCOMPARE(w->qrStdPayRoll->rowCount(), 1);

        // A database error is reported, not taken for success.
        QVERIFY(exec(QStringLiteral("ALTER FUNCTION sp_InsertPayRoleByVahedPaye(integer, integer) RENAME TO sp_gone")));
        {
            MessageDlgScript::Scope answer;
            w->BitBtn1Click();
            QCOMPARE(answer.texts(), QStringList{S("خطا در انجام درخواست !...")});
            QCOMPARE(answer.messages().at(0).type, mtError);
        }
        QVERIFY(exec(QStringLiteral("ALTER FUNCTION sp_gone(integer, integer) RENAME TO sp_InsertPayRoleByVahedPaye")));
        closeWindow(w);

        // A grade whose lessons link to no item: nothing is billed.
        const int other = addMember(0, 6001, S("بي شهريه"), QStringLiteral("6001"), classEmpty);
        QVERIFY(exec(QStringLiteral("SELECT sp_InsertPayRoleByVahedPaye(%1, %2)").arg(other).arg(year)));
        QVERIFY(exec(QStringLiteral("SELECT sp_InsertPayRoleByVahedPaye(0, %1)").arg(year)));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll WHERE Student_Ref IS DISTINCT FROM %1")
                            .arg(id)).toInt(), 0);
    }

    // The invoice over the student's items of the year, rendered to PDF.
    void invoice()
    {
        QVERIFY(locateStudent(S("شهريه دار")));
        const int id = DMAnsMain->qrStudentDef->value(QStringLiteral("Student_Id")).toInt();
        // A manual row for this year bills 2 x 5000 = 10000; the second row belongs to another
        // year id and must stay off the invoice. With the billed 1500, the year's total is 11500.
        QVERIFY(exec(S("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, PayRoll_Ref, xNo, xAmount, xDescription) "
                       "VALUES (%1, %2, %3, 2, 5000, 'دستي'), (%1 + 1000, %2, %3, 9, 9, 'سال ديگر')")
                         .arg(year).arg(id).arg(itemDear)));
        auto *w = open(false);
        // PrepareInvoice fills qrStudent with the one student and qrStdPayRoll with that student's
        // two rows of this year.
        w->PrepareInvoice();
        QCOMPARE(w->qrStudent->rowCount(), 1);
        QCOMPARE(w->qrStdPayRoll->rowCount(), 2);
        // The PDF goes to the screenshot directory when that environment variable is set,
        // otherwise to the system temp folder.
        const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR", QDir::tempPath());
        const QString pdf = dir + QStringLiteral("/SalAllFactor.pdf");
        QVERIFY(w->frxReport1->exportPdf(pdf));
        QCOMPARE(w->frxReport1->pageCount(), 1);
        const QString html = w->frxReport1->preparedHtml();
        QVERIFY(html.contains(S("شهريه پايه دهم")));
        QVERIFY(html.contains(S("کلاس تقويتي")));
        QVERIFY(html.contains(QStringLiteral("1,500")));     // 1.5 x 1,000
        QVERIFY(html.contains(QStringLiteral("11,500")));    // the year's total
        QVERIFY(!html.contains(S("سال ديگر")));
        QVERIFY(html.contains(S("دبيرستان نمونه")));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        closeWindow(w);
    }

    // "..." beside a job opens the job window for a new job; the new job is
    // then in both job lists.
    void newJob()
    {
        auto *w = open(true);
        // The job window opens modally from SpeedButton5Click; the answer saves a new job and
        // closes the window, which ends the modal loop.
        answerModal<TFrmAnsJobDef>([](TFrmAnsJobDef *f) {
            f->DBEdit1->setText(S("پزشک"));
            MessageDlgScript::Scope answer;
            QVERIFY(f->BtnSaveClick());
            f->close();
        });
        w->SpeedButton5Click();
        QCOMPARE(scalar(S("SELECT count(*) FROM Str_Job WHERE JobName = 'پزشک'")).toInt(), 1);
        // Both the father's and the mother's job lookups are refreshed after the job window
        // closes.
        QVERIFY(w->DBLookupFatherJob->findText(S("پزشک")) >= 0);
        QVERIFY(w->DBLookupModerJob->findText(S("پزشک")) >= 0);
        closeWindow(w);
    }

    // A picture of the window for a person to look at (TELVARINO_SHOT_DIR).
    void screenshot()
    {
        // Skipped unless the screenshot directory variable is set; one PNG is written per tab,
        // numbered from 1.
        const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("TELVARINO_SHOT_DIR not set");
        QVERIFY(locateStudent(S("عكس دار")));
        auto *w = open(false);
        for (int i = 0; i < w->PageControl1->count(); ++i) {
            w->PageControl1->setCurrentIndex(i);
            QVERIFY(w->grab().save(dir + QStringLiteral("/studentdef_%1.png").arg(i + 1)));
        }
        closeWindow(w);
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs the private slots in declaration
// order, which the shared data relies on.
QTEST_MAIN(TstFrmAnsStudentDef)
#include "tst_frmansstudentdef.moc"
