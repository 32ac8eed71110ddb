#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsRepNemudarDars.h"
#include "FrmAnsRepNemudarPishraft.h"
#include "FrmAnsRepOftRoshd.h"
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

// The progress chart, the lesson averages and the decline and growth card
// on a real database. Fixture: one grade "دهم" with classes "الف" and "ب";
// exams "آبان" (Row 2, made first) and "مهر" (Row 1); lessons L1 weight 2,
// L2 and L3 weight 1, L0 weight 0. In مهر: Ahmadi (الف) 0 of 20 in L1 and 15
// in L2, Bahrami (الف) 18 in L1 and 16 in L2, Chitsaz (ب) 9 of 10 in L1;
// rows that never count: Ahmadi absent in L1, 12 of L1 with ceiling 0, 10
// of L0, discharged Jafari 20 of L1, and Ahmadi's 19 of L1 of another year.
// In آبان: Ahmadi 7 of 10 in L1 and 20 in L3, dated 1401/01/31 23:59:30;
// Bahrami 4 of L1 on the next day.
class TstProgressCharts : public QObject, ScoresFixture::School
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir tmp;
    int oldYear = 0, mehr = 0, aban = 0;
    QMap<QString, int> st;

    static QString S(const char *text) { return QString::fromUtf8(text); }
    const QString chooseStudent = S("دانش آموزي را از ليست انتخاب نماييد ...");

    void student(const QString &family, int cls, const char *outDate = nullptr)
    {
        st[family] = ScoresFixture::addMember(center, cls, QString::number(st.size() + 501), S("علي"), family, S("حسن"),
                                              outDate);
    }
    void score(const QString &family, int cls, int exam, const char *lesson, double num, double azNum,
               const char *date = "2022-04-10", int inYear = 0)
    {
        QVERIFY(ScoresFixture::addScore(st[family], inYear ? inYear : year, lesson, exam, cls, num, azNum, date) > 0);
    }
    // "name value" per row of a dataset, values as the shortest text.
    static QStringList rows(TDataSet *q, const char *name, const char *value)
    {
        QStringList out;
        for (int r = 0; q->isActive() && r < q->rowCount(); ++r) {
            const QVariant v = q->value(r, S(value));
            out << S("%1 %2").arg(q->value(r, S(name)).toString().trimmed(),
                                  v.isNull() ? S("-") : QString::number(v.toDouble()));
        }
        return out;
    }
    static QStringList chart(const TChartPanel *c)
    {
        QStringList out;
        for (int i = 0; i < c->labels().size(); ++i)
            out << S("%1 %2").arg(c->labels().at(i)).arg(c->values().at(i));
        return out;
    }
    static void mark(TFrmListStd *w, const QStringList &families)
    {
        TDataSet *list = w->listQuery();
        for (const QString &family : families)
            for (int r = 0; r < list->rowCount(); ++r)
                if (list->value(r, S("Family")).toString() == family)
                    w->gridModel()->setMarked(r, true);
    }
    static bool moveTo(TDataSet *q, const char *field, const QVariant &value)
    {
        return q->locate(S(field), value);
    }
    // Lesson codes are char(13): blanks follow the code.
    static bool moveToLesson(TDataSet *q, const char *code)
    {
        return q->locate(S("LessonCodeAmoozesh_Ref"), S(code), TDataSet::PartialKey);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = ScoresFixture::startStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        ScoresFixture::makeSchool(*this);
        oldYear = ScoresFixture::addYear(center, "1400", false);
        aban = ScoresFixture::addExam(center, 2, S("آبان"));
        mehr = ScoresFixture::addExam(center, 1, S("مهر"));
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                       " ('L1', 'رياضي', 2), ('L2', 'علوم', 1), ('L3', 'ادبيات', 1), ('L0', 'ورزش', 0)")));
        QVERIFY(exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) VALUES"
                       " (%1, 'L1'), (%1, 'L2'), (%1, 'L3'), (%1, 'L0')").arg(paye)));
        student(S("احمدي"), classA);
        student(S("بهرامي"), classA);
        student(S("چيتساز"), classB);
        student(S("جعفري"), classA, "2022-03-01");
        score(S("احمدي"), classA, mehr, "L1", 0, 20);
        score(S("احمدي"), classA, mehr, "L2", 15, 20);
        score(S("احمدي"), classA, mehr, "L1", -1, 20);
        score(S("احمدي"), classA, mehr, "L1", 12, 0);
        score(S("احمدي"), classA, mehr, "L0", 10, 20);
        score(S("احمدي"), classA, mehr, "L1", 19, 20, "2021-04-10", oldYear);
        score(S("بهرامي"), classA, mehr, "L1", 18, 20);
        score(S("بهرامي"), classA, mehr, "L2", 16, 20);
        score(S("چيتساز"), classB, mehr, "L1", 9, 10);
        score(S("جعفري"), classA, mehr, "L1", 20, 20);
        score(S("احمدي"), classA, aban, "L1", 7, 10, "2022-04-20 23:59:30");
        score(S("احمدي"), classA, aban, "L3", 20, 20, "2022-04-20 23:59:30");
        score(S("بهرامي"), classA, aban, "L1", 4, 20, "2022-04-21 00:00:00");
        ScoresFixture::logIn(center, year, "10.0.0.9");
    }

    void openedByClassName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("progress") << S("TFrmAnsRepNemudarPishraft");
        QTest::newRow("lesson averages") << S("TFrmAnsRepNemudarDars");
        QTest::newRow("decline and growth") << S("TFrmAnsRepOftRoshd");
    }
    void openedByClassName()
    {
        QFETCH(QString, name);
        QVERIFY(IsWindowClassRegistered(name));
    }

    // A bar per counting score in exam Row order, on 20: the real 0 stays,
    // the absent mark, the ceiling-0 row and the other year's row do not.
    void progressChart()
    {
        auto w = std::make_unique<TFrmAnsRepNemudarPishraft>();
        w->show();
        QCoreApplication::processEvents();
        QVERIFY(moveTo(w->listQuery(), "Student_Id", st[S("احمدي")]));
        QVERIFY(moveToLesson(DMAnsMain->qrLessonList, "L1"));
        QCOMPARE(chart(w->Chart1), (QStringList{S("مهر 0"), S("آبان 14")}));
        QCOMPARE(w->Chart1->title(), S("نمودار پيشرفت تحصيلي"));
        QCOMPARE(w->cbLesson->currentText(), S("رياضي"));
        TestSupport::shoot(w.get(), S("FrmAnsRepNemudarPishraft"));

        // Another student of the grade keeps the lesson; another lesson redraws.
        QVERIFY(moveTo(w->listQuery(), "Student_Id", st[S("چيتساز")]));
        QCOMPARE(chart(w->Chart1), QStringList{S("مهر 18")});
        QVERIFY(moveToLesson(DMAnsMain->qrLessonList, "L2"));
        QVERIFY(chart(w->Chart1).isEmpty());
        w->close();
        QVERIFY(!DMAnsMain->qrLessonList->isActive());
    }

    // The mean of each lesson of the grade or class: a real 0 counts, the
    // absent mark, the ceiling-0 row, the weight-0 lesson, the discharged
    // student and the other year stay out.
    void lessonAverages_data()
    {
        QTest::addColumn<bool>("byClass");
        QTest::addColumn<int>("cls");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<QStringList>("unchecked");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("grade on 20") << false << 0 << true << QStringList()
                                     << QStringList{S("رياضي 12"), S("علوم 15.5")};
        QTest::newRow("grade as typed") << false << 0 << false << QStringList()
                                        << QStringList{S("رياضي 9"), S("علوم 15.5")};
        QTest::newRow("class ب") << true << 1 << true << QStringList() << QStringList{S("رياضي 18")};
        QTest::newRow("class الف") << true << 0 << true << QStringList() << QStringList{S("رياضي 9"), S("علوم 15.5")};
        QTest::newRow("one lesson unchecked") << false << 0 << true << QStringList{S("L2")}
                                              << QStringList{S("رياضي 12")};
    }
    void lessonAverages()
    {
        QFETCH(bool, byClass);
        QFETCH(int, cls);
        QFETCH(bool, scaled);
        QFETCH(QStringList, unchecked);
        QFETCH(QStringList, expected);
        auto w = std::make_unique<TFrmAnsRepNemudarDars>();
        w->show();
        QCoreApplication::processEvents();
        QVERIFY(moveTo(DMAnsMain->qrAzmoonList, "Azmoon_Id", mehr));
        if (byClass) {
            w->rbClass->setChecked(true);
            QVERIFY(moveTo(DMAnsMain->qrClassList, "Class_Id", cls ? classB : classA));
        }
        w->FillLessonList();
        // Four lessons of the grade, all checked, names with their codes.
        QCOMPARE(w->clbLesson->count(), 4);
        QVERIFY(w->clbLesson->item(0)->text().endsWith(S(" L3")));
        for (int i = 0; i < w->clbLesson->count(); ++i)
            if (unchecked.contains(w->clbLesson->item(i)->data(Qt::UserRole).toString()))
                w->clbLesson->item(i)->setCheckState(Qt::Unchecked);
        w->cbTabdil->setChecked(scaled);
        QVERIFY(w->RunLessonAverageChart());
        QCOMPARE(rows(w->qrReport, "LessonName", "AVG_NUM"), expected);
        QCOMPARE(chart(w->Chart1), expected);
        QCOMPARE(w->ReportTitle(), byClass ? S(" گزارش معدل دروس در کلاس  ") + (cls ? S("ب") : S("الف"))
                                           : S(" گزارش معدل دروس در پايه  دهم"));
    }

    // Dates run from the first day 00:00 through the whole last day.
    void lessonAveragesByDate()
    {
        auto w = std::make_unique<TFrmAnsRepNemudarDars>();
        w->show();
        QCoreApplication::processEvents();
        w->rbDate->setChecked(true);
        w->edDateAz->setDateValue(QDateTime(QDate(2022, 4, 11), QTime(0, 0)));
        w->edDateTa->setDateValue(QDateTime(QDate(2022, 4, 20), QTime(0, 0)));
        QCOMPARE(rows(w->qrReport, "LessonName", "AVG_NUM"), (QStringList{S("ادبيات 20"), S("رياضي 14")}));
        w->edDateTa->setDateValue(QDateTime(QDate(2022, 4, 21), QTime(0, 0)));
        QCOMPARE(rows(w->qrReport, "LessonName", "AVG_NUM"), (QStringList{S("ادبيات 20"), S("رياضي 9")}));
        TestSupport::shoot(w.get(), S("FrmAnsRepNemudarDars"));
    }

    // A checked lesson code that looks like SQL is only ever a bound value:
    // it finds its own lesson and nothing else.
    void lessonCodesAreBound()
    {
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES ('1'')OR(''1', 'قرآن', 1)")));
        QVERIFY(exec(S("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) VALUES (%1, '1'')OR(''1')").arg(paye)));
        st[S("قرآن")] = st[S("بهرامي")];
        score(S("قرآن"), classA, mehr, "1'')OR(''1", 20, 20);
        auto w = std::make_unique<TFrmAnsRepNemudarDars>();
        w->show();
        QCoreApplication::processEvents();
        QVERIFY(moveTo(DMAnsMain->qrAzmoonList, "Azmoon_Id", mehr));
        QCOMPARE(w->clbLesson->count(), 5);
        for (int i = 0; i < w->clbLesson->count(); ++i)
            if (w->clbLesson->item(i)->data(Qt::UserRole).toString() != S("1')OR('1"))
                w->clbLesson->item(i)->setCheckState(Qt::Unchecked);
        QVERIFY2(w->RunLessonAverageChart(), qPrintable(w->qrReport->lastError()));
        QCOMPARE(rows(w->qrReport, "LessonName", "AVG_NUM"), QStringList{S("قرآن 20")});
        w->close();
        QVERIFY(exec(S("DELETE FROM Ans_Score WHERE LessonCodeAmoozesh_Ref = '1'')OR(''1'")));
        QVERIFY(exec(S("DELETE FROM Ans_Lesson WHERE LessonCodeAmoozesh_Ref = '1'')OR(''1'")));
        QVERIFY(exec(S("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = '1'')OR(''1'")));
    }

    // A lesson's average is rounded to two decimals, not cut: 47/3 gives
    // 15.67 and 15.125 gives 15.13, where cutting gave 15.66 and 15.12.
    void lessonAveragesRound()
    {
        const int azar = ScoresFixture::addExam(center, 3, S("آذر"));
        score(S("احمدي"), classA, azar, "L2", 15, 20);
        score(S("بهرامي"), classA, azar, "L2", 16, 20);
        score(S("بهرامي"), classA, azar, "L2", 16, 20);
        score(S("احمدي"), classA, azar, "L1", 15.25, 20);
        score(S("بهرامي"), classA, azar, "L1", 15, 20);
        auto w = std::make_unique<TFrmAnsRepNemudarDars>();
        w->show();
        QCoreApplication::processEvents();
        QVERIFY(moveTo(DMAnsMain->qrAzmoonList, "Azmoon_Id", azar));
        for (bool scaled : {true, false}) {
            w->cbTabdil->setChecked(scaled);
            QVERIFY(w->RunLessonAverageChart());
            QCOMPARE(rows(w->qrReport, "LessonName", "AVG_NUM"), (QStringList{S("رياضي 15.13"), S("علوم 15.67")}));
            QCOMPARE(chart(w->Chart1), (QStringList{S("رياضي 15.13"), S("علوم 15.67")}));
        }
        w->close();
        QVERIFY(exec(S("DELETE FROM Ans_Score WHERE Azmoon_Ref = %1").arg(azar)));
        QVERIFY(exec(S("DELETE FROM Ans_Azmoon WHERE Azmoon_Id = %1").arg(azar)));
    }

    // "MoadelDars" with its chart, read back from the PDF.
    void lessonAveragesPrinted()
    {
        auto w = std::make_unique<TFrmAnsRepNemudarDars>();
        w->show();
        QCoreApplication::processEvents();
        QVERIFY(moveTo(DMAnsMain->qrAzmoonList, "Azmoon_Id", mehr));
        QVERIFY(w->RunLessonAverageChart());
        w->PrepareReport();
        const QString pdf = tmp.filePath(S("MoadelDars.pdf"));
        QVERIFY(w->frxReport1->exportPdf(pdf));
        TestSupport::keepPdf(pdf);
        const QString text = TestSupport::pdfText(pdf);
        for (const char *expected : {"گزارش معدل دروس در پايه", "دهم", "ميانگين نمرات آزمون", "مهر", "رياضي", "علوم",
                                     "12.00", "15.50", "سقف نمرات از بيست لحاظ شده است"})
            QVERIFY2(text.contains(S(expected)), expected);
        QVERIFY(!text.contains(S("نمرات از بيست محاسبه نشده است")));
        QCOMPARE(TestSupport::pdfPages(pdf), 1);
        // The chart is drawn as a picture.
        QVERIFY(TestSupport::pdfImageCount(pdf) >= 1);
        QVERIFY2(w->frxReport1->warnings().isEmpty(), qPrintable(w->frxReport1->warnings().join(u'\n')));
    }

    // The card lines: a real 0 counts everywhere; a lesson of the first exam
    // only has no Num2, one of the second exam only has no row.
    void growthLines()
    {
        QSqlQuery q;
        QVERIFY(q.exec(S("SELECT LessonName, Num1, Num2, MianginClass1, MianginClass2, MianginPaye1, MianginPaye2,"
                         " Moadel1, Moadel2 FROM Ans_OftRoshd(%1, %2, %3, %4)")
                           .arg(aban).arg(st[S("احمدي")]).arg(mehr).arg(year)));
        QStringList got;
        while (q.next()) {
            QStringList line{q.value(0).toString()};
            for (int i = 1; i < 9; ++i)
                line << (q.value(i).isNull() ? S("-") : QString::number(q.value(i).toDouble()));
            got << line.join(u' ');
        }
        QCOMPARE(got, (QStringList{S("رياضي 0 14 11.16 11.2 12.87 11.2 5 16"), S("علوم 15 - 11.16 11.2 12.87 11.2 5 16")}));
    }

    // Without a marked student nothing is prepared; with two, a card each.
    void growthCard()
    {
        auto w = std::make_unique<TFrmAnsRepOftRoshd>();
        w->show();
        QCoreApplication::processEvents();
        QCOMPARE(w->cbAzmoon1->count(), 2);
        QCOMPARE(w->cbAzmoon1->itemText(0), S("مهر"));
        {
            MessageDlgScript::Scope answers;
            QVERIFY(!w->PrepareGrowthReport());
            QCOMPARE(answers.texts(), QStringList{chooseStudent});
        }
        w->cbAzmoon1->setCurrentIndex(w->cbAzmoon1->findData(mehr));
        w->cbAzmoon2->setCurrentIndex(w->cbAzmoon2->findData(aban));
        mark(w.get(), {S("بهرامي"), S("احمدي")});
        QVERIFY(w->PrepareGrowthReport());
        QCOMPARE(w->ownQuery()->rowCount(), 2);
        const QString pdf = tmp.filePath(S("OftRosht.pdf"));
        QVERIFY(w->frxReport->exportPdf(pdf));
        TestSupport::keepPdf(pdf);
        QCOMPARE(TestSupport::pdfPages(pdf), 2);
        const QString text = TestSupport::pdfText(pdf);
        for (const char *expected : {"كارنامه ارزشيابي مهر و آبان", "احمدي", "بهرامي", "رياضي", "علوم", "11.16", "12.87",
                                     "5.00", "16.00"})
            QVERIFY2(text.contains(S(expected)), expected);
        // Bahrami's card: 18 and 16 in مهر, 4 of L1 in آبان.
        QVERIFY(text.contains(S("18")));
        QVERIFY(!text.contains(S("ادبيات")));
        TestSupport::shoot(w.get(), S("FrmAnsRepOftRoshd"));
        // The marks are cleared: another report asks again.
        MessageDlgScript::Scope answers;
        QVERIFY(!w->PrepareGrowthReport());
        QCOMPARE(answers.texts(), QStringList{chooseStudent});
    }

    // Each card carries the emblem and its own student's photo, where the
    // student has one (Ahmadi, code 501, has; Bahrami has not).
    void growthCardPictures()
    {
        QTemporaryDir programDir;
        QVERIFY(QDir().mkpath(programDir.filePath(S("pRep"))));
        QVERIFY(QDir().mkpath(programDir.filePath(S("pImage"))));
        QVERIFY(QFile::copy(TestSupport::programDir() + S("/pRep/OftRosht.html"), programDir.filePath(S("pRep/OftRosht.html"))));
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(programDir.filePath(S("pImage/501.jpg"))));
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(programDir.filePath(S("Arm.jpg"))));
        TReport::setProgramDir(programDir.path());
        auto w = std::make_unique<TFrmAnsRepOftRoshd>();
        w->show();
        QCoreApplication::processEvents();
        w->cbAzmoon1->setCurrentIndex(w->cbAzmoon1->findData(mehr));
        w->cbAzmoon2->setCurrentIndex(w->cbAzmoon2->findData(aban));
        mark(w.get(), {S("احمدي"), S("بهرامي")});
        const bool prepared = w->PrepareGrowthReport();
        const QString pdf = tmp.filePath(S("OftRosht_pictures.pdf"));
        const bool exported = prepared && w->frxReport->exportPdf(pdf);
        TReport::setProgramDir(TestSupport::programDir());
        QVERIFY(exported);
        QCOMPARE(TestSupport::pdfPages(pdf), 2);
        QCOMPARE(TestSupport::pdfImageCount(pdf), 3);
    }
};

QTEST_MAIN(TstProgressCharts)
#include "tst_progresscharts.moc"
