/*
 * Exercises the report-card windows against a real database: the numeric card window, the
 * descriptive and analytic card window, and the database functions they call. initTestCase builds
 * one school with two grades, four classes, two exams, weighted lessons, level types, check-list
 * items, teachers, students and their scores. It also makes a temporary program folder holding the
 * card templates, a photo and an emblem. Each test opens a fresh window, chooses students through
 * the shared list's marks, and reads the prepared card lines, the prepared report, or its exported
 * PDF or GIF. All tests share the one database, so rows a test adds stay for the tests after it
 * unless the test removes them, as the seven-level test and lineOrder's rolled-back transaction
 * do.
 */
#include "../records/RecordsFixture.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsRepKarname.h"
#include "FrmAnsRepKarname_Tosifi.h"
#include "MarkGridModel.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoresWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "KvpEditBox.h"
#include "AnsLevelCombo.h"

#include <QCheckBox>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace RecordsFixture;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
// Text every print command and the export show when no student is chosen; the tests compare
// captured messages against it.
const QString NoStudent = S("دانش آموزي را از ليست انتخاب نماييد ...");
// Text shown after a GIF export that wrote pictures; gifPerStudent expects it as the last captured
// message.
const QString Done = S("عمليات انتقال با موفقيت اتمام يافت");
}

// Report cards on a real database. One school, year 1401, two grades.
// Grade "دهم", class "دهم الف": Ahmadi and Bahrami 18 in both lessons (a tie
// at the top), Chitsaz 17 in L1 and absent in L2, Davari 0 in L1 and 10 in
// L2 (a real 0 counts: average 3.33); class "دهم ب": Hashemi 19 and 19.
// Grade "يازدهم", class "يازدهم الف": Karimi 16 of 20 in L1, 7 of 10 in L2
// and 5 in L2 with a ceiling of 0 (left out), Lotfi 12 and absent. L1 weighs
// 2, L2 1; exam "مهر" on 2022-04-10, and in "آبان" (2022-05-01) Chitsaz has
// 20 in L1. Two teachers teach L1 in "دهم الف". Class "يازدهم ت" is scored
// by levels: Sadeghi and Ziaei have levels on items K1 and K2 of L1, Rahimi
// none; Karimi got a level on K1 in "يازدهم الف" (a grade count only).
class TstReportCards : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Serves as the program folder: TReport reads card templates from its pRep subfolder, student
    // photos from pImage and Arm.jpg from its root.
    QTemporaryDir program;
    // Ids filled by initTestCase, 0 until then. p10 and p11 are the two grades, c10a, c10b, c11a
    // and c11t their classes, and e1 and e2 the exams "مهر" and "آبان".
    int school = 0, year = 0, p10 = 0, p11 = 0, c10a = 0, c10b = 0, c11a = 0, c11t = 0, e1 = 0, e2 = 0;
    // The two check-list items of lesson L1 that carry the descriptive levels.
    int k1 = 0, k2 = 0;
    // Student_Id by family name as recorded by student(). The helpers read ids through operator[],
    // so a family never added gives 0.
    QMap<QString, int> st;

    // Adds a pupil (PersonType 0) of the school to a class and records the id under the family.
    // The code names the pupil's photo and GIF file, e.g. 101.jpg for Ahmadi and 103.gif for
    // Chitsaz.
    void student(const char *family, int cls, int code)
    {
        st[S(family)] = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_Ref,"
                                   " Center_Ref) VALUES (0, ?, 'علي', ?, 'حسن', ?, ?) RETURNING Student_Id"),
                                 {code, S(family), cls, school});
    }
    // Records a numeric score. A num of -1 is an absence, printed "غ". azNum is the ceiling the
    // number is out of, and a ceiling of 0 keeps the row off every card.
    void score(const char *family, int cls, int exam, const char *lesson, double num, double azNum = 20,
               const char *date = "2022-04-10")
    {
        QVERIFY(insertId(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref,"
                           " Class_Ref, Num, AzNum, DateNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING Score_Id"),
                         {st[S(family)], year, QString::fromLatin1(lesson), exam, cls, num, azNum,
                          QDateTime::fromString(QString::fromLatin1(date), Qt::ISODate)})
                > 0);
    }
    // Records a descriptive score: a level name for a check-list item of L1 in exam e1, with no
    // number and no ceiling.
    void level(const char *family, int cls, int item, const char *name)
    {
        QVERIFY(insertId(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref,"
                           " Class_Ref, CheckList_Ref, ScoreName, DateNum) VALUES (?, ?, 'L1', ?, ?, ?, ?,"
                           " '2022-04-10') RETURNING Score_Id"),
                         {st[S(family)], year, e1, cls, item, S(name)})
                > 0);
    }
    // Marks, in the shared grid model, every list row whose trimmed family equals each given name.
    // A name with no row fails with that name as the message. Rows already marked are never
    // unmarked here.
    static void mark(TMemberPickList *w, const QStringList &families)
    {
        TDataSet *ds = w->listQuery();
        for (const QString &family : families) {
            bool found = false;
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, S("Family")).toString().trimmed() == family) {
                    w->gridModel()->setMarked(r, true);
                    found = true;
                }
            QVERIFY2(found, qPrintable(family));
        }
    }
    // Exports to a PDF in the system temp folder and passes it to keepPdf. Returns an empty string
    // when export fails, which callers test for or which makes their later text checks fail.
    static QString pdfOf(TReport &report, const QString &name)
    {
        const QString file = QDir::temp().filePath(name + S(".pdf"));
        if (!report.exportPdf(file))
            return QString();
        TestSupport::keepPdf(file);
        return file;
    }
    // The card lines of the last run, by family and lesson code.
    static QMap<QString, QVariantMap> lines(TDataSet *ds)
    {
        QMap<QString, QVariantMap> out;
        for (int r = 0; r < ds->rowCount(); ++r) {
            QVariantMap row;
            for (const char *f : {"Num", "Moadel", "MianginClass", "MianginPaye", "GradeClass", "GradePaye",
                                  "TeachName", "AzmoonName", "Sum_Score", "CountClass_Std", "CountPaye_Std"})
                row[S(f)] = ds->value(r, S(f));
            // Keys are "Family/LessonCode" with trimmed parts, so padding from fixed-width columns
            // does not break lookups.
            QString key = ds->value(r, S("Family")).toString().trimmed() + u'/'
                          + ds->value(r, S("LessonCodeAmoozesh")).toString().trimmed();
            // A repeated key gets '+' appended. In dateModeTwoExams, Chitsaz's two L1 lines become
            // "چيتساز/L1" and "چيتساز/L1+", and l.size() counts both.
            while (out.contains(key))
                key += u'+';
            out[key] = row;
        }
        return out;
    }
    // Gives the caller ownership of a shown numeric card window with exam e1 selected, so each
    // test starts from one exam rather than a date range.
    std::unique_ptr<TFrmAnsRepKarname> openCards()
    {
        std::unique_ptr<TFrmAnsRepKarname> w(new TFrmAnsRepKarname);
        showWindow(w.get());
        w->dblAzmoon->query()->locate(S("Azmoon_Id"), e1);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every insert below goes into this fresh database.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        // From here on TReport looks for templates and images under the temporary folder.
        TReport::setProgramDir(program.path());
        QVERIFY(QDir(program.path()).mkpath(S("pRep")));
        QVERIFY(QDir(program.path()).mkpath(S("pImage")));
        // The numeric, descriptive and analytic card templates are copied from the source tree's
        // install/pRep.
        for (const char *t : {"Karname.html", "Karname_Tosifi.html", "Karname_Tosifi_Tahlili.html"})
            QVERIFY(QFile::copy(TestSupport::sourceDir() + S("/install/pRep/") + S(t),
                                program.filePath(S("pRep/") + S(t))));
        InstallReportHooks();
        startStation(this);
        registerScoresWindows();
        LoginContext().IsAdmin = 1;
        school = insertId(S("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه') RETURNING Center_Id"));
        // The year is marked active. Its id and the center's go into the login context below, as
        // the windows and the station-scoped database calls work within that school year.
        year = insertId(S("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1401', 1) RETURNING XYear_Id"),
                        {school});
        LoginContext().CenterId = school;
        LoginContext().YearId = year;
        // Grades hang off a chain of rows: Shakhe, then Reshte, then the two Paye rows.
        const int sh = insertId(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {school});
        const int re = insertId(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        p10 = insertId(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'دهم') RETURNING Paye_Id"), {re});
        p11 = insertId(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'يازدهم') RETURNING Paye_Id"), {re});
        // ScoreType 0 makes a class scored by numbers and 1 by levels, as cardKindFollowsTheClass
        // shows for c10a and c11t.
        auto cls = [&](int paye, const char *name, int type) {
            return insertId(S("INSERT INTO Ans_Class (Paye_Ref, ClassName, ScoreType) VALUES (?, ?, ?) RETURNING Class_Id"),
                            {paye, S(name), type});
        };
        c10a = cls(p10, "دهم الف", 0);
        c10b = cls(p10, "دهم ب", 0);
        c11a = cls(p11, "يازدهم الف", 0);
        c11t = cls(p11, "يازدهم ت", 1);
        e1 = insertId(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) VALUES (?, 1, 'مهر') RETURNING Azmoon_Id"), {school});
        e2 = insertId(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) VALUES (?, 2, 'آبان') RETURNING Azmoon_Id"), {school});
        // L1 weighs 2 and L2 weighs 1. Davari's 0 in L1 and 10 in L2 therefore average (0×2 +
        // 10×1)/3 = 3.33.
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                                    " ('L1', 'رياضي', 2), ('L2', 'علوم', 1)")));
        // Both grades put L1 on card row 1 and L2 on row 2.
        for (int paye : {p10, p11})
            QVERIFY(TestSupport::exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref, KarnameRow) VALUES"
                                        " (%1, 'L1', 1), (%1, 'L2', 2)").arg(paye)));
        // Five levels, each with a score range. The analytic card sorts them by name into five
        // columns and leaves a sixth empty.
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode, ScoreValueAz, ScoreValueTa) VALUES"
                                    " ('بسيار خوب', 'ST1', 17, 20), ('خوب', 'ST2', 14, 17), ('قابل قبول', 'ST3', 12, 14),"
                                    " ('نياز به تلاش', 'ST4', 10, 12), ('ضعيف', 'ST5', 0, 10)")));
        k1 = insertId(S("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListName) VALUES ('L1', 'جمع اعداد')"
                        " RETURNING CheckList_Id"));
        k2 = insertId(S("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListName) VALUES ('L1', 'تفريق')"
                        " RETURNING CheckList_Id"));
        student("احمدي", c10a, 101);
        student("بهرامي", c10a, 102);
        student("چيتساز", c10a, 103);
        // A seven-digit code checks that GIF files take the whole code as their name: 1000004.gif.
        student("داوري", c10a, 1000004);
        student("هاشمي", c10b, 105);
        student("کريمي", c11a, 106);
        student("لطفي", c11a, 107);
        student("صادقي", c11t, 108);
        student("ضيايي", c11t, 109);
        student("رحيمي", c11t, 110);
        // Two teachers (PersonType 1, both code 900) teach L1 in دهم الف. The numeric card shows
        // "مريم يزدي" as TeachName.
        for (const auto &[t, n] : {std::pair{"کاظمي", "رضا"}, std::pair{"يزدي", "مريم"}}) {
            const int id = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Center_Ref) VALUES"
                                      " (1, 900, ?, ?, ?) RETURNING Student_Id"),
                                    {S(n), S(t), school});
            QVERIFY(TestSupport::exec(S("INSERT INTO Ans_TeacherLesson (Student_Ref, Class_Ref, LessonCodeAmoozesh_Ref)"
                                        " VALUES (%1, %2, 'L1')").arg(id).arg(c10a)));
        }
        score("احمدي", c10a, e1, "L1", 18);
        score("احمدي", c10a, e1, "L2", 18);
        score("بهرامي", c10a, e1, "L1", 18);
        score("بهرامي", c10a, e1, "L2", 18);
        score("چيتساز", c10a, e1, "L1", 17);
        // Chitsaz's L2 is an absence: it prints "غ", gets no rank and drops out of his average,
        // which stays 17.
        score("چيتساز", c10a, e1, "L2", -1);
        // Chitsaz's آبان score falls inside dateModeTwoExams's range. With his 17 in مهر, both in
        // L1, it averages (17 + 20)/2 = 18.5.
        score("چيتساز", c10a, e2, "L1", 20, 20, "2022-05-01T09:00:00");
        score("داوري", c10a, e1, "L1", 0);
        score("داوري", c10a, e1, "L2", 10);
        score("هاشمي", c10b, e1, "L1", 19);
        score("هاشمي", c10b, e1, "L2", 19);
        score("کريمي", c11a, e1, "L1", 16);
        // 7 of 10 becomes 14 on 20, so Karimi averages (16×2 + 14×1)/3 = 15.33. The next row has a
        // ceiling of 0 and stays out, keeping the numeric run at 12 lines.
        score("کريمي", c11a, e1, "L2", 7, 10);
        score("کريمي", c11a, e1, "L2", 5, 0);
        score("لطفي", c11a, e1, "L1", 12);
        score("لطفي", c11a, e1, "L2", -1);
        // In c11t, K1 gets two "بسيار خوب" and K2 one "خوب" and one "ضعيف". Karimi's K1 level in
        // يازدهم الف counts only on the grade side of the analytic card.
        level("صادقي", c11t, k1, "بسيار خوب");
        level("صادقي", c11t, k2, "خوب");
        level("ضيايي", c11t, k1, "بسيار خوب");
        level("ضيايي", c11t, k2, "ضعيف");
        level("کريمي", c11a, k1, "خوب");
        // A row without a level is no descriptive score.
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref,"
                                    " Class_Ref, CheckList_Ref, ScoreName) VALUES (%1, %2, 'L1', %3, %4, %5, ' ')")
                                      .arg(st[S("رحيمي")]).arg(year).arg(e1).arg(c11t).arg(k1)));
        // The photo is named after Ahmadi's code 101, so his is the only card with a photo.
        // Arm.jpg is the emblem on every card, hence at least seven images across six cards.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(program.filePath(S("pImage/101.jpg"))));
        QImage arm(60, 60, QImage::Format_RGB32);
        arm.fill(Qt::darkGreen);
        QVERIFY(arm.save(program.filePath(S("Arm.jpg"))));
    }
    void cleanupTestCase()
    {
        // Clears the static hooks and the program folder so nothing set by these tests outlives
        // them.
        TFrmAnsRepKarname::FolderPicker = {};
        TFrmAnsRepKarname::PrintHook = {};
        TReport::setProgramDir(QString());
    }

    // The shared student list carries the class's kind, which shows one
    // line page: numbers for "دهم الف", levels for "يازدهم ت".
    void cardKindFollowsTheClass()
    {
        auto w = openCards();
        // Moving the shared list's current row switches the card kind. Ahmadi's class is scored by
        // numbers, so only the number tab shows and qrScore holds his L1 and L2 lines.
        QVERIFY(w->listQuery()->locate(S("Family"), S("احمدي")));
        QVERIFY(w->NumericCard());
        QVERIFY(w->PageControl2->isTabVisible(0));
        QVERIFY(!w->PageControl2->isTabVisible(1));
        QCOMPARE(w->qrScore->rowCount(), 2);
        // Sadeghi is in the level-scored class, and qrScoreTosifi holds his two check-list items,
        // K1 and K2.
        QVERIFY(w->listQuery()->locate(S("Family"), S("صادقي")));
        QVERIFY(!w->NumericCard());
        QVERIFY(w->PageControl2->isTabVisible(1));
        QCOMPARE(w->qrScoreTosifi->rowCount(), 2);
        // Screenshots of both card kinds for inspection.
        shoot(w.get(), S("reportcards_tosifi"));
        QVERIFY(w->listQuery()->locate(S("Family"), S("چيتساز")));
        shoot(w.get(), S("reportcards"));
    }

    // Students of two grades in one run: each grade is prepared, so every
    // card has its ranks (the first student's grade alone gave the others
    // none). Ties share a rank; a 0 counts; an absent mark prints "غ" and
    // is left out; a ceiling of 0 leaves its row out.
    void numericCardsOfTwoGrades()
    {
        auto w = openCards();
        QVERIFY(w->listQuery()->locate(S("Family"), S("احمدي")));
        // Four students of دهم and two of يازدهم, so both grades must be prepared in one run.
        mark(w.get(), {S("احمدي"), S("بهرامي"), S("چيتساز"), S("داوري"), S("کريمي"), S("لطفي")});
        TReport report;
        // Fills a child data set named qrCardLines with the lines of every marked student; false
        // would mean preparation failed.
        QVERIFY(w->PrintReportCards(report));
        auto *cards = w->findChild<TDataSet *>(S("qrCardLines"));
        QVERIFY(cards);
        const auto l = lines(cards);
        // Six students with two lessons each give 12 keys.
        QCOMPARE(l.size(), 12);   // Karimi's row with ceiling 0 is not there
        QCOMPARE(l[S("چيتساز/L2")][S("Num")].toString(), S("غ"));
        QCOMPARE(l[S("داوري/L1")][S("Num")].toString(), S("0"));
        // A real 0 lowers the average, (0×2 + 10×1)/3 = 3.33, whereas an absence is left out.
        QCOMPARE(l[S("داوري/L1")][S("Moadel")].toDouble(), 3.33);
        QCOMPARE(l[S("چيتساز/L1")][S("Moadel")].toDouble(), 17.0);
        // Karimi's 7 of 10 shows as 14 because the scores are brought to 20 by default, and his
        // average is 15.33.
        QCOMPARE(l[S("کريمي/L2")][S("Num")].toString(), S("14"));
        QCOMPARE(l[S("کريمي/L1")][S("Moadel")].toDouble(), 15.33);
        // Lotfi's absent L2 drops out, leaving his 12 in L1 as the whole average.
        QCOMPARE(l[S("لطفي/L1")][S("Moadel")].toDouble(), 12.0);
        // Lesson ranks in class and grade (Hashemi's 19 leads the grade).
        QCOMPARE(l[S("احمدي/L1")][S("GradeClass")].toInt(), 1);
        // Ranks are dense: L1 scores of 18, 18, 17 and 0 rank 1, 1, 2 and 3, with no gap after the
        // tie.
        QCOMPARE(l[S("بهرامي/L1")][S("GradeClass")].toInt(), 1);
        QCOMPARE(l[S("چيتساز/L1")][S("GradeClass")].toInt(), 2);
        QCOMPARE(l[S("داوري/L1")][S("GradeClass")].toInt(), 3);
        // The grade rank also counts Hashemi's 19 from دهم ب, ahead of the two 18s, so Ahmadi is
        // second.
        QCOMPARE(l[S("احمدي/L1")][S("GradePaye")].toInt(), 2);
        QCOMPARE(l[S("کريمي/L1")][S("GradeClass")].toInt(), 1);
        // An absence gets no lesson rank.
        QVERIFY(l[S("چيتساز/L2")][S("GradeClass")].isNull());
        // Means on 20 of the lesson: the class's, and every class of the grade.
        QCOMPARE(l[S("احمدي/L1")][S("MianginClass")].toDouble(), 13.25);
        // The class mean is (18 + 18 + 17 + 0)/4 = 13.25. Adding Hashemi's 19 gives 72/5 = 14.4
        // for the grade.
        QCOMPARE(l[S("احمدي/L1")][S("MianginPaye")].toDouble(), 14.4);
        QCOMPARE(l[S("احمدي/L1")][S("TeachName")].toString(), S("مريم يزدي"));
        // Four students of the class and five of the grade have an L1 mark counted.
        QCOMPARE(l[S("احمدي/L1")][S("CountClass_Std")].toInt(), 4);
        QCOMPARE(l[S("احمدي/L1")][S("CountPaye_Std")].toInt(), 5);

        QVERIFY2(report.prepare(), qPrintable(report.lastError()));
        // One page per marked student.
        QCOMPARE(report.pageCount(), 6);
        const QString pdf = pdfOf(report, S("karname"));
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(TestSupport::pdfPages(pdf), 6);
        const QString text = TestSupport::pdfText(pdf);
        QVERIFY(text.contains(S("غ")));
        QVERIFY(text.contains(S("كارنامه تحصيلي مهر")));
        // The name may come out of the PDF with either form of kaf, so both spellings pass.
        QVERIFY(text.contains(S("كريمي")) || text.contains(S("کريمي")));
        QVERIFY(text.contains(S("3.33")));
        QVERIFY(text.contains(S("15.33")));
        QVERIFY(text.contains(S("مريم يزدي")));
        // The tie at the top of "دهم الف" lists both under the first rank.
        const QString html = report.preparedHtml();
        // The two tied names may appear in either order, so both orders pass.
        QVERIFY(html.contains(S("علي احمدي*علي بهرامي*")) || html.contains(S("علي بهرامي*علي احمدي*")));
        QVERIFY(TestSupport::pdfImageCount(pdf) >= 7);   // the emblem on each card and Ahmadi's photo

        // The cards laid out on one thread and on four read the same.
        QStringList byThreads;
        // Lays out the same report on one thread and on four. pdfPagesDiffer returns empty text
        // when the pages match.
        for (int threads : {1, 4}) {
            TReport::setLayoutThreads(threads);
            QVERIFY2(report.prepare(), qPrintable(report.lastError()));
            byThreads << pdfOf(report, S("karname-%1").arg(threads));
        }
        // Set back to 0 so later tests do not keep the four-thread setting.
        TReport::setLayoutThreads(0);
        QVERIFY(!byThreads.contains(QString()));
        const QString differ = TestSupport::pdfPagesDiffer(byThreads.at(0), byThreads.at(1));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        QCOMPARE(TestSupport::pdfPages(byThreads.at(0)), 6);
    }

    // A student without an average (absent only) has empty rank memos.
    void noAverageNoRanks()
    {
        auto w = openCards();
        TReport report;
        // A minimal template holding only the three memos that SetReportCardVariables fills. MARK1
        // and MARK2 are there to show whether the memos get overwritten.
        report.setTemplateText(S("<html><body><p id=\"lGradeMoadel_Class\">MARK1</p><p id=\"lGradeStd_Paye\">MARK2</p>"
                                 "<p id=\"lMember1\"></p></body></html>"));
        // Prepares the class averages of دهم الف under this station's code, which
        // SetReportCardVariables then reads.
        QVERIFY(TestSupport::exec(S("SELECT SetTempAverage(%1, '%2', %3, %4, 0, NULL, NULL)")
                                      .arg(c10a).arg(LoginContext().StationCode).arg(year).arg(e1)));
        // Student id 0 has no average, so both rank memos come out empty.
        w->SetReportCardVariables(report, 0, c10a, p10);
        QVERIFY(report.prepare());
        const QString html = report.preparedHtml();
        QVERIFY(!html.contains(S("MARK1")));
        QVERIFY(!html.contains(S("MARK2")));
        // For Chitsaz the member memo lists the class's top names, Ahmadi's among them.
        w->SetReportCardVariables(report, st[S("چيتساز")], c10a, p10);
        QVERIFY(report.prepare());
        QVERIFY(report.preparedHtml().contains(S("علي احمدي*")));
    }

    // Scores not brought to 20 print as typed; the averages stay on 20.
    void unscaledColumn()
    {
        auto w = openCards();
        QVERIFY(w->listQuery()->locate(S("Family"), S("کريمي")));
        // Unchecking refills qrScore with the numbers as typed.
        w->cbConvertToBist->setChecked(false);
        const auto l = lines(w->qrScore);
        QCOMPARE(l[S("کريمي/L2")][S("Num")].toString(), S("7"));
        // The average still counts 7 of 10 as 14 on 20, giving 15.33.
        QCOMPARE(l[S("کريمي/L2")][S("Moadel")].toDouble(), 15.33);
    }

    // A date range holding both exams prints both on one card and averages
    // them together.
    void dateModeTwoExams()
    {
        auto w = openCards();
        w->rbDate->setChecked(true);
        // The range runs from the start of 2022-03-21 to the start of 2022-05-01. The آبان score
        // at 09:00 on 2022-05-01 still counts, so the end day is taken whole.
        w->edDateAz->setDateValue(QDate(2022, 3, 21).startOfDay());
        w->edDateTa->setDateValue(QDate(2022, 5, 1).startOfDay());
        QVERIFY(w->listQuery()->locate(S("Family"), S("چيتساز")));
        mark(w.get(), {S("چيتساز")});
        TReport report;
        QVERIFY(w->PrintReportCards(report));
        const auto l = lines(w->findChild<TDataSet *>(S("qrCardLines")));
        // Chitsaz's L1 from each exam plus his absent L2 from مهر.
        QCOMPARE(l.size(), 3);
        // (17 + 20)/2 = 18.5: both lines are L1 with the same weight, and the absence adds
        // nothing.
        QCOMPARE(l[S("چيتساز/L1")][S("Moadel")].toDouble(), 18.5);
        QVERIFY(report.prepare());
        const QString text = TestSupport::pdfText(pdfOf(report, S("karname_dates")));
        QVERIFY(text.contains(S("مهر")));
        QVERIFY(text.contains(S("آبان")));
        QVERIFY(text.contains(S("18.5")));
    }

    // A card's lines come by the lesson's row on the card (a lesson without
    // one counts as row 0; lessons sharing a row mix by date), then by date
    // (none last), then in the order the scores were recorded. A grade of
    // its own, in a transaction that is undone.
    void lineOrder_data()
    {
        // flag 0 reads the one exam e1 and flag 1 the date range. The order lists the letters
        // given to the scores in lineOrder.
        QTest::addColumn<int>("flag");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("one exam") << 0 << QStringList{S("c"), S("b"), S("a"), S("e")};
        QTest::newRow("date range") << 1 << QStringList{S("c"), S("b"), S("a"), S("d")};
    }
    void lineOrder()
    {
        QFETCH(int, flag);
        QFETCH(QStringList, order);
        QSqlDatabase db = QSqlDatabase::database();
        // The scope guard rolls everything back, even when a QVERIFY returns early, so the extra
        // grade, lesson L3, student and scores never reach other tests.
        QVERIFY(db.transaction());
        const auto undo = qScopeGuard([&] { db.rollback(); });
        const int paye = insertId(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT Reshte_Ref, 'دوازدهم'"
                                    " FROM Ans_Paye WHERE Paye_Id = ? RETURNING Paye_Id"), {p10});
        const int cls = insertId(S("INSERT INTO Ans_Class (Paye_Ref, ClassName, ScoreType) VALUES (?, 'دوازدهم الف', 0)"
                                   " RETURNING Class_Id"), {paye});
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                                    " ('L3', 'ادبيات', 1)")));
        // L1 and L3 share card row 2. L2 has none, so it counts as row 0 and sorts first.
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref, KarnameRow) VALUES"
                                    " (%1, 'L1', 2), (%1, 'L2', NULL), (%1, 'L3', 2)").arg(paye)));
        const int id = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref)"
                                  " VALUES (0, 301, 'سارا', 'نوري', ?, ?) RETURNING Student_Id"), {cls, school});
        QMap<int, QString> names;
        // Maps each new Score_Id to its letter so the query's order can be read back as letters.
        auto add = [&](const char *name, int exam, const char *lesson, const QVariant &date) {
            names[insertId(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref,"
                             " Class_Ref, Num, AzNum, DateNum) VALUES (?, ?, ?, ?, ?, 15, 20, ?) RETURNING Score_Id"),
                           {id, year, S(lesson), exam, cls, date})] = S(name);
        };
        // One exam gives c (row 0), then row 2 by date: b on 04-05, a on 04-10, and e last with no
        // date, while d belongs to آبان. The range drops the undated e, and d ties with a on the
        // date and follows it because it was recorded later.
        add("a", e1, "L1", S("2022-04-10T00:00:00"));
        add("b", e1, "L3", S("2022-04-05T00:00:00"));
        add("c", e1, "L2", S("2022-04-20T00:00:00"));
        add("d", e2, "L1", S("2022-04-10T00:00:00"));
        add("e", e1, "L1", QVariant());
        QSqlQuery q;
        // The arguments are the student ids, a station code, the year, the exam, the flag, the
        // date range and 1.
        QVERIFY(q.prepare(S("SELECT Score_Id FROM Ans_KarnameLines(ARRAY[?]::integer[], 'order-test', ?, ?, ?,"
                            " '2022-03-21', '2022-05-30', 1)")));
        q.addBindValue(id);
        q.addBindValue(year);
        q.addBindValue(e1);
        q.addBindValue(flag);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList seen;
        while (q.next())
            seen << names.value(q.value(0).toInt());
        QCOMPARE(seen, order);
    }

    // Nothing chosen: every print command and the export ask for a student.
    void nothingChosen()
    {
        auto w = openCards();
        int printed = 0;
        // The hooks stand between the window and real printing and the folder dialog; printed
        // counts the print runs that reach the hook.
        TFrmAnsRepKarname::PrintHook = [&](TReport &) { ++printed; };
        TFrmAnsRepKarname::FolderPicker = [] { return QDir::tempPath(); };
        // Collects the message texts while the scope lives, so the tests can compare them.
        MessageDlgScript::Scope scope;
        w->PrintToPrinter();
        w->Preview();
        // ExportGif returns how many pictures it wrote, none here.
        QCOMPARE(w->ExportGif(), 0);
        QCOMPARE(scope.texts(), (QStringList{NoStudent, NoStudent, NoStudent}));
        QCOMPARE(printed, 0);
        TFrmAnsRepKarname::PrintHook = {};
        TFrmAnsRepKarname::FolderPicker = {};
    }

    // A preparation that fails says so and prints nothing.
    void failedPreparationPrintsNothing()
    {
        auto w = openCards();
        mark(w.get(), {S("احمدي")});
        int printed = 0;
        TFrmAnsRepKarname::PrintHook = [&](TReport &) { ++printed; };
        // Renaming SetTempAverageLesson makes preparation fail in the database. The name is
        // restored right after, as later tests call the function.
        QVERIFY(TestSupport::exec(S("ALTER FUNCTION SetTempAverageLesson(integer, varchar, integer, integer, integer,"
                                    " timestamp, timestamp) RENAME TO SetTempAverageLesson_Away")));
        {
            MessageDlgScript::Scope scope;
            w->PrintToPrinter();
            QCOMPARE(scope.messages().size(), 1);
            QVERIFY(scope.texts().first().startsWith(S("اشکال در تهيه کارنامه")));
        }
        QVERIFY(TestSupport::exec(S("ALTER FUNCTION SetTempAverageLesson_Away(integer, varchar, integer, integer,"
                                    " integer, timestamp, timestamp) RENAME TO SetTempAverageLesson")));
        QCOMPARE(printed, 0);
        // Ahmadi is marked again, and this time the print reaches the hook once.
        mark(w.get(), {S("احمدي")});
        w->PrintToPrinter();
        QCOMPARE(printed, 1);
        TFrmAnsRepKarname::PrintHook = {};
    }

    // One picture per chosen student with card lines, named by the whole
    // code; a cancelled picker keeps the folder.
    void gifPerStudent()
    {
        QTemporaryDir out;
        auto w = openCards();
        // An empty picker result means no folder, so ExportGif writes nothing.
        TFrmAnsRepKarname::FolderPicker = [] { return QString(); };
        mark(w.get(), {S("داوري")});
        {
            MessageDlgScript::Scope scope;
            QCOMPARE(w->ExportGif(), 0);   // no folder: nothing
        }
        TFrmAnsRepKarname::FolderPicker = [&] { return out.path(); };
        // The first pick sets EdtPath. The second, cancelled, leaves the path as it was.
        w->PickFolder();
        TFrmAnsRepKarname::FolderPicker = [] { return QString(); };
        w->PickFolder();
        QCOMPARE(QDir::fromNativeSeparators(w->EdtPath->text()), out.path());
        // Hashemi has no row in "آبان": no picture for him.
        w->dblAzmoon->query()->locate(S("Azmoon_Id"), e2);
        // Marks are cleared before choosing for آبان. Of the two marked, only Chitsaz has a line
        // there, so only 103.gif appears.
        w->gridModel()->clearMarks();
        mark(w.get(), {S("چيتساز"), S("هاشمي")});
        MessageDlgScript::Scope scope;
        QCOMPARE(w->ExportGif(), 1);
        QCOMPARE(scope.texts().last(), Done);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{S("103.gif")});
        w->dblAzmoon->query()->locate(S("Azmoon_Id"), e1);
        mark(w.get(), {S("داوري"), S("احمدي")});
        // Two pictures, for Davari and Ahmadi. Davari's file is named by his seven-digit code.
        QCOMPARE(w->ExportGif(), 2);
        QImage gif(out.filePath(S("1000004.gif")));
        // QImage reads GIF only when the plugin is present. Without it, the header bytes below
        // still check the format.
        QVERIFY2(!gif.isNull() || !QImageReader::supportedImageFormats().contains("gif"), "unreadable GIF");
        QFile raw(out.filePath(S("1000004.gif")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.read(3), QByteArray("GIF"));
        if (!gif.isNull())
            QVERIFY(gif.width() > 600 && gif.height() > 200);   // the whole card, cropped to its content
        TFrmAnsRepKarname::FolderPicker = {};
    }

    // The descriptive card prints the check-list items with a level.
    void descriptiveCard()
    {
        auto w = openCards();
        QVERIFY(w->listQuery()->locate(S("Family"), S("صادقي")));
        // Rahimi has only a row without a level, yet he still gets a page: two pages for two
        // students.
        mark(w.get(), {S("صادقي"), S("رحيمي")});
        TReport report;
        QVERIFY(w->PrintReportCards(report));
        QVERIFY(report.prepare());
        QCOMPARE(report.pageCount(), 2);
        const QString text = TestSupport::pdfText(pdfOf(report, S("karname_tosifi")));
        QVERIFY(text.contains(S("جمع اعداد")));
        QVERIFY(text.contains(S("تفريق")));
        QVERIFY(text.contains(S("بسيار خوب")));
        QVERIFY(text.contains(S("صادقي")));
    }

    // The analytic card: each item's own counts in class and grade, the
    // levels in name order, five levels leave the sixth column empty.
    void analyticCardFiveLevels()
    {
        // The window deletes itself when closed. The QPointer becomes null at that point, which
        // the last line waits for.
        auto *w = new TFrmAnsRepKarname_Tosifi;
        QPointer<TFrmAnsRepKarname_Tosifi> alive(w);
        showWindow(w);
        QVERIFY(w->qrClassList->locate(S("Class_Id"), c11t));
        QVERIFY(w->qrAzmoonList->locate(S("Azmoon_Id"), e1));
        QCOMPARE(w->qrStudent->rowCount(), 3);
        // cbAll marks every student of the class, three here.
        w->cbAll->click();
        MessageDlgScript::Scope scope;
        QVERIFY(w->PrepareReport());
        QVERIFY(scope.messages().isEmpty());
        QCOMPARE(w->qrReportTitle->rowCount(), 3);      // Rahimi too, without lines
        QCOMPARE(w->qrReportTitle->value(0, S("ScoreName1")).toString(), S("بسيار خوب"));
        QVERIFY(w->qrReportTitle->value(0, S("ScoreName6")).isNull());
        // Two check-list items for each of Sadeghi and Ziaei; Rahimi's levelless row adds no
        // detail line.
        QCOMPARE(w->qrReportDetail->rowCount(), 4);
        QMap<QString, QString> counts;
        for (int r = 0; r < w->qrReportDetail->rowCount(); ++r) {
            QString c;
            for (int n = 1; n <= 5; ++n)
                c += S("%1/%2 ").arg(w->qrReportDetail->value(r, S("DarClass%1").arg(n)).toInt())
                         .arg(w->qrReportDetail->value(r, S("DarPaye%1").arg(n)).toInt());
            counts[w->qrReportDetail->value(r, S("LessonName")).toString()] = c.trimmed();
            QVERIFY(w->qrReportDetail->value(r, S("DarClass6")).isNull());
        }
        // Levels in order: بسيار خوب, خوب, ضعيف, قابل قبول, نياز به تلاش.
        QCOMPARE(counts[S("جمع اعداد")], S("2/2 0/1 0/0 0/0 0/0"));
        // For K1, both c11t students have بسيار خوب, and Karimi's خوب from يازدهم الف shows only
        // on the grade side as 0/1. For K2, one student has خوب and one ضعيف.
        QCOMPARE(counts[S("تفريق")], S("0/0 1/1 1/1 0/0 0/0"));
        QVERIFY(w->frxReport->prepare());
        // One page per student, Rahimi's included.
        QCOMPARE(w->frxReport->pageCount(), 3);
        const QString text = TestSupport::pdfText(pdfOf(*w->frxReport, S("karname_tahlili")));
        QVERIFY(text.contains(S("جمع اعداد")));
        QVERIFY(text.contains(S("قابل قبول")));
        shoot(w, S("karname_tahlili"));
        w->close();
        QVERIFY(QTest::qWaitFor([&] { return alive.isNull(); }));   // it frees itself
    }

    // Seven levels: the first six print, a message names the seventh.
    void analyticCardSevenLevels()
    {
        // Two more levels without ranges make seven, one more than the six columns.
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode) VALUES ('عالي', 'ST6'),"
                                    " ('متوسط', 'ST7')")));
        std::unique_ptr<TFrmAnsRepKarname_Tosifi> w(new TFrmAnsRepKarname_Tosifi);
        // Kept alive on close so that the unique_ptr alone deletes the window.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showWindow(w.get());
        QVERIFY(w->qrClassList->locate(S("Class_Id"), c11t));
        QVERIFY(w->qrAzmoonList->locate(S("Azmoon_Id"), e1));
        mark(w.get());
        MessageDlgScript::Scope scope;
        QVERIFY(w->PrepareReportCardData());
        QCOMPARE(scope.messages().size(), 1);
        // In name order the seventh level is نياز به تلاش, and the message names it. The sixth
        // column takes متوسط.
        QVERIFY(scope.texts().first().endsWith(S("نياز به تلاش")));
        QCOMPARE(w->qrReportTitle->value(0, S("ScoreName6")).toString(), S("متوسط"));
        // Removes the two added levels so any test after this one sees five.
        QVERIFY(TestSupport::exec(S("DELETE FROM Ans_ScoreType WHERE ScoreCode IN ('ST6', 'ST7')")));
    }

    // The exam list: exams with scores in the login's year, even with several
    // active years (another school's); typed text is searched as the end of
    // the name and cannot break the statement.
    void analyticLists()
    {
        // A second center with its own active year. The exam list must still follow the login's
        // year and show the two exams.
        const int other = insertId(S("INSERT INTO Ans_Center (CenterName) VALUES ('ديگر') RETURNING Center_Id"));
        QVERIFY(TestSupport::exec(S("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1402', 1)").arg(other)));
        std::unique_ptr<TFrmAnsRepKarname_Tosifi> w(new TFrmAnsRepKarname_Tosifi);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showWindow(w.get());
        QCOMPARE(w->qrAzmoonList->rowCount(), 2);
        QVERIFY(w->qrClassList->locate(S("Class_Id"), c11t));
        // The typed text matches the end of the family, which of the class's three students fits
        // only صادقي.
        typeText(w->SrchFamily, S("قي"));
        QCOMPARE(w->qrStudent->rowCount(), 1);
        QCOMPARE(w->qrStudent->value(0, S("Family")).toString(), S("صادقي"));
        MessageDlgScript::Scope scope;
        // A quote in the typed text finds nobody and raises no message.
        retype(w->SrchFamily, S("ق' OR '1'='1"));
        QVERIFY(scope.messages().isEmpty());
        QCOMPARE(w->qrStudent->rowCount(), 0);
        retype(w->SrchFamily, QString());
        QCOMPARE(w->qrStudent->rowCount(), 3);
        w->BtnPreviewClick();
        QCOMPARE(scope.texts(), QStringList{NoStudent});
    }

    // A long choice (its ids far beyond 4,000 characters of text) loses
    // nobody at its end.
    void longIdList()
    {
        QStringList ids;
        // 1500 six-digit ids plus commas make 10,500 characters ahead of the two real students at
        // the end of the list.
        for (int i = 0; i < 1500; ++i)
            ids << QString::number(900000 + i);
        ids << QString::number(st[S("صادقي")]) << QString::number(st[S("ضيايي")]);
        QVERIFY(ids.join(u',').size() > 4000);
        QVERIFY(TestSupport::exec(S("SELECT Ans_PrepareKarnameTosifi('L', '{%1}', %2, %3, %4, %5)")
                                      .arg(ids.join(u',')).arg(e1).arg(year).arg(c11t).arg(p11)));
        // Two students with two items each give 4 score rows, and both students join back to the
        // student list.
        QCOMPARE(scalar(S("SELECT count(*) FROM Temp_KarnameTosifiScore WHERE IpAddress = 'L'")).toInt(), 4);
        QCOMPARE(scalar(S("SELECT count(*) FROM Temp_KarnameTosifi t JOIN vwStudentList v ON v.Student_Id ="
                          " t.Student_Ref WHERE t.IpAddress = 'L'")).toInt(), 2);
    }

    // Two stations preparing at once keep their own rows: the analytic
    // tables by station, the lesson ranks of each station's grades.
    void twoStationsAtOnce()
    {
        {
            // A second connection to the same database, so two transactions run side by side.
            QSqlDatabase second = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), S("second"));
            QVERIFY(second.open());
            {
                QSqlDatabase first = QSqlDatabase::database();
                QVERIFY(first.transaction());
                QVERIFY(second.transaction());
                QSqlQuery a(first), b(second);
                QVERIFY(a.exec(S("SELECT Ans_PrepareKarnameTosifi('A', '{%1,%2}', %3, %4, %5, %6)")
                                   .arg(st[S("صادقي")]).arg(st[S("ضيايي")]).arg(e1).arg(year).arg(c11t).arg(p11)));
                QVERIFY(b.exec(S("SELECT Ans_PrepareKarnameTosifi('B', '{%1}', %2, %3, %4, %5)")
                                   .arg(st[S("صادقي")]).arg(e1).arg(year).arg(c11t).arg(p11)));
                QVERIFY(first.commit());
                QVERIFY(second.commit());
                // After both commits, B prepares again on the first connection for Rahimi. This
                // replaces B's rows with one student and no level rows.
                QVERIFY(a.exec(S("SELECT Ans_PrepareKarnameTosifi('B', '{%1}', %2, %3, %4, %5)")
                                   .arg(st[S("رحيمي")]).arg(e1).arg(year).arg(c11t).arg(p11)));
            }
            QCOMPARE(scalar(S("SELECT count(*) FROM Temp_KarnameTosifi WHERE IpAddress = 'A'")).toInt(), 2);
            QCOMPARE(scalar(S("SELECT count(*) FROM Temp_KarnameTosifiScore WHERE IpAddress = 'A'")).toInt(), 4);
            QCOMPARE(scalar(S("SELECT count(*) FROM Temp_KarnameTosifi WHERE IpAddress = 'B'")).toInt(), 1);
            QCOMPARE(scalar(S("SELECT count(*) FROM Temp_KarnameTosifiScore WHERE IpAddress = 'B'")).toInt(), 0);

            // Numeric cards: station A prepares grade 10, station B grade 11 at
            // the same time; A's cards still have their lesson ranks.
            {
                QSqlDatabase first = QSqlDatabase::database();
                QVERIFY(first.transaction());
                QVERIFY(second.transaction());
                QSqlQuery a(first), b(second);
                for (const char *fn : {"SetTempAverage", "SetTempAverageLesson"}) {
                    // A prepares دهم الف while B prepares يازدهم الف, within overlapping
                    // transactions.
                    QVERIFY(a.exec(S("SELECT %1(%2, 'A', %3, %4, 0, NULL, NULL)").arg(S(fn)).arg(c10a).arg(year).arg(e1)));
                    QVERIFY(b.exec(S("SELECT %1(%2, 'B', %3, %4, 0, NULL, NULL)").arg(S(fn)).arg(c11a).arg(year).arg(e1)));
                }
                QVERIFY(first.commit());
                QVERIFY(second.commit());
            }
            second.close();
        }
        // removeDatabase comes after the block so that no QSqlDatabase handle to "second" is still
        // alive.
        QSqlDatabase::removeDatabase(S("second"));
        // For station A, Ahmadi ranks 1 and Davari 3 in L1, listed by family.
        QCOMPARE(scalar(S("SELECT string_agg(GradeClass::text, ',' ORDER BY Family) FROM Ans_KarnameLines('{%1,%2}', 'A',"
                          " %3, %4, 0, NULL, NULL, 1) WHERE LessonCodeAmoozesh = 'L1'")
                            .arg(st[S("احمدي")]).arg(st[S("داوري")]).arg(year).arg(e1)).toString(),
                 S("1,3"));
        QCOMPARE(scalar(S("SELECT GradeClass FROM Ans_KarnameLines('{%1}', 'B', %2, %3, 0, NULL, NULL, 1)"
                          " WHERE LessonCodeAmoozesh = 'L1'").arg(st[S("کريمي")]).arg(year).arg(e1)).toInt(), 1);
    }

private:
    // Marks every student of the chosen class with one click of cbAll on a freshly opened window.
    void mark(TFrmAnsRepKarname_Tosifi *w)
    {
        w->cbAll->click();
    }
};

// Runs the test slots in declaration order on one database, so rows added by earlier tests are
// there for later ones.
QTEST_MAIN(TstReportCards)
#include "tst_reportcards.moc"
