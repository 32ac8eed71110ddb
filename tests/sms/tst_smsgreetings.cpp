/*
 * Drives the report-card and birthday-greeting SMS windows against a test database and checks the
 * rows they queue in Sms_SMS. initTestCase starts the SMS station and seeds one school, year, two
 * exams, two classes, two lessons, score levels, four students, one staff member and their scores.
 * Each test builds a fresh window with make, sets its controls, marks members in its model, and
 * scripts the message dialogs through a MessageDlgScript scope before pressing the send button.
 * Results are read back with scalar and count queries on Sms_SMS, and for greetings also from the
 * window's log memo and list dataset. cleanup empties Sms_SMS after every test, so each test
 * starts from an empty queue while sharing the seeded people; birthday tests set the birth dates
 * of the members they mark.
 */
#include "../records/RecordsFixture.h"
#include "SmsFixture.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmSmsBirthDay.h"
#include "FrmSmsSendKarname.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ShellOpen.h"
#include "SmsWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;
using namespace SmsFixture;
using TestSupport::exec;

namespace {
// Decodes a UTF-8 literal into a QString; the Persian SQL texts, control values and expected
// messages in this file all go through it.
QString S(const char *text) { return QString::fromUtf8(text); }
}

// Report cards and birthday greetings queued from their windows.
// Fixture: one school, year and exam "ميان ترم"; a numeric class "101" and a
// descriptive class "پيش"; lessons "رياضي" (SMS name "رياضي", first on the
// grade's report card) and "ادبيات" (SMS name "ادبي", second).
//   Ali (101): father active, all three numbers; math 18, literature absent (-1).
//   Reza (101): active parent unknown (NULL), both parents' numbers; math 20 of 25.
//   Sara (پيش): mother active, mother's number; level "خيلي خوب" in math and an
//     undefined level in literature (not sent).
//   Nima (101): father's number, no scores.
// Birthdays are set relative to the server's today by the tests.
class TstSmsGreetings : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Kept as a member so the directory handed to startSmsStation lives for the whole run, not
    // just initTestCase.
    QTemporaryDir tmp;
    // Zero until initTestCase fills them from the seeding inserts' RETURNING ids.
    int school = 0, year = 0, exam = 0, otherExam = 0, numeric = 0, descriptive = 0;
    // The four students are PersonType 0 and staff is PersonType 1; all five ids are checked
    // non-zero once inserted.
    int ali = 0, reza = 0, sara = 0, nima = 0, staff = 0;
    // Send moment typed into the date and time edits by the report-card tests; reportCardTexts
    // checks that it comes back as AutoSendDate.
    const QDateTime when = QDateTime(QDate(2030, 1, 5), QTime(10, 30));

    // Dialog texts matched against what the MessageDlgScript scope records: sentCards is the
    // closing report-card text, noDate and noBody are refusals, and the greeting and delete texts
    // are confirmations.
    const QString askSend = S("كارنامه ها ارسال شود ؟");
    const QString sentCards = S("اتمام عمليات ارسال كارنامه ها به سرور پيام كوتاه .");
    const QString noDate = S("تاريخ و زمان ارسال پيام را به درستي وارد نماييد!");
    const QString askGreetings = S("ليست پيام خودكار تولد تنظيم شود ?");
    const QString greetingsDone = S("اتمام موفق تنظيم ليست خودكار.");
    const QString noBody = S("متن پيام را وارد نماييد");
    const QString askDelete = S("آيا حذف رکورد را تاييد مي کنيد ؟");

    // Reads a one-value query as int; with count(*) this is the number of matching queued rows.
    static int count(const QString &sql) { return scalar(sql).toInt(); }

    // Scans the model's whole dataset and marks each row whose Student_Id is in ids; ids the
    // dataset lacks are ignored and rows already marked stay marked.
    static void markMembers(TDataSetModel *model, const QList<int> &ids)
    {
        TDataSet *ds = model->dataSet();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ids.contains(ds->value(r, S("Student_Id")).toInt()))
                model->setMarked(r, true);
    }

    // Sorted so a comparison with an expected list ignores the dataset's row order; duplicate ids
    // are kept.
    static QList<int> listed(TDataSet *ds)
    {
        QList<int> ids;
        for (int r = 0; r < ds->rowCount(); ++r)
            ids << ds->value(r, S("Student_Id")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static QString today()
    {
        // The right-to-left mark is removed so the string can be sliced: the tests take left(4) as
        // the year and mid(5) as month/day.
        return DateToJalaliStr(DMMain->GetServerDate()).remove(RightToLeftMark);
    }

    // A birth date in 1380 on the given Jalali month and day.
    static QDateTime bornOn(const QString &monthDay)
    {
        // With the year fixed, only the month and day passed in decide where the birthday falls in
        // the current year.
        return JalaliStrToDate(S("1380/") + monthDay);
    }

    // Sends the report cards of the marked students; the closing message.
    QString sendCards(TFrmSmsSendKarname *w, const QList<int> &students)
    {
        // Ids the current recipient choice does not list are skipped by markMembers, so passing
        // extra students is harmless.
        markMembers(w->studentModel(), students);
        // Two OK answers: the confirmation and then the closing report.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        w->BtnSendClick();
        // The second recorded text is the closing message; value returns an empty string if fewer
        // than two dialogs appeared.
        return answers.texts().value(1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An error text from the station start stops the whole test case before any seeding.
        const QString failed = startSmsStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const School site = makeSchool();
        school = site.center;
        // The year is marked active and stored in LoginContext's YearId before any window is made.
        year = insertId(S("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1404', 1) RETURNING XYear_Id"),
                        {school});
        LoginContext().YearId = year;
        exam = insertId(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 1, '1', 'ميان ترم')"
                          " RETURNING Azmoon_Id"), {school});
        // A second exam whose score is left out when sending by the first exam but taken in by a
        // date range that reaches its day.
        otherExam = insertId(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 2, '2', 'پايان ترم')"
                               " RETURNING Azmoon_Id"), {school});
        const int paye = site.paye;
        numeric = site.cls;
        // ScoreType 1 makes this the descriptive class; Sara's text shows a level name where the
        // numeric class shows numbers.
        descriptive = insertId(S("INSERT INTO Ans_Class (Paye_Ref, ClassName, ScoreType) VALUES (?, 'پيش', 1) RETURNING Class_Id"),
                               {paye});
        // The literature SMS name is stored with surrounding spaces; the expected texts show it
        // trimmed.
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, SmsName) VALUES"
                       " ('M1', 'رياضي', 'رياضي'), ('L1', 'ادبيات', ' ادبي ')")));
        // The grade's report card: math first.
        QVERIFY(execBound(S("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref, KarnameRow) VALUES ('L1', ?, 2), ('M1', ?, 1)"),
                          {paye, paye}));
        // One level with a code and one with a NULL code; Sara's score in the NULL-coded level is
        // the one missing from her text.
        QVERIFY(exec(S("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode) VALUES ('خيلي خوب', '1'), ('بي رمز', NULL)")));
        // ActiveYet holds the active parent; the recipient rows show 1 for the father's number, 0
        // for the mother's and 2 for the student's own.
        ali = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Mobile, FatherMobile,"
                         " ModerMobile, ActiveYet) VALUES (0, 1, 'علي', 'رضايي', ?, '09120000001', '09120000002',"
                         " '09120000003', 1) RETURNING Student_Id"), {numeric});
        reza = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, FatherMobile, ModerMobile,"
                          " ActiveYet) VALUES (0, 2, 'رضا', 'كريمي', ?, '09130000002', '09130000003', NULL)"
                          " RETURNING Student_Id"), {numeric});
        sara = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, ModerMobile, ActiveYet)"
                          " VALUES (0, 3, 'سارا', 'احمدي', ?, '09140000003', 0) RETURNING Student_Id"), {descriptive});
        nima = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, FatherMobile, ActiveYet)"
                          " VALUES (0, 4, 'نيما', 'بهرامي', ?, '09150000002', 1) RETURNING Student_Id"), {numeric});
        // Only the staff member's own Mobile is set, with no class or ActiveYet; the staff
        // greeting is later found with ActiveYet NULL.
        staff = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, JobName_Ref, Mobile)"
                           " VALUES (1, 5, 'زهرا', 'كريمي', 'معلم', '09160000001') RETURNING Student_Id"));
        QVERIFY(ali && reza && sara && nima && staff);
        // Num holds a numeric score, ScoreName a level and AzNum the score's ceiling; all rows
        // share one day so the exam decides what is sent.
        const QString score = S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref,"
                                " Num, ScoreName, AzNum, DateNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '2025-01-10')");
        // 18 out of a ceiling of 20 is written as the bare number.
        QVERIFY(execBound(score, {ali, year, S("M1"), exam, numeric, 18.0, QVariant(), 20.0}));
        // -1 is the absent mark, sent in place of a number.
        QVERIFY(execBound(score, {ali, year, S("L1"), exam, numeric, -1.0, QVariant(), 20.0}));
        // Ceiling 25: the text writes the score followed by the ceiling, unlike Ali's 18 out of
        // 20.
        QVERIFY(execBound(score, {reza, year, S("M1"), exam, numeric, 20.0, QVariant(), 25.0}));
        QVERIFY(execBound(score, {sara, year, S("M1"), exam, descriptive, QVariant(), S("خيلي خوب"), 20.0}));
        QVERIFY(execBound(score, {sara, year, S("L1"), exam, descriptive, QVariant(), S("بي رمز"), 20.0}));
        // Another exam's score, outside the range used below.
        QVERIFY(execBound(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, Num,"
                       " AzNum, DateNum) VALUES (?, ?, 'M1', ?, ?, 12, 20, '2025-03-01 10:00')"),
                     {ali, year, otherExam, numeric}));
    }

    // Runs after every test: empties the queue so each test's counts start at zero, then calls
    // closeSmsQueries.
    void cleanup()
    {
        exec(S("DELETE FROM Sms_SMS"));
        closeSmsQueries();
    }

    void everyCommandOpensItsWindow()
    {
        // The failure message names the class that is not in the window registry.
        for (const char *name : {"TFrmSmsSendKarname", "TFrmSmsBirthDay"})
            QVERIFY2(IsWindowClassRegistered(QString::fromLatin1(name)), name);
    }

    // --- report cards --------------------------------------------------------------------------
    // Each recipient choice lists only the students the number chooser finds
    // a number for, and queues to that number with the parent it belongs to.
    void reportCardRecipients_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QList<int>>("listedIds");
        QTest::addColumn<QStringList>("rows");   // "member:phone:ActiveYet"
        // Maps the names used in rows to seeded ids; any other name gives Nima. Data functions run
        // after initTestCase, so the ids are already filled.
        const auto id = [this](const char *who) {
            const QString w = QString::fromLatin1(who);
            return w == QLatin1String("ali") ? ali : w == QLatin1String("reza") ? reza : w == QLatin1String("sara") ? sara : nima;
        };
        // Sorted like the result of listed, so the order written in a row does not matter.
        auto sorted = [](QList<int> l) { std::sort(l.begin(), l.end()); return l; };
        // Nima has no mother's number, so he is not listed.
        QTest::newRow("mother") << 0 << sorted({id("ali"), id("reza"), id("sara")})
                                << QStringList{S("ali:09120000003:0"), S("reza:09130000003:0"), S("sara:09140000003:0")};
        // Sara has no father's number and is not listed; Nima is listed but gets no row, since
        // only Ali, Reza and Sara are marked.
        QTest::newRow("father") << 1 << sorted({id("ali"), id("reza"), id("nima")})
                                << QStringList{S("ali:09120000002:1"), S("reza:09130000002:1")};
        // Reza's ActiveYet is NULL and he is left out; Sara's active mother (0) gives the mother's
        // number.
        QTest::newRow("active parent, unknown one not listed") << 2 << sorted({id("ali"), id("sara"), id("nima")})
                                << QStringList{S("ali:09120000002:1"), S("sara:09140000003:0")};
        // Only Ali has a number of his own; Reza and Sara, though passed to sendCards, are not in
        // the list and stay unmarked.
        QTest::newRow("student") << 3 << sorted({id("ali")}) << QStringList{S("ali:09120000001:2")};
        // Six rows: Ali's three numbers, Reza's two and Sara's one; Nima is listed but not marked.
        QTest::newRow("all: one row per number") << 4 << sorted({id("ali"), id("reza"), id("sara"), id("nima")})
                                << QStringList{S("ali:09120000001:2"), S("ali:09120000002:1"), S("ali:09120000003:0"),
                                               S("reza:09130000002:1"), S("reza:09130000003:0"), S("sara:09140000003:0")};
    }

    void reportCardRecipients()
    {
        QFETCH(int, choice);
        QFETCH(QList<int>, listedIds);
        QFETCH(QStringList, rows);
        std::unique_ptr<TFrmSmsSendKarname> w(make<TFrmSmsSendKarname>());
        w->show();
        // Changing the choice refilters qrStudent before it is read.
        w->RgParent->SetItemIndex(choice);
        QCOMPARE(listed(w->qrStudent), listedIds);
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        // Twice: the second run finds every row queued already.
        for (int run = 0; run < 2; ++run) {
            sendCards(w.get(), {ali, reza, sara});
            QStringList queued;
            // Both sides are sorted as strings afterwards, so only the set of rows is compared.
            QSqlQuery q(S("SELECT Student_Ref, Phone, ActiveYet FROM Sms_SMS ORDER BY Student_Ref, Phone"));
            while (q.next()) {
                const int m = q.value(0).toInt();
                // Turns member ids back into the names used in the expected rows.
                const QString who = m == ali ? S("ali") : m == reza ? S("reza") : m == sara ? S("sara") : S("nima");
                queued << who + QLatin1Char(':') + q.value(1).toString() + QLatin1Char(':') + q.value(2).toString();
            }
            std::sort(queued.begin(), queued.end());
            QStringList expected = rows;
            std::sort(expected.begin(), expected.end());
            QCOMPARE(queued, expected);
        }
    }

    // The text of each student: header, exam, one line per score, footer,
    // every line ended by CR LF; absent is "غ", a ceiling other than 20 is
    // written, a descriptive class sends the level of defined levels only.
    void reportCardTexts()
    {
        std::unique_ptr<TFrmSmsSendKarname> w(make<TFrmSmsSendKarname>());
        w->show();
        // The exam combo starts on the Row 1 exam.
        QCOMPARE(w->DBLookupComboBox1->currentText(), S("ميان ترم"));
        // Choice 4 queues every number of each marked student.
        w->RgParent->SetItemIndex(4);
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        // The header has surrounding spaces and a trailing newline; the expected texts show it
        // trimmed to one line.
        w->Memo1->setPlainText(S("  اوليا گرامي \n"));
        w->Memo2->setPlainText(S("مدرسه البرز"));
        w->CheckBox1->setChecked(false);
        shoot(w.get(), S("sms_karname"));
        // Nima is marked but has no scores: the closing text gains a line counting such students
        // (here 1), and nothing is queued for him.
        QCOMPARE(sendCards(w.get(), {ali, reza, sara, nima}),
                 sentCards + QLatin1Char('\n') + S("تعداد 1 دانش آموز فاقد نمره مي باشند."));
        const auto text = [](int member) {
            // With choice 4 Ali has three rows; the first by Sms_Id is read.
            return scalar(S("SELECT Msg FROM Sms_SMS WHERE Student_Ref = ? ORDER BY Sms_Id LIMIT 1"), {member}).toString();
        };
        // Lessons follow KarnameRow, math before literature, though literature was inserted first
        // in Ans_Lesson.
        QCOMPARE(text(ali), S("اوليا گرامي\r\nميان ترم\r\nرياضي=18\r\nادبي=غ\r\nمدرسه البرز\r\n"));
        QCOMPARE(text(reza), S("اوليا گرامي\r\nميان ترم\r\nرياضي=20از25\r\nمدرسه البرز\r\n"));
        QCOMPARE(text(sara), S("اوليا گرامي\r\nميان ترم\r\nرياضي=خيلي خوب\r\nمدرسه البرز\r\n"));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Student_Ref = %1").arg(nima)), 0);
        // Counts rows that differ from the fixed settings; zero means every row carries the exam
        // name, priority 1, two tries, no delivery flag, IsValid 0, user 100100 and the moment set
        // above.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE GrpSmsName_Ref <> 'ميان ترم' OR IsNeedDelivery <> 0"
                         " OR SendPriority <> 1 OR TryMax <> 2 OR IsValid <> 0 OR User_Ref <> 100100"
                         " OR AutoSendDate <> '2030-01-05 10:30'")),
                 0);
    }

    // By date range the chosen exam still names the sending; the range's
    // days take every exam's scores in them.
    void reportCardByDateRange()
    {
        std::unique_ptr<TFrmSmsSendKarname> w(make<TFrmSmsSendKarname>());
        w->show();
        // Choice 3 sends to the student's own number, which only Ali has.
        w->RgParent->SetItemIndex(3);
        // The second option swaps the exam combo for the date edits, as the enabled states show.
        w->RadioGroupSel->SetItemIndex(1);
        QVERIFY(!w->DBLookupComboBox1->isEnabled());
        QVERIFY(w->EdtDateAz->isEnabled());
        w->EdtDateAz->setDateValue(QDateTime(QDate(2025, 1, 1), QTime()));
        w->EdtDateTa->setDateValue(QDateTime(QDate(2025, 3, 1), QTime()));
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        sendCards(w.get(), {ali});
        QCOMPARE(scalar(S("SELECT GrpSmsName_Ref FROM Sms_SMS WHERE Student_Ref = ?"), {ali}).toString(), S("ميان ترم"));
        // The memos are left untouched and the text has no header or footer lines; the exam-name
        // line comes first, then math 18 and literature absent from the chosen exam, then the
        // other exam's math 12 from inside the range.
        QCOMPARE(scalar(S("SELECT Msg FROM Sms_SMS WHERE Student_Ref = ?"), {ali}).toString(),
                 S("ميان ترم\r\nرياضي=18\r\nادبي=غ\r\nرياضي=12\r\n"));
    }

    // The moment is preset; a moment cleared by the user is refused, and
    // nothing is queued.
    void reportCardNeedsASendMoment()
    {
        std::unique_ptr<TFrmSmsSendKarname> w(make<TFrmSmsSendKarname>());
        w->show();
        // The send date is preset when the window opens.
        QVERIFY(w->DateEdit1->dateValue().isValid());
        w->DateEdit1->setDateValue(QDateTime());
        markMembers(w->studentModel(), {ali});
        // A single answer: the refusal appears instead of the confirmation, as the recorded texts
        // show.
        MessageDlgScript::Scope answers({mrOk});
        w->BtnSendClick();
        QCOMPARE(answers.texts(), QStringList{noDate});
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 0);
    }

    // A failure halfway queues nothing, so the run can be repeated.
    void reportCardFailureKeepsNothing()
    {
        std::unique_ptr<TFrmSmsSendKarname> w(make<TFrmSmsSendKarname>());
        w->show();
        w->RgParent->SetItemIndex(4);
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        // The constraint rejects only Reza's mother's number, so the other rows of the same run
        // could insert; zero rows afterwards means the whole run is undone.
        QVERIFY(exec(S("ALTER TABLE Sms_SMS ADD CONSTRAINT tst_refuse CHECK (Phone <> '09130000003')")));
        sendCards(w.get(), {ali, reza});
        // Dropped before counting so later tests queue freely.
        QVERIFY(exec(S("ALTER TABLE Sms_SMS DROP CONSTRAINT tst_refuse")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 0);
    }

    // --- birthday greetings --------------------------------------------------------------------
    void birthdayOfYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary day") << S("1404") << S("1380/05/09") << S("1404/05/09");
        // The expected 12/29 shows that 1404 lacks Esfand 30, so the birthday falls on the 29th.
        QTest::newRow("Esfand 30 in a common year") << S("1404") << S("1399/12/30") << S("1404/12/29");
        // 1403 keeps Esfand 30.
        QTest::newRow("Esfand 30 in a leap year") << S("1403") << S("1399/12/30") << S("1403/12/30");
    }

    void birthdayOfYear()
    {
        QFETCH(QString, year);
        QFETCH(QString, born);
        QFETCH(QString, expected);
        bool ok = false;
        // ok guards that the born string parsed before it is used.
        const QDateTime birth = JalaliStrToDate(born, &ok);
        QVERIFY(ok);
        QCOMPARE(TFrmSmsBirthDay::BirthdayOfYear(year, birth), expected);
    }

    // Students: today's birthday is queued for today at the chosen time
    // (to the chosen parent), a passed one, a missing birth date and a
    // missing number are logged and counted; a second run queues nothing.
    void birthdayStudents()
    {
        const QString now = today();
        // Today's month/day, so Ali and Reza are born today.
        const QString monthDay = now.mid(5);
        QVERIFY(execBound(S("UPDATE Ans_Student SET BirthDate = ? WHERE Student_Id IN (?, ?)"), {bornOn(monthDay), ali, reza}));
        // Sara's first-month birthday is counted as passed.
        QVERIFY(execBound(S("UPDATE Ans_Student SET BirthDate = ? WHERE Student_Id = ?"), {bornOn(S("01/01")), sara}));
        QVERIFY(execBound(S("UPDATE Ans_Student SET BirthDate = NULL WHERE Student_Id = ?"), {nima}));
        std::unique_ptr<TFrmSmsBirthDay> w(make<TFrmSmsBirthDay>());
        w->show();
        // The greeting time defaults to 9 o'clock.
        QCOMPARE(w->TimeEdit1->ValueHour(), 9);
        // Worked example: the leading space is trimmed, the first *ن* becomes Ali's name and *ف*
        // his family, the second *ن* stays as typed, and the newline becomes CR LF.
        w->MemoBody->setPlainText(S(" تولد *ن* *ف* مبارك *ن*\n"));
        w->RgParent->SetItemIndex(2);   // the active parent: Reza's is unknown
        shoot(w.get(), S("sms_birthday"));
        // Each run marks again; the second finds Ali's greeting queued and the count stays 1.
        for (int run = 0; run < 2; ++run) {
            markMembers(w->studentModel(), {ali, reza, sara, nima});
            // Confirmation and the success message.
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BitBtn1Click();
            QCOMPARE(answers.texts(), (QStringList{askGreetings, greetingsDone}));
            QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
        }
        QSqlQuery q(S("SELECT Student_Ref, Phone, ActiveYet, Msg, AutoSendDate, GrpSmsName_Ref FROM Sms_SMS"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), ali);
        // Ali's active parent is the father (ActiveYet 1), so the father's number is used.
        QCOMPARE(q.value(1).toString(), S("09120000002"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), S("تولد علي رضايي مبارك *ن*\r\n"));
        // Today's server date at the 9:00 shown in the time edit.
        QCOMPARE(q.value(4).toDateTime(), QDateTime(DMMain->GetServerDate().date(), QTime(9, 0)));
        QCOMPARE(q.value(5).toString(), S("تبريك تولد"));
        const QStringList log = w->MemoLog->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(log.contains(S("عدم وجود تاريخ تولد : نيما بهرامي-101")));
        QVERIFY(log.contains(S("گذشتن زمان تولد :سارا احمدي-پيش")));
        QVERIFY(log.contains(S("عدم وجود تلفن همراه مربوطه :رضا كريمي-101")));
        // The last six log lines are the summary: a separator, a heading, then counters of 1 for
        // Reza's missing number, Nima's missing date and Sara's passed day, and 0 queued because
        // the last run added nothing.
        QCOMPARE(log.mid(log.size() - 6), (QStringList{S("--------------------"), S("دانش آموزان"),
                                                       S("نداشتن شماره همراه :1"), S("نداشتن تاريخ تولد :1"),
                                                       S("گذشتن تاريخ تولد :1"), S("تنظيم پيام :0")}));
        // The mother is another recipient: her greeting is queued beside the father's.
        w->RgParent->SetItemIndex(0);
        // Same student, different number: not taken as a duplicate, so Ali ends with two rows.
        markMembers(w->studentModel(), {ali});
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BitBtn1Click();
        }
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Student_Ref = %1").arg(ali)), 2);
    }

    // Born on Esfand 30: in a common year the greeting is queued for
    // Esfand 29, a real date, and not for a day the calendar lacks.
    void birthdayOnEsfand30()
    {
        bool ok = false;
        QVERIFY(execBound(S("UPDATE Ans_Student SET BirthDate = ? WHERE Student_Id = ?"),
                          {JalaliStrToDate(S("1399/12/30"), &ok), nima}));
        QVERIFY(ok);
        const QString year = today().left(4);
        // Expected day: Esfand 30 when this year has it, else 29.
        const QString day = IsValidJalaliDate(year + S("/12/30")) ? S("/12/30") : S("/12/29");
        std::unique_ptr<TFrmSmsBirthDay> w(make<TFrmSmsBirthDay>());
        w->show();
        w->MemoBody->setPlainText(S("تولدت مبارك"));
        markMembers(w->studentModel(), {nima});
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BitBtn1Click();
        }
        // 9:00 is the time edit's default, which this test leaves alone.
        QCOMPARE(scalar(S("SELECT AutoSendDate FROM Sms_SMS WHERE Student_Ref = ?"), {nima}).toDateTime(),
                 QDateTime(JalaliStrToDate(year + day).date(), QTime(9, 0)));
    }

    void birthdayNeedsABody()
    {
        std::unique_ptr<TFrmSmsBirthDay> w(make<TFrmSmsBirthDay>());
        w->show();
        markMembers(w->studentModel(), {ali});
        // The confirmation comes before the empty-body refusal, unlike the report card, whose
        // moment check comes before any confirmation.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        w->BitBtn1Click();
        QCOMPARE(answers.texts(), (QStringList{askGreetings, noBody}));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 0);
    }

    // Staff: their own number; the greeting list shows them without parent,
    // filters by kind and status, exports and deletes.
    void birthdayStaffAndTheList()
    {
        QVERIFY(execBound(S("UPDATE Ans_Student SET BirthDate = ? WHERE Student_Id IN (?, ?)"),
                     {bornOn(today().mid(5)), staff, ali}));
        std::unique_ptr<TFrmSmsBirthDay> w(make<TFrmSmsBirthDay>());
        w->show();
        w->MemoBody->setPlainText(S("تولدت مبارك"));
        // Ali is queued as a student first, so the list later holds two rows.
        markMembers(w->studentModel(), {ali});
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BitBtn1Click();
        }
        w->PageMembers->setCurrentIndex(1);
        // The staff page disables the parent choice, since staff use their own number.
        QVERIFY(!w->RgParent->isEnabled());
        // Sending twice still leaves one staff row.
        for (int run = 0; run < 2; ++run) {
            markMembers(w->staffModel(), {staff});
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BitBtn1Click();
        }
        // Staff rows use the staff member's own Mobile with ActiveYet NULL.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Student_Ref = %1 AND Phone = '09160000001'"
                         " AND ActiveYet IS NULL").arg(staff)),
                 1);

        w->PageControl1->setCurrentIndex(1);
        TDataSet *list = w->qrStdSmsList;
        // Ali's father row and the staff row.
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(list->locate(S("Name"), S("زهرا")));
        QCOMPARE(list->value(S("ParentDesc")).toString(), QString());
        QCOMPARE(list->value(S("PersonDesc")).toString(), S("پرسنل"));
        // Kind 1 keeps students only: Ali's father row.
        w->SrchType->setCurrentIndex(1);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->value(0, S("ParentDesc")).toString(), S("پدر"));
        w->SrchType->setCurrentIndex(0);
        // Delivered is "ارسال موفق".
        QVERIFY(execBound(S("UPDATE Sms_SMS SET Send_FeedBack = 3 WHERE Student_Ref = ?"), {staff}));
        // With the status filter on, only the undelivered row stays: Ali's, since the staff row
        // now has feedback 3.
        w->cbStatus->setChecked(true);
        QCOMPARE(list->rowCount(), 1);   // "ارسال نشده"
        // The second status choice keeps only the staff member's delivered row.
        w->ComboBox1->setCurrentIndex(1);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->value(0, S("Name")).toString(), S("زهرا"));
        w->cbStatus->setChecked(false);
        // An open date range shows nothing.
        w->DEditRecAz->setDateValue(QDateTime());
        QCOMPARE(list->rowCount(), 0);
        // Turning the date filter off shows both rows again.
        w->cbDate->setChecked(false);
        QCOMPARE(list->rowCount(), 2);
        shoot(w.get(), S("sms_birthday_list"));

        // Records the paths passed to ShellOpen while in scope.
        ShellOpen::Recorder opened;
        w->ExportHtml();
        // The export writes to ExportFileName and opens exactly that file once.
        QCOMPARE(opened.paths(), QStringList{TFrmSmsBirthDay::ExportFileName()});
        QFile html(TFrmSmsBirthDay::ExportFileName());
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QVERIFY(page.contains(S("زهرا")));
        QVERIFY(page.contains(S("شماره همراه")));

        // Marks the first list row for deletion.
        w->listModel()->setMarked(0, true);
        {
            MessageDlgScript::Scope answers({mrOk});
            w->DeleteClick();
            QCOMPARE(answers.texts(), QStringList{askDelete});
        }
        // One row is left both in the list and in Sms_SMS, so the delete removes the queued row
        // itself.
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
    }
};

// Builds the test program's main, which creates the application and runs each private slot in
// order with cleanup after each; the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TstSmsGreetings)
#include "tst_smsgreetings.moc"
