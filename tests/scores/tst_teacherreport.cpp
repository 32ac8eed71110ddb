#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpDBTreeView.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "RepAnsRepAmalDabir.h"
#include "Report.h"
#include "ReportChart.h"
#include "ReportSupport.h"
#include "ScoresFixture.h"
#include "ScoresWindows.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// The teacher report on a real database. Fixture: grade "دهم" (lessons L1
// "رياضي" and L2 "علوم") with classes "الف" and "ب", grade "يازدهم" without
// lessons and its class "ج"; exams "مهر" (Row 1) and "آبان" (Row 2). Class
// الف, L1, مهر, 1401/01/21: Ahmadi 0, Bahrami 12 and 13, Chitsaz 11.99,
// Davari 18 of 20 and 9 of 10: six counting scores of four students. Rows
// that never count: Ahmadi absent, Bahrami 15 with ceiling 0, discharged
// Jafari 20, Ahmadi 20 of the previous year, Hashemi (ب) 5. In آبان Ahmadi
// 10 on 1401/02/11 and Bahrami 14 at 23:59:59 of that day. Class ج: Karimi
// 15 in L1 and 17 in L2 of مهر. Teacher Kazemi teaches L1 in الف.
class TstTeacherReport : public QObject, ScoresFixture::School
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir tmp;
    int oldYear = 0, classC = 0, mehr = 0, aban = 0;
    QMap<QString, int> st;

    static QString S(const char *text) { return QString::fromUtf8(text); }
    void member(const QString &family, int cls, int personType = 0, const char *outDate = nullptr)
    {
        st[family] = ScoresFixture::addMember(center, cls, QString::number(st.size() + 301), S("رضا"), family, QString(),
                                              outDate, personType);
    }
    void score(const QString &family, int cls, int exam, const char *lesson, double num, double azNum,
               const char *date = "2022-04-10", int inYear = 0)
    {
        QVERIFY(ScoresFixture::addScore(st[family], inYear ? inYear : year, lesson, exam, cls, num, azNum, date) > 0);
    }
    static QString text(const QVariant &v)
    {
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
    }
    static QStringList pairs(TDataSet *q, const char *a, const char *b)
    {
        QStringList out;
        for (int r = 0; q->isActive() && r < q->rowCount(); ++r)
            out << S("%1 %2").arg(text(q->value(r, S(a))), text(q->value(r, S(b))));
        return out;
    }
    // The window on a class and lesson (no lesson: the grade has none).
    std::unique_ptr<TRepAnsRepAmalDabir> openOn(int cls, const char *lesson)
    {
        auto w = std::make_unique<TRepAnsRepAmalDabir>();
        w->show();
        QCoreApplication::processEvents();
        const int grade = scalar(S("SELECT Paye_Ref FROM Ans_Class WHERE Class_Id = %1").arg(cls)).toInt();
        if (!w->qrPaye->locate(S("Paye_Id"), grade) || !w->qrClass->locate(S("Class_Id"), cls))
            return nullptr;
        if (lesson && !w->qrLesson->locate(S("LessonCodeAmoozesh"), S(lesson)))
            return nullptr;
        return w;
    }
    static QString figures(const TRepAnsRepAmalDabir *w)
    {
        return QStringList{w->lbCountRec->text(), w->lbCountStd->text(), w->lbAveGetScore->text(), w->lbMinNum->text(),
                           w->lbMaxNum->text(), w->lbAVGNum->text()}
            .join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = ScoresFixture::startStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        ScoresFixture::makeSchool(*this);
        oldYear = ScoresFixture::addYear(center, "1400", false);
        const int paye2 = ScoresFixture::addGrade(reshte, S("يازدهم"));
        classC = ScoresFixture::addClass(paye2, S("ج"));
        mehr = ScoresFixture::addExam(center, 1, S("مهر"));
        aban = ScoresFixture::addExam(center, 2, S("آبان"));
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                       " ('L1', 'رياضي', 2), ('L2', 'علوم', 1)")));
        QVERIFY(exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) VALUES (%1, 'L1'), (%1, 'L2')").arg(paye)));
        for (const char *f : {"احمدي", "بهرامي", "چيتساز", "داوري"})
            member(S(f), classA);
        member(S("جعفري"), classA, 0, "2022-03-01");
        member(S("هاشمي"), classB);
        member(S("كريمي"), classC);
        member(S("كاظمي"), 0, 1);
        QVERIFY(exec(S("INSERT INTO Ans_TeacherLesson (Student_Ref, LessonCodeAmoozesh_Ref, Class_Ref) VALUES (%1, 'L1', %2)")
                         .arg(st[S("كاظمي")]).arg(classA)));
        score(S("احمدي"), classA, mehr, "L1", 0, 20);
        score(S("بهرامي"), classA, mehr, "L1", 12, 20);
        score(S("بهرامي"), classA, mehr, "L1", 13, 20);
        score(S("چيتساز"), classA, mehr, "L1", 11.99, 20);
        score(S("داوري"), classA, mehr, "L1", 18, 20);
        score(S("داوري"), classA, mehr, "L1", 9, 10);
        score(S("احمدي"), classA, mehr, "L1", -1, 20);
        score(S("بهرامي"), classA, mehr, "L1", 15, 0);
        score(S("جعفري"), classA, mehr, "L1", 20, 20);
        score(S("احمدي"), classA, mehr, "L1", 20, 20, "2021-04-10", oldYear);
        score(S("هاشمي"), classB, mehr, "L1", 5, 20);
        score(S("احمدي"), classA, aban, "L1", 10, 20, "2022-05-01");
        score(S("بهرامي"), classA, aban, "L1", 14, 20, "2022-05-01 23:59:59");
        score(S("كريمي"), classC, mehr, "L1", 15, 20);
        score(S("كريمي"), classC, mehr, "L2", 17, 20);
        ScoresFixture::logIn(center, year, "10.0.0.8");
    }

    void openedByClassName()
    {
        QVERIFY(IsWindowClassRegistered(S("TRepAnsRepAmalDabir")));
    }

    // Scores per student: to the nearest whole number, halves to the even
    // neighbour; nothing without both counts.
    void scoresPerStudent_data()
    {
        QTest::addColumn<QVariant>("countRec");
        QTest::addColumn<QVariant>("countStd");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("1.5 goes up to 2") << QVariant(3) << QVariant(2) << QVariant(2LL);
        QTest::newRow("2.5 goes down to 2") << QVariant(5) << QVariant(2) << QVariant(2LL);
        QTest::newRow("3.5 goes up to 4") << QVariant(7) << QVariant(2) << QVariant(4LL);
        QTest::newRow("4.5 goes down to 4") << QVariant(9) << QVariant(2) << QVariant(4LL);
        QTest::newRow("0.5 goes down to 0") << QVariant(1) << QVariant(2) << QVariant(0LL);
        QTest::newRow("below a half") << QVariant(10) << QVariant(3) << QVariant(3LL);
        QTest::newRow("above a half") << QVariant(2) << QVariant(3) << QVariant(1LL);
        QTest::newRow("no students") << QVariant(4) << QVariant(0) << QVariant();
        QTest::newRow("no count") << QVariant() << QVariant(3) << QVariant();
    }
    void scoresPerStudent()
    {
        QFETCH(QVariant, countRec);
        QFETCH(QVariant, countStd);
        QFETCH(QVariant, expected);
        const QVariant got = TRepAnsRepAmalDabir::AveGetScore(countRec, countStd);
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(got.toLongLong(), expected.toLongLong());
    }

    // One exam of the current year: the real 0 counts; the absent mark, the
    // ceiling-0 row, the discharged student, last year's row and the other
    // class stay out of every figure. 6 scores of 4 students: 1.5, shown 2.
    // The average 72.99 / 6 = 12.165 is rounded to 12.17, not cut.
    void figuresForOneExam()
    {
        auto w = openOn(classA, "L1");
        QVERIFY(w);
        QCOMPARE(w->cbAzmoon->currentText(), S("مهر"));
        QCOMPARE(w->qrReport->rowCount(), 1);
        QCOMPARE(figures(w.get()), S("6 4 2 0 18 12.17"));
        QCOMPARE(pairs(w->qrFaravani, "NumScore", "CountNum"),
                 (QStringList{S("0 1"), S("11.99 1"), S("12 1"), S("13 1"), S("18 2")}));
        QCOMPARE(pairs(w->qrGhabooli, "Title", "Rad"), (QStringList{S("رد 1"), S("قبول 5")}));
        QCOMPARE(w->ChartGhabooli->labels(), (QStringList{S("رد"), S("قبول")}));
        QList<qreal> counts;
        for (const QPointF &p : w->SeriesFaravani->points())
            counts << p.y();
        QCOMPARE(counts, (QList<qreal>{1, 1, 1, 1, 2}));
        QCOMPARE(w->SeriesFaravani->points().at(3).x(), 13.0);
        QCOMPARE(pairs(w->qrTeacherLesson, "Name", "Family"), QStringList{S("رضا كاظمي")});
        TestSupport::shoot(w.get(), S("RepAnsRepAmalDabir"));

        // The exam is chosen by its id.
        w->cbAzmoon->setCurrentIndex(w->cbAzmoon->findData(aban));
        QCOMPARE(figures(w.get()), S("2 2 1 10 14 12.00"));
    }

    // The pass mark is a whole number; 11.99 fails 12 and 12 passes it; an
    // empty box counts as 10 and gets 10 back once left.
    void threshold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("12") << S("12") << QStringList{S("رد 2"), S("قبول 4")};
        QTest::newRow("Persian digits") << S("۱۳") << QStringList{S("رد 3"), S("قبول 3")};
        QTest::newRow("empty gives 10") << QString() << QStringList{S("رد 1"), S("قبول 5")};
        QTest::newRow("0 fails nobody") << S("0") << QStringList{S("رد 0"), S("قبول 6")};
    }
    void threshold()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        auto w = openOn(classA, "L1");
        QVERIFY(w);
        w->edHad->setText(typed);
        QCOMPARE(pairs(w->qrGhabooli, "Title", "Rad"), expected);
        QCOMPARE(w->ChartGhabooli->values().size(), 2);
        if (typed.isEmpty()) {
            QCOMPARE(w->Threshold(), 10);
            Q_EMIT w->edHad->editingFinished();
            QCOMPARE(w->edHad->text(), S("10"));
        }
        // Letters cannot be typed.
        w->edHad->clear();
        QTest::keyClicks(w->edHad, S("a1"));
        QCOMPARE(w->edHad->text(), S("1"));
    }

    // A date range lists each exam of it, the first in the window; a score at
    // the last second of the last day counts.
    void dateRange()
    {
        auto w = openOn(classA, "L1");
        QVERIFY(w);
        w->rbDate->setChecked(true);
        w->edDateAz->setDateValue(QDateTime(QDate(2022, 4, 1), QTime(0, 0)));
        w->edDateTa->setDateValue(QDateTime(QDate(2022, 5, 1), QTime(0, 0)));
        QCOMPARE(pairs(w->qrReport, "AzmoonName", "CountRec"), (QStringList{S("مهر 6"), S("آبان 2")}));
        QCOMPARE(figures(w.get()), S("6 4 2 0 18 12.17"));
        QCOMPARE(pairs(w->qrGhabooli, "Title", "Rad"), (QStringList{S("رد 1"), S("قبول 7")}));
        w->edDateAz->setDateValue(QDateTime(QDate(2022, 4, 11), QTime(0, 0)));
        QCOMPARE(pairs(w->qrReport, "AzmoonName", "CountRec"), QStringList{S("آبان 2")});
    }

    // A grade without lessons lists every lesson of the class.
    void gradeWithoutLessons()
    {
        auto w = openOn(classC, nullptr);
        QVERIFY(w);
        QVERIFY(w->qrLesson->isEmpty());
        QCOMPARE(pairs(w->qrReport, "LessonName", "CountRec"), (QStringList{S("رياضي 1"), S("علوم 1")}));
        QCOMPARE(pairs(w->qrGhabooli, "Title", "Rad"), (QStringList{S("رد 0"), S("قبول 2")}));
        QVERIFY(w->qrTeacherLesson->isEmpty());
    }

    // Choosing a lesson node in the tree moves the class and lesson and
    // refreshes the figures and the teachers.
    void chosenInTheTree()
    {
        auto w = std::make_unique<TRepAnsRepAmalDabir>();
        w->show();
        QCoreApplication::processEvents();
        w->tvClass->ReloadNodes(QModelIndex(), true, true);
        auto lessonNode = [&](const char *code) {
            return w->tvClass->findLoadedNode(4, scalar(S("SELECT l.Lesson_Id FROM Ans_Lesson l JOIN Ans_Class c"
                                                          " ON c.Paye_Ref = l.Paye_Ref WHERE c.Class_Id = %1"
                                                          " AND l.LessonCodeAmoozesh_Ref = '%2'")
                                                           .arg(classA).arg(QLatin1String(code))));
        };
        const QModelIndex l2 = lessonNode("L2");
        QVERIFY(l2.isValid());
        w->tvClass->SyncPath(l2);
        QCOMPARE(w->qrLesson->value(S("LessonCodeAmoozesh")).toString(), S("L2"));
        QCOMPARE(figures(w.get()), S("     "));
        QVERIFY(w->qrTeacherLesson->isEmpty());
        w->tvClass->SyncPath(lessonNode("L1"));
        QCOMPARE(figures(w.get()), S("6 4 2 0 18 12.17"));
        QCOMPARE(pairs(w->qrTeacherLesson, "Name", "Family"), QStringList{S("رضا كاظمي")});
    }

    // "Amal_Dabir" with both charts, read back from the PDF.
    void printed()
    {
        auto w = openOn(classA, "L1");
        QVERIFY(w);
        w->edHad->setText(S("12"));
        QVERIFY(w->PrepareReport());
        const QString pdf = tmp.filePath(S("Amal_Dabir.pdf"));
        QVERIFY(w->frxReport->exportPdf(pdf));
        TestSupport::keepPdf(pdf);
        QCOMPARE(TestSupport::pdfPages(pdf), 1);
        QCOMPARE(TestSupport::pdfImageCount(pdf) >= 2, true);
        const QString text = TestSupport::pdfText(pdf);
        for (const char *expected : {"دبيرستان نمونه", "الف", "رياضي", "كاظمي", "مهر", "12.17", "11.99", "رد", "قبول"})
            QVERIFY2(text.contains(S(expected)), expected);
        QVERIFY2(w->frxReport->warnings().isEmpty(), qPrintable(w->frxReport->warnings().join(u'\n')));
    }

    // The printed frequency chart puts each point on the scale at its score:
    // of the scores 0, 2 and 20, the peak at 2 stands a tenth of the way from
    // 0 to 20, not halfway as an evenly spaced line would put it.
    void printedFrequencyOnScoreScale()
    {
        ReportChart::Spec spec;
        spec.type = S("xy");
        spec.valueFields = {S("CountNum")};
        spec.showLabels = false;
        const ReportChart::Figures figures{{S("0"), S("2"), S("20")}, {{1, 5, 1}}};
        const QImage img = ReportChart::render(spec, figures, QSize(600, 300), S("Vazirmatn"));
        // The line is the one blue thing in the picture.
        int left = img.width(), right = -1, peakX = -1, peakY = img.height();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (!(c.blue() > 150 && c.red() < 120 && c.blue() - c.red() > 80))
                    continue;
                left = qMin(left, x);
                right = qMax(right, x);
                if (y < peakY)
                    peakY = y, peakX = x;
            }
        QVERIFY(right - left > 300);
        const double at = double(peakX - left) / (right - left);
        QVERIFY2(at > 0.05 && at < 0.15, qPrintable(QString::number(at)));
    }
};

QTEST_MAIN(TstTeacherReport)
#include "tst_teacherreport.moc"
