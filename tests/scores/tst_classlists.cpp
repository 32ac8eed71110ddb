/*
 * Tests the score windows and the Ans_GetScore SQL function on one shared database. The
 * initTestCase slot builds the school through ScoresFixture, four exams, 26 grade lessons plus LX,
 * six students and a teacher, and then logs in. QtTest runs the slots in declaration order, and
 * none of them removes its scores, so later tests see earlier data. For example, the search and
 * range tests read the آذر scores that classScoreList adds. Each window is driven through its
 * prepare method, its report is exported to PDF and the text is checked. MessageDlgScript::Scope
 * captures the messages, and closeNextModal dismisses each modal preview.
 */
#include <QtTest>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsKhamMahane.h"
#include "FrmAnsKhamNomreClass.h"
#include "FrmAnsRepModerScore.h"
#include "FrmAnsRepScoreClass.h"
#include "FrmAnsScore.h"
#include "FrmAnsReportScore.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoresFixture.h"
#include "ScoresWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// The message texts below are compared character for character with what the windows show.
const QString NoScoresMessage = S("نمره اي موجود نيست !");
const QString NothingChosenMessage = S("رکوردي جهت انتقال به فايل انتحاب نشده ...!");
const QString WrittenMessage = S("اطلاعات در فايل منتقل گرديد.");
const QString DeleteQuestion = S("آيا حذف رکورد را تاييد مي کنيد ؟");
// The two parts are joined by CR LF, exactly as the delete failure shows them.
const QString DeleteFailedMessage =
    S("اشكال در حذف اطلاعات ") + S("\r\n") + S("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد.");
}

// The hand-filled sheets, the class score lists and the comprehensive score
// report on a real database. Fixture: one school, year 1401, grade "دهم"
// with 26 lessons L01..L26 ("درس 01".."درس 26", report-card rows 1..26; L01
// weighs 2, L26 nothing, the others 1) and a lesson LX outside the grade;
// classes "الف" and "ب". Class الف: احمدي (code 10), بهرامي (code 9),
// جعفري (code 1000000), داوري (no scores), and the discharged عباسي; class ب:
// هاشمي. Teacher كريمي teaches L01 in الف. Exams: "مهر" (the master list),
// "آبان" (the score table), "آذر" (a lesson's scores in a row) and
// "ويژه;دي" (the portal file).
class TstClassLists : public QObject, ScoresFixture::School
{
    Q_OBJECT
    TestDatabase db;
    // Holds the database's temporary files, the PDFs and the exported grids and portal files.
    QTemporaryDir tmp;
    // Exam ids, filled in by initTestCase and used throughout.
    int mehr = 0, aban = 0, azar = 0, dey = 0;
    // Maps a family name to its Student_Id. operator[] yields 0 for a family that was never added.
    QMap<QString, int> st;
    // Guards the آبان inserts in getScore_data, so the rows go in once even if the data function
    // runs more than once.
    bool abanSeeded = false;

    int id(const QString &sql) { return scalar(sql).toInt(); }
    // Formats the code with 'f' and 0 decimals, so 1000000 becomes "1000000" rather than the
    // "1e+06" that the default format gives.
    void student(const QString &family, int cls, double code, const char *outDate = nullptr)
    {
        st[family] = ScoresFixture::addMember(center, cls, QString::number(code, 'f', 0), S("علي"), family, S("حسن"),
                                              outDate);
    }
    // "num" goes into the SQL verbatim, so "-1" (absent) and "NULL" (no value) can be passed as
    // text. The date defaults to 2022-04-10.
    int score(const QString &family, int cls, int exam, const QString &lesson, const QString &num, double azNum,
              const QString &date = S("2022-04-10"))
    {
        return ScoresFixture::addScore(st[family], year, lesson, exam, cls, num, azNum, date);
    }
    // Zero-pads to two digits: 7 gives "L07" and "درس 07".
    static QString lessonCode(int n) { return S("L%1").arg(n, 2, 10, QLatin1Char('0')); }
    static QString lessonName(int n) { return S("درس %1").arg(n, 2, 10, QLatin1Char('0')); }
    static QStringList column(TDataSet *q, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r)
            out << q->value(r, field).toString();
        return out;
    }
    // Moves the current row of the data module's shared class list, which the windows read as
    // their chosen class.
    void chooseClass(int cls) { QVERIFY(DMAnsMain->qrClassList->locate(S("Class_Id"), cls)); }
    void chooseExam(int exam) { QVERIFY(DMAnsMain->qrAzmoonList->locate(S("Azmoon_Id"), exam)); }
    // Closes the next modal window (a preview) once it is up.
    static void closeNextModal()
    {
        // The timer has no parent and polls every 20 ms. Its timeout runs inside the nested event
        // loop of the modal preview that BtnPrintClick opens, so it can close the preview and let
        // the click return.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // Stops and schedules its own deletion on the first modal it sees, so it closes
                // only that one window.
                timer->stop();
                timer->deleteLater();
                // A dialog is rejected; any other modal widget is closed.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer->start();
    }
    static QString lastAuditText()
    {
        // The audit row with the highest Log_Id is taken as the latest.
        return scalar(S("SELECT xDescLOg FROM Ans_Log ORDER BY Log_Id DESC LIMIT 1")).toString();
    }
    QString pdfOf(TReport *report, const QString &name)
    {
        const QString pdf = tmp.filePath(name + S(".pdf"));
        // An empty result means the export failed; the callers check for it.
        if (!report->exportPdf(pdf))
            return QString();
        TestSupport::keepPdf(pdf);
        return pdf;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty string means the station started; any other text is the error.
        const QString failed = ScoresFixture::startStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Fills the center, year, grade and class ids that this class inherits from School.
        ScoresFixture::makeSchool(*this);
        mehr = ScoresFixture::addExam(center, 1, S("مهر"));
        aban = ScoresFixture::addExam(center, 2, S("آبان"));
        azar = ScoresFixture::addExam(center, 3, S("آذر"));
        // The exam name holds the CSV separator ";", which the portal file test relies on.
        dey = ScoresFixture::addExam(center, 4, S("ويژه;دي"));
        for (int n = 1; n <= 26; ++n) {
            // Weight 2 for L01, 0 for L26 and 1 for the rest.
            QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES ('%1', '%2', %3)")
                             .arg(lessonCode(n), lessonName(n)).arg(n == 1 ? 2 : n == 26 ? 0 : 1)));
            // Report-card rows in reverse of the codes, so the list's order is seen to follow them.
            QVERIFY(exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref, KarnameRow) VALUES (%1, '%2', %3)")
                             .arg(paye).arg(lessonCode(n)).arg(n)));
        }
        // LX gets no Ans_Lesson row for the grade, so it lies outside the grade.
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES ('LX', 'آزاد', 1)")));
        student(S("احمدي"), classA, 10);
        student(S("بهرامي"), classA, 9);
        student(S("جعفري"), classA, 1000000);
        student(S("داوري"), classA, 11);
        // The discharge date marks عباسي as discharged, so the lists and averages below leave him
        // out.
        student(S("عباسي"), classA, 12, "2022-03-01");
        student(S("هاشمي"), classB, 13);
        // A teacher has PersonType 1 and no class.
        const int teacher = id(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Center_Ref)"
                                 " VALUES (1, 500, 'رضا', 'كريمي', %1) RETURNING Student_Id").arg(center));
        // Links L01 in class الف to the teacher; the worksheet rows of L01 then carry his name.
        QVERIFY(exec(S("INSERT INTO Ans_TeacherLesson (LessonCodeAmoozesh_Ref, Class_Ref, Student_Ref) VALUES ('L01', %1, %2)")
                         .arg(classA).arg(teacher)));

        // Logs in the built-in administrator at the school and active year.
        ScoresFixture::logIn(center, year, "10.0.0.7");
    }

    void windowsOpenByClassName_data()
    {
        QTest::addColumn<QString>("className");
        for (const char *c : {"TFrmAnsKhamMahane", "TFrmAnsKhamNomreClass", "TFrmAnsRepScoreClass", "TFrmAnsRepModerScore",
                              "TFrmAnsReportScore"})
            QTest::newRow(c) << S(c);
    }
    void windowsOpenByClassName()
    {
        QFETCH(QString, className);
        // Each class name must be registered by the score window registration run in startStation.
        QVERIFY(IsWindowClassRegistered(className));
    }

    // ---- Ans_GetScore ----------------------------------------------------------------------

    // Scores of the exam آبان, by student (class الف unless said):
    //   احمدي  L01 15/20, L02 10/15
    //   بهرامي L01 -1 and 15, L02 -1 only
    //   جعفري  L01 0, L02 12 of ceiling 0, L03 12 of ceiling 0 and 14
    //   داوري  LX 18 (no lesson of the grade), L26 17 (weight 0)
    //   عباسي  (discharged) L26 16 only
    //   هاشمي  (class ب) L01 20
    void getScore_data()
    {
        if (!abanSeeded) {
            abanSeeded = true;
            score(S("احمدي"), classA, aban, S("L01"), S("15"), 20);
            score(S("احمدي"), classA, aban, S("L02"), S("10"), 15);
            score(S("بهرامي"), classA, aban, S("L01"), S("-1"), 20);
            score(S("بهرامي"), classA, aban, S("L01"), S("15"), 20);
            score(S("بهرامي"), classA, aban, S("L02"), S("-1"), 20);
            score(S("جعفري"), classA, aban, S("L01"), S("0"), 20);
            score(S("جعفري"), classA, aban, S("L02"), S("12"), 0);
            score(S("جعفري"), classA, aban, S("L03"), S("12"), 0);
            score(S("جعفري"), classA, aban, S("L03"), S("14"), 20);
            score(S("داوري"), classA, aban, S("LX"), S("18"), 20);
            score(S("داوري"), classA, aban, S("L26"), S("17"), 20);
            score(S("عباسي"), classA, aban, S("L26"), S("16"), 20);
            score(S("هاشمي"), classB, aban, S("L01"), S("20"), 20);
        }
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant means the function must return SQL NULL.
        const QVariant none;
        QTest::newRow("one score") << S("احمدي") << S("L01") << 0 << QVariant(S("15"));
        // 10 of a ceiling of 15 scales to 20 as 13.333…, which is cut to "13.33".
        QTest::newRow("score on 20, cut to five characters") << S("احمدي") << S("L02") << 0 << QVariant(S("13.33"));
        QTest::newRow("absent beside a score: the score") << S("بهرامي") << S("L01") << 0 << QVariant(S("15"));
        QTest::newRow("only absent: the absent letter") << S("بهرامي") << S("L02") << 0 << QVariant(S("غ"));
        QTest::newRow("a real zero") << S("جعفري") << S("L01") << 0 << QVariant(S("0"));
        QTest::newRow("ceiling 0 only: nothing") << S("جعفري") << S("L02") << 0 << none;
        QTest::newRow("ceiling 0 beside a score") << S("جعفري") << S("L03") << 0 << QVariant(S("14"));
        QTest::newRow("lesson not of the grade") << S("داوري") << S("LX") << 0 << none;
        QTest::newRow("weight 0 lesson still has its score") << S("داوري") << S("L26") << 0 << QVariant(S("17"));
        QTest::newRow("no rows") << S("داوري") << S("L01") << 0 << none;
        // (15*2 + 13.333) / 3
        QTest::newRow("weighted average") << S("احمدي") << QString() << 1 << QVariant(S("14.44"));
        QTest::newRow("average leaves the absent mark out") << S("بهرامي") << QString() << 1 << QVariant(S("15"));
        // (0*2 + 14) / 3: the zero counts, the ceiling-0 rows do not.
        QTest::newRow("average with a zero") << S("جعفري") << QString() << 1 << QVariant(S("4.67"));
        QTest::newRow("average over every lesson of his") << S("داوري") << QString() << 1 << QVariant(S("18"));
        QTest::newRow("only weight 0: no average") << S("عباسي") << QString() << 1 << none;
        // Class الف: (30 + 13.333 + 30 + 0 + 14 + 18 + 0 + 0) / 9 over every row recorded there.
        QTest::newRow("class average") << S("احمدي") << QString() << 2 << QVariant(S("11.7"));
        QTest::newRow("class average of the other class") << S("هاشمي") << QString() << 2 << QVariant(S("20"));
        // The grade: class الف and هاشمي's 20 (weight 2): 145.333 / 11.
        QTest::newRow("grade average") << S("احمدي") << QString() << 3 << QVariant(S("13.21"));
    }
    void getScore()
    {
        QFETCH(QString, family);
        QFETCH(QString, lesson);
        QFETCH(int, type);
        QFETCH(QVariant, expected);
        QSqlQuery q;
        // The arguments are the student, the lesson (NULL for the averages), the exam, the year
        // and the type: 0 for a lesson's score, 1 for the student's average, 2 for the class and 3
        // for the grade.
        QVERIFY(q.prepare(S("SELECT Ans_GetScore(?, ?, ?, ?, ?)")));
        q.addBindValue(st[family]);
        // A typed null QString binds SQL NULL as text rather than an untyped null.
        q.addBindValue(lesson.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(lesson));
        q.addBindValue(aban);
        q.addBindValue(year);
        q.addBindValue(type);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        if (expected.isValid())
            QCOMPARE(q.value(0).toString(), expected.toString());
        else
            QVERIFY2(q.value(0).isNull(), qPrintable(q.value(0).toString()));
    }

    // ---- the master list ------------------------------------------------------------------

    // Exam مهر: every student of الف has a score in L01; احمدي is absent in
    // L03 and has two scores of L02 (12 and 17); L26 lies beyond the columns.
    void masterList()
    {
        score(S("احمدي"), classA, mehr, S("L01"), S("18"), 20);
        score(S("احمدي"), classA, mehr, S("L02"), S("12"), 20);
        score(S("احمدي"), classA, mehr, S("L02"), S("17"), 20);
        score(S("احمدي"), classA, mehr, S("L03"), S("-1"), 20);
        score(S("احمدي"), classA, mehr, S("L26"), S("19"), 20);
        score(S("بهرامي"), classA, mehr, S("L01"), S("16"), 20);
        score(S("جعفري"), classA, mehr, S("L01"), S("0"), 20);
        score(S("هاشمي"), classB, mehr, S("L01"), S("20"), 20);

        auto *w = new TFrmAnsRepModerScore;
        w->show();
        chooseClass(classA);
        chooseExam(mehr);
        // Fills qrTitle with one heading row and qrReport with one row per active student of the
        // chosen class and exam.
        QVERIFY(w->PrepareMasterScoreList());
        // The headings: the lessons in report-card order, 25 of the 26.
        QCOMPARE(w->qrTitle->rowCount(), 1);
        QCOMPARE(w->qrTitle->value(0, S("Family")).toString(), S("نام خانوادگي"));
        QCOMPARE(w->qrTitle->value(0, S("Field1")).toString(), lessonName(1));
        QCOMPARE(w->qrTitle->value(0, S("Field25")).toString(), lessonName(25));
        QCOMPARE(w->qrTitle->value(0, S("AvePaye")).toString(), S("ميانگين پايه"));
        // Only 25 lesson columns exist, so the 26th lesson in report-card order is reported as
        // left out.
        QCOMPARE(w->LessonsLeftOut(), QStringList{lessonName(26)});
        // The students of الف by family, the discharged one left out.
        QCOMPARE(column(w->qrReport, S("Family")), (QStringList{S("احمدي"), S("بهرامي"), S("جعفري"), S("داوري")}));
        QCOMPARE(column(w->qrReport, S("Row")), (QStringList{S("1"), S("2"), S("3"), S("4")}));
        QCOMPARE(w->qrReport->value(0, S("Field1")).toString(), S("18"));
        // The two L02 scores, 12 and 17, average to 14.5.
        QCOMPARE(w->qrReport->value(0, S("Field2")).toString(), S("14.5"));
        QCOMPARE(w->qrReport->value(0, S("Field3")).toString(), S("غ"));
        // L04 has no score, so its field stays NULL rather than zero.
        QVERIFY(w->qrReport->value(0, S("Field4")).isNull());
        QCOMPARE(w->qrReport->value(2, S("Field1")).toString(), S("0"));
        // احمدي: (18*2 + 12 + 17 + 19*0) / 4; the class (36+12+17+32+0)/8 = 12.125,
        // rounded half away from zero; the grade adds 40 of weight 2.
        QCOMPARE(w->qrReport->value(0, S("Ave")).toString(), S("16.25"));
        QCOMPARE(w->qrReport->value(0, S("AveClass")).toString(), S("12.13"));
        // The class average repeats on every row, including داوري, who has no scores.
        QCOMPARE(w->qrReport->value(3, S("AveClass")).toString(), S("12.13"));
        QCOMPARE(w->qrReport->value(0, S("AvePaye")).toString(), S("13.7"));
        // A student without scores has no personal average.
        QVERIFY(w->qrReport->value(3, S("Ave")).isNull());

        const QString pdf = pdfOf(w->frxReport1, S("ModerScoreClass"));
        QVERIFY(!pdf.isEmpty());
        const QString text = TestSupport::pdfText(pdf);
        for (const QString &expected : {S("احمدي"), S("جعفري"), S("14.5"), S("16.25"), S("12.13"), S("غ"), S("مهر"),
                                        S("معدل")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(!text.contains(S("عباسي")));
        // Four students fit on one page.
        QCOMPARE(TestSupport::pdfPages(pdf), 1);
        TestSupport::shoot(w, S("FrmAnsRepModerScore"));

        // Printing names the lesson beyond the columns, previews, then writes the audit line.
        {
            MessageDlgScript::Scope script;
            closeNextModal();
            // The print first shows one message that names the lesson beyond the columns, then a
            // preview that closeNextModal closes, then writes the audit line.
            w->BtnPrintClick();
            QCOMPARE(script.texts().size(), 1);
            QVERIFY(script.texts().first().contains(lessonName(26)));
        }
        QCOMPARE(lastAuditText(), S("چاپ فرم خام اعلام نمره كلاسي :الف"));

        delete w;
    }

    // ---- the class score list ----------------------------------------------------------------

    // Exam آذر, lesson L01: احمدي has 21 scores (1..21 on consecutive days,
    // the first absent, the second without a value), بهرامي one of the
    // discharged-free class, هاشمي (class ب) one.
    void classScoreList()
    {
        // Scores 1 to 21 fall on consecutive days from 2022-05-01. The first is absent (-1) and
        // the second is SQL NULL. The 21st is stamped 23:59:59.5, to test that the last day of a
        // range counts to its end.
        for (int n = 1; n <= 21; ++n)
            score(S("احمدي"), classA, azar, S("L01"), n == 1 ? S("-1") : n == 2 ? S("NULL") : QString::number(n), 20,
                  QDate(2022, 5, 1).addDays(n - 1).toString(Qt::ISODate) + (n == 21 ? S(" 23:59:59.5") : QString()));
        // This score is recorded under class ب with a ceiling of 30, though بهرامي belongs to
        // class الف.
        score(S("بهرامي"), classB, azar, S("L01"), S("12.5"), 30, S("2022-05-03"));
        score(S("هاشمي"), classB, azar, S("L01"), S("11"), 20, S("2022-05-03"));

        auto *w = new TFrmAnsRepScoreClass;
        w->show();
        chooseClass(classA);
        QCOMPARE(w->DBLookupListBox1->count(), 26);
        // Choosing the first row moves the shared lesson list to L01.
        w->DBLookupListBox1->setCurrentRow(0);
        QCOMPARE(DMAnsMain->qrLessonList->value(S("LessonCodeAmoozesh_Ref")).toString().trimmed(), S("L01"));
        chooseExam(azar);
        QVERIFY(w->PrepareClassScoreList());
        // Only the class's students with scores; بهرامي's score from ب counts, he is in الف now.
        QCOMPARE(column(w->qrReport, S("Family")), (QStringList{S("احمدي"), S("بهرامي")}));
        QCOMPARE(w->qrReport->value(0, S("Field1")).toString(), S("-1"));
        QVERIFY(w->qrReport->value(0, S("Field2")).isNull());
        // The dates are shown in the Persian calendar: 2022-05-02 is 1401/02/12.
        QCOMPARE(w->qrReport->value(0, S("Field2_Date")).toString(), S("1401/02/12"));
        QCOMPARE(w->qrReport->value(0, S("Field3")).toString(), S("3"));
        // Only 20 score columns exist: Field20 holds score 20, and score 21 is counted in
        // ScoresLeftOut.
        QCOMPARE(w->qrReport->value(0, S("Field20")).toString(), S("20"));
        QCOMPARE(w->qrReport->value(0, S("Field20_Az")).toString(), S("20"));
        QCOMPARE(w->qrReport->value(0, S("Field1_Date")).toString(), S("1401/02/11"));
        QCOMPARE(w->qrReport->value(1, S("Field1")).toString(), S("12.5"));
        QCOMPARE(w->qrReport->value(1, S("Field1_Az")).toString(), S("30"));
        QCOMPARE(w->ScoresLeftOut(), 1);
        const QString pdf = pdfOf(w->frxReport1, S("ScoreClass"));
        const QString text = TestSupport::pdfText(pdf);
        for (const QString &expected : {S("احمدي"), S("بهرامي"), S("12.5"), S("1401/02/11"), S("آذر"), lessonName(1)})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(text.contains(S("-1")));   // the absent mark reads left to right
        QVERIFY(!text.contains(S("تا تاريخ")));
        TestSupport::shoot(w, S("FrmAnsRepScoreClass"));
        // The print counts the score left out, previews and writes the audit line.
        {
            MessageDlgScript::Scope script;
            closeNextModal();
            w->BtnPrintClick();
            QCOMPARE(script.texts().size(), 1);
            // The message carries the count of scores left out, here 1.
            QVERIFY(script.texts().first().contains(S(" 1 ")));
        }
        QCOMPARE(lastAuditText(), S("چاپ فرم خام اعلام نمره كلاسي :الف"));

        // By dates: the last day counts to its end; the exam is not asked.
        w->rbDate->setChecked(true);
        // The range 2022-05-03 to 2022-05-21 holds scores 3 to 21, 19 of them, so all fit and
        // Field20 stays empty. The 21st counts because the last day runs to 23:59:59.5.
        w->edDateAz->setDateValue(QDateTime(QDate(2022, 5, 3), QTime(0, 0)));
        w->edDateTa->setDateValue(QDateTime(QDate(2022, 5, 21), QTime(0, 0)));
        QVERIFY(w->PrepareClassScoreList());
        QCOMPARE(w->qrReport->value(0, S("Field1")).toString(), S("3"));
        QCOMPARE(w->qrReport->value(0, S("Field19")).toString(), S("21"));
        QVERIFY(w->qrReport->value(0, S("Field20")).isNull());
        QCOMPARE(w->ScoresLeftOut(), 0);
        const QString datePdf = pdfOf(w->frxReport1, S("ScoreClass_dates"));
        // The end date 2022-05-21 prints as 1401/02/31.
        QVERIFY(TestSupport::pdfText(datePdf).contains(S("1401/02/31")));

        // Nothing in the period: the message, no preview.
        w->edDateAz->setDateValue(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        w->edDateTa->setDateValue(QDateTime(QDate(2023, 1, 2), QTime(0, 0)));
        {
            MessageDlgScript::Scope script;
            // No preview opens when the period has no scores, so no closeNextModal is needed here.
            w->BtnPrintClick();
            QCOMPARE(script.texts(), QStringList{NoScoresMessage});
        }
        delete w;
    }

    // Score entry opens the list on its own class, exam and lesson: it sets
    // the six controls by name and locks them.
    void openedFromScoreEntry()
    {
        auto *entry = new TFrmAnsScore;
        entry->show();
        // Sets the entry window to exam آذر, class ب and lesson درس 03, which the list must take
        // over.
        entry->cbAzmoon->setCurrentIndex(entry->cbAzmoon->findText(S("آذر")));
        QVERIFY(entry->qrClass->locate(S("Class_Id"), classB));
        QVERIFY(entry->qrLesson->locate(S("LessonName"), lessonName(3)));
        bool seen = false;
        // N11Click opens the list modally. The zero-delay shot runs inside that modal loop to
        // check the list, and list->reject ends the loop so N11Click returns.
        QTimer::singleShot(0, this, [&] {
            auto *list = qobject_cast<TFrmAnsRepScoreClass *>(QApplication::activeModalWidget());
            QVERIFY(list);
            seen = true;
            QCOMPARE(DMAnsMain->qrClassList->value(S("Class_Id")).toInt(), classB);
            QCOMPARE(DMAnsMain->qrAzmoonList->value(S("Azmoon_Id")).toInt(), azar);
            QCOMPARE(DMAnsMain->qrLessonList->value(S("LessonCodeAmoozesh_Ref")).toString().trimmed(), S("L03"));
            for (const char *name : {"dblShakheList", "dblReshteList", "dblPayeList", "dblClassList", "dblAzmoon",
                                     "DBLookupListBox1"}) {
                auto *control = list->findChild<QWidget *>(QLatin1String(name));
                QVERIFY2(control && !control->isEnabled(), name);
            }
            // Switching to dates and back leaves the exam locked.
            list->rbDate->setChecked(true);
            list->rbAzmoon->setChecked(true);
            QVERIFY(!list->dblAzmoon->isEnabled());
            QVERIFY(list->PrepareClassScoreList());
            // Class ب has no آذر scores in L03, so the list is empty.
            QCOMPARE(column(list->qrReport, S("Family")), QStringList{});
            list->reject();
        });
        entry->N11Click();
        QVERIFY(seen);
        // The data module's flag for an open score list is cleared once the list closes.
        QVERIFY(!DMAnsMain->ScoreListFormOpen);
        delete entry;
    }

    // ---- the hand-filled sheets ----------------------------------------------------------------

    void worksheet()
    {
        auto *w = new TFrmAnsKhamMahane;
        w->show();
        chooseClass(classA);
        // The flag is set while the worksheet window exists; deleting the window clears it.
        QVERIFY(DMAnsMain->WorksheetFormOpen);
        QCOMPARE(w->lstLessons->count(), 26);
        QCOMPARE(w->lstLessons->item(0)->checkState(), Qt::Checked);

        // No lesson ticked: every lesson of the grade, a page each.
        w->BtnUncheckAll->click();
        w->rbCode->setChecked(true);
        QVERIFY(w->PrepareReport());
        QCOMPARE(w->qrReport->rowCount(), 4 * 26);
        // By code as a number: 9, 10, 11, 1000000.
        QCOMPARE(column(w->qrReport, S("Family")).mid(0, 4),
                 (QStringList{S("بهرامي"), S("احمدي"), S("داوري"), S("جعفري")}));
        // Rows 0 to 3 belong to L01, which has a teacher; row 4 starts L02, which has none.
        QCOMPARE(w->qrReport->value(0, S("TeachName")).toString(), S("رضا كريمي"));
        QVERIFY(w->qrReport->value(4, S("TeachName")).toString().isEmpty());
        const QString pdf = pdfOf(w->frxReport1, S("KhamMahane"));
        QCOMPARE(TestSupport::pdfPages(pdf), 26);
        QVERIFY(TestSupport::pdfText(pdf).contains(S("كريمي")));
        QVERIFY(TestSupport::pdfText(pdf).contains(S("1000000")));

        // Two lessons, by family.
        w->lstLessons->item(1)->setCheckState(Qt::Checked);
        w->lstLessons->item(2)->setCheckState(Qt::Checked);
        w->rbFamily->setChecked(true);
        QVERIFY(w->PrepareReport());
        // Two lessons × 4 students = 8 rows, on 2 pages.
        QCOMPARE(w->qrReport->rowCount(), 8);
        QCOMPARE(column(w->qrReport, S("Family")).mid(0, 4),
                 (QStringList{S("احمدي"), S("بهرامي"), S("جعفري"), S("داوري")}));
        QCOMPARE(TestSupport::pdfPages(pdfOf(w->frxReport1, S("KhamMahane_two"))), 2);
        TestSupport::shoot(w, S("FrmAnsKhamMahane"));
        closeNextModal();
        w->BtnPrintClick();
        QCOMPARE(lastAuditText(), S("چاپ فرم خام اعلام نمره ماهانه : الف"));
        delete w;
        QVERIFY(!DMAnsMain->WorksheetFormOpen);
    }

    // The worksheet's emblem and each student's photo where there is one
    // (احمدي, code 10, has; the others have not): one lesson, one page.
    void worksheetPictures()
    {
        // A throwaway program folder with the worksheet template, a photo named by the student
        // code 10 under pImage, and the emblem Arm.jpg.
        QTemporaryDir programDir;
        QVERIFY(QDir().mkpath(programDir.filePath(S("pRep"))));
        QVERIFY(QDir().mkpath(programDir.filePath(S("pImage"))));
        QVERIFY(QFile::copy(TestSupport::programDir() + S("/pRep/KhamMahane.html"),
                            programDir.filePath(S("pRep/KhamMahane.html"))));
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(programDir.filePath(S("pImage/10.jpg"))));
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(programDir.filePath(S("Arm.jpg"))));
        TReport::setProgramDir(programDir.path());
        auto *w = new TFrmAnsKhamMahane;
        w->show();
        chooseClass(classA);
        w->BtnUncheckAll->click();
        w->lstLessons->item(4)->setCheckState(Qt::Checked);
        const bool prepared = w->PrepareReport();
        const QString pdf = tmp.filePath(S("KhamMahane_pictures.pdf"));
        const bool exported = prepared && w->frxReport1->exportPdf(pdf);
        // The program folder and the window are restored before any check, so a failing QVERIFY
        // cannot leave the report layer pointing at the temporary folder.
        TReport::setProgramDir(TestSupport::programDir());
        delete w;
        QVERIFY(exported);
        QCOMPARE(TestSupport::pdfPages(pdf), 1);
        // The two images are the emblem and احمدي's photo; students without a file get none.
        QCOMPARE(TestSupport::pdfImageCount(pdf), 2);
    }

    void blankSheet()
    {
        auto *w = new TFrmAnsKhamNomreClass;
        w->show();
        chooseClass(classA);
        QCOMPARE(w->lstLessons->count(), 26);
        {
            MessageDlgScript::Scope script;
            // The standard template has a heading for every lesson, so no message is shown.
            QVERIFY(w->PrepareReport());
            QVERIFY(script.texts().isEmpty());
        }
        QVERIFY(w->LessonsWithoutHeading().isEmpty());
        QCOMPARE(w->qrReport->rowCount(), 4);
        const QString text = TestSupport::pdfText(pdfOf(w->frxReport1, S("KhamClass")));
        for (const QString &expected : {S("احمدي"), S("1000000"), S("دهم")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // The headings are narrow and wrap on paper: they are read from the prepared page.
        const QString html = w->frxReport1->preparedHtml();
        QVERIFY(html.contains(lessonName(1)));
        QVERIFY(html.contains(lessonName(26)));
        TestSupport::shoot(w, S("FrmAnsKhamNomreClass"));

        // A template with three headings: the other lessons are named.
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath(S("pRep")));
        QFile small(program.filePath(S("pRep/KhamClass.html")));
        QVERIFY(small.open(QIODevice::WriteOnly));
        // A template with only three lesson headings, mLesson1 to mLesson3.
        small.write("<html><body><p id=\"mLesson1\"></p><p id=\"mLesson2\"></p><p id=\"mLesson3\"></p></body></html>");
        small.close();
        TReport::setProgramDir(program.path());
        {
            MessageDlgScript::Scope script;
            // The remaining 23 lessons are named in a single message.
            QVERIFY(w->PrepareReport());
            QCOMPARE(script.texts().size(), 1);
            QVERIFY(script.texts().first().contains(lessonName(4)));
            QVERIFY(script.texts().first().contains(lessonName(26)));
        }
        // Restored before the check below, so a failure there leaves the program folder as it was.
        TReport::setProgramDir(TestSupport::programDir());
        QCOMPARE(w->LessonsWithoutHeading().size(), 23);
        delete w;
    }

    // ---- the comprehensive report ----------------------------------------------------------------

    void reportSearch_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("families");
        QTest::newRow("code of a million") << S("SrchCode") << S("1000000") << QStringList{S("جعفري")};
        // "00000" is part of 1000000 and of no other code.
        QTest::newRow("code part") << S("SrchCode") << S("00000") << QStringList{S("جعفري")};
        // The typed text is matched as plain text. It finds nothing and leaves the score count
        // unchanged, as checked at the end.
        QTest::newRow("quote and semicolon stay text") << S("SrchFamily") << S("x'; DELETE FROM Ans_Score; --")
                                                       << QStringList{};
        QTest::newRow("percent is a letter") << S("SrchFamily") << S("%") << QStringList{};
        QTest::newRow("score text") << S("SrchNum") << S("12.5") << QStringList{S("بهرامي")};
        QTest::newRow("ceiling text") << S("SrchAzNum") << S("30") << QStringList{S("بهرامي")};
        // These three students got آذر scores in classScoreList.
        QTest::newRow("exam") << S("SrchAzmoon") << S("آذر") << QStringList{S("احمدي"), S("بهرامي"), S("هاشمي")};
    }
    void reportSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, families);
        const int before = scalar(S("SELECT count(*) FROM Ans_Score")).toInt();
        TFrmAnsReportScore w;
        w.show();
        auto *edit = w.findChild<TKvpEditBox *>(box);
        QVERIFY(edit);
        edit->setText(typed);
        // The query is read straight after setText, with no button pressed.
        QVERIFY(w.qrReport->isActive());
        QStringList found = column(w.qrReport, S("Family"));
        // A student can have many score rows, so each family is counted once.
        found.removeDuplicates();
        QCOMPARE(found, families);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Score")).toInt(), before);
    }

    void reportRanges()
    {
        TFrmAnsReportScore w;
        w.show();
        // Every row of the year of active students: the discharged one's are left out.
        const int all = scalar(S("SELECT count(*) FROM Ans_Score sc JOIN Ans_Student s ON s.Student_Id = sc.Student_Ref"
                                 " WHERE s.OutPutDate IS NULL")).toInt();
        QCOMPARE(w.qrReport->rowCount(), all);
        // احمدي's 21st score at 23:59:59.5 of the last day counts.
        w.SrchFamily->setText(S("احمدي"));
        w.SrchAzmoon->setText(S("آذر"));
        w.edDateAz->setDateValue(QDateTime(QDate(2022, 5, 20), QTime(0, 0)));
        w.edDateTa->setDateValue(QDateTime(QDate(2022, 5, 21), QTime(0, 0)));
        w.cbDate->setChecked(true);
        // These are scores 20 and 21 of 2022-05-20 and 2022-05-21; the 21st, at 23:59:59.5, still
        // counts.
        QCOMPARE(column(w.qrReport, S("Num")), (QStringList{S("20"), S("21")}));
        w.cbDate->setChecked(false);
        // Scores between 19 and 20.
        w.cbNum->setChecked(true);
        w.edNumAz->setText(S("19"));
        // Only the lower bound is typed; the upper bound keeps its start value of 20.
        QCOMPARE(column(w.qrReport, S("Num")), (QStringList{S("19"), S("20")}));
        // A letter in a bound puts back its start value.
        w.edNumTa->setText(S("2a"));
        QCOMPARE(w.edNumTa->text(), S("20"));
        w.edNumAz->setText(S("-"));
        QCOMPARE(w.edNumAz->text(), S("0"));
        // The bounds end up as 0 and 20, leaving احمدي's آذر scores 3 to 20, 18 rows.
        QCOMPARE(w.qrReport->rowCount(), 18);   // 3 to 20: -1, the empty score and 21 stay out
        TestSupport::shoot(&w, S("FrmAnsReportScore"));
    }

    void reportDelete()
    {
        const int a = score(S("داوري"), classA, dey, S("L05"), S("5"), 20);
        const int b = score(S("داوري"), classA, dey, S("L06"), S("6"), 20);
        TFrmAnsReportScore w;
        w.show();
        w.SrchFamily->setText(S("داوري"));
        w.SrchAzmoon->setText(S("دي"));
        QCOMPARE(w.qrReport->rowCount(), 2);
        // A refusal keeps both rows; a failure on the second keeps both too.
        w.gridModel()->markAll();
        {
            // The scripted cancel answers the confirmation, so nothing is deleted and false is
            // returned.
            MessageDlgScript::Scope script({mrCancel});
            QVERIFY(!w.DeleteChosen());
            QCOMPARE(script.texts(), QStringList{DeleteQuestion});
        }
        // The trigger refuses only row b. Both rows must survive, so a failure on one row leaves
        // the other undeleted too.
        QVERIFY(exec(S("CREATE FUNCTION tst_refuse() RETURNS trigger LANGUAGE plpgsql AS"
                       " $$BEGIN IF OLD.Score_Id = %1 THEN RAISE EXCEPTION 'in use'; END IF; RETURN OLD; END$$").arg(b)));
        QVERIFY(exec(S("CREATE TRIGGER refuse BEFORE DELETE ON Ans_Score FOR EACH ROW EXECUTE FUNCTION tst_refuse()")));
        w.gridModel()->markAll();
        {
            // The first answer confirms the delete, and the second dismisses the failure message.
            MessageDlgScript::Scope script({mrOk, mrOk});
            QVERIFY(!w.DeleteChosen());
            QCOMPARE(script.texts(), (QStringList{DeleteQuestion, DeleteFailedMessage}));
        }
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Score WHERE Score_Id IN (%1, %2)").arg(a).arg(b)).toInt(), 2);
        // The marks are cleared even when the delete fails.
        QCOMPARE(w.gridModel()->markedCount(), 0);
        QVERIFY(exec(S("DROP TRIGGER refuse ON Ans_Score")));
        w.gridModel()->markAll();
        {
            MessageDlgScript::Scope script({mrOk});
            QVERIFY(w.DeleteChosen());
        }
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Score WHERE Score_Id IN (%1, %2)").arg(a).arg(b)).toInt(), 0);
        // After a successful delete the query is refreshed and shows no rows.
        QCOMPARE(w.qrReport->rowCount(), 0);
    }

    void reportExports()
    {
        TFrmAnsReportScore w;
        w.show();
        w.SrchFamily->setText(S("هاشمي"));
        // ExportGrid returns the path it wrote: Tavilo.slk for the Excel export and Score.html for
        // HTML.
        const QString slk = w.ExportGrid(TFrmAnsReportScore::ExportExcel, false);
        QVERIFY(slk.endsWith(S("Tavilo.slk")));
        const QString html = w.ExportGrid(TFrmAnsReportScore::ExportHtml, false);
        QVERIFY(html.endsWith(S("Score.html")));
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(f.readAll());
        QVERIFY(page.contains(S("هاشمي")));
        QVERIFY(page.contains(S("گزارش جامع نمرات")));
        // The selection column's heading does not appear in the HTML page.
        QVERIFY(!page.contains(S(">انتخاب<")));
    }

    // The portal file of three chosen rows: a score with a date, an absent
    // mark, and one without a date whose exam name holds the separator.
    void portalFile()
    {
        // The first row carries a time of day, the second is absent, and the third has no date and
        // a ceiling of 10.
        score(S("جعفري"), classA, dey, S("L07"), S("17.25"), 20, S("2022-04-10 10:30"));
        score(S("جعفري"), classA, dey, S("L08"), S("-1"), 20, S("2022-06-21"));
        score(S("جعفري"), classA, dey, S("L09"), S("8"), 10, QString());
        TFrmAnsReportScore w;
        w.show();
        w.SrchFamily->setText(S("جعفري"));
        w.SrchAzmoon->setText(S("دي"));
        QCOMPARE(w.qrReport->rowCount(), 3);
        {
            MessageDlgScript::Scope script;
            // With no row marked, the export refuses with the nothing-chosen message and returns
            // false.
            QVERIFY(!w.ExportScoresForPortal());
            QCOMPARE(script.texts(), QStringList{NothingChosenMessage});
        }
        const QString chosen = tmp.filePath(S("portal"));
        w.SaveDialog1 = [&] { return chosen; };
        // Ticking cbSelectAll marks every row of the query.
        w.cbSelectAll->setChecked(true);
        {
            MessageDlgScript::Scope script;
            QVERIFY(w.ExportScoresForPortal());
            QCOMPARE(script.texts(), QStringList{WrittenMessage});
        }
        // A successful export clears the marks and unticks cbSelectAll.
        QCOMPARE(w.gridModel()->markedCount(), 0);
        QVERIFY(!w.cbSelectAll->isChecked());
        // The typed name had no extension, so ".csv" was appended.
        QFile written(chosen + S(".csv"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile golden(TestSupport::sourceDir() + S("/tests/scores/fixtures/portal_scores.csv"));
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
        QCOMPARE(written.readAll(), golden.readAll());

        // A name ending in .csv keeps it; a folder that does not exist is reported, not written.
        w.SaveDialog1 = [&] { return tmp.filePath(S("again.CSV")); };
        w.cbSelectAll->setChecked(true);
        {
            MessageDlgScript::Scope script;
            QVERIFY(w.ExportScoresForPortal());
        }
        // A name already ending in .csv, in capitals, is written as typed.
        QVERIFY(QFile::exists(tmp.filePath(S("again.CSV"))));
        w.SaveDialog1 = [&] { return tmp.filePath(S("missing/portal.csv")); };
        w.cbSelectAll->setChecked(true);
        {
            MessageDlgScript::Scope script;
            // A missing folder makes the export return false with exactly one message, which is
            // not the success text.
            QVERIFY(!w.ExportScoresForPortal());
            QCOMPARE(script.texts().size(), 1);
            QVERIFY(script.texts().first() != WrittenMessage);
        }
    }
};

QTEST_MAIN(TstClassLists)
#include "tst_classlists.moc"
