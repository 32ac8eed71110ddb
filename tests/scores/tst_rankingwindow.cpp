#include <QtTest>
#include <QCheckBox>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "MainDM.h"
#include "DataSet.h"
#include "ChartPanel.h"
#include "DateEdit.h"
#include "FrmAnsRepRotbebandi.h"
#include "LoginContext.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ScoresFixture.h"
#include "ScoresWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

// The ranking window on a real database. Fixture: one grade with classes
// "الف" and "ب" and exams "مهر" (E1) and "آبان" (E2). Lessons: L1 weight 2,
// L2 weight 1, L0 weight 0, LN no weight. In E1, class الف: Ahmadi and
// Bahrami 18, Chitsaz 17 (L1 of 20); Davari only absent; Ebadi only a
// weight-0 lesson; Farahani 16 with a zero discharge date; Ghasemi came from
// ب: 10 of 10 there (left out) and 7 of 10 of L2 here. Class ب: Hashemi 19
// of L2, plus 12 of L1 with ceiling 0 and 5 of LN, which change nothing.
// Jafari is discharged. In E2 Chitsaz has 20 at 1401/01/31 23:59:59.5 and
// 2 on the next day.
class TstRankingWindow : public QObject, ScoresFixture::School
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir tmp;
    int e1 = 0, e2 = 0;
    QMap<QString, int> st;

    void student(const QString &family, int cls, const char *outDate = nullptr)
    {
        st[family] = ScoresFixture::addMember(center, cls, QString::number(st.size() + 101), S("علي"), family, QString(),
                                              outDate);
    }
    void score(const QString &family, int cls, int exam, const char *lesson, double num, double azNum,
               const char *date = "2022-04-10")
    {
        QVERIFY(ScoresFixture::addScore(st[family], year, lesson, exam, cls, num, azNum, date) > 0);
    }
    static QStringList ranking(TDataSet *q)
    {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r)
            out << S("%1 %2 %3").arg(q->value(r, S("Family")).toString(),
                                     q->value(r, S("Moadel")).isNull() ? S("-")
                                                                        : QString::number(q->value(r, S("Moadel")).toDouble()),
                                     q->value(r, S("Grade")).toString());
        return out;
    }
    TFrmAnsRepRotbebandi *openWindow()
    {
        auto *w = new TFrmAnsRepRotbebandi;
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    static void setDates(TFrmAnsRepRotbebandi *w, QDate from, QDate to)
    {
        w->edDateAz->setDateValue(QDateTime(from, QTime(0, 0)));
        w->edDateTa->setDateValue(QDateTime(to, QTime(0, 0)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = ScoresFixture::startStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        ScoresFixture::makeSchool(*this);
        e1 = ScoresFixture::addExam(center, 1, S("مهر"));
        e2 = ScoresFixture::addExam(center, 2, S("آبان"));
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                       " ('L1', 'رياضي', 2), ('L2', 'علوم', 1), ('L0', 'ورزش', 0), ('LN', 'هنر', NULL)")));
        for (const char *f : {"احمدي", "بهرامي", "چيتساز", "داوري", "عبادي"})
            student(S(f), classA);
        student(S("فراهاني"), classA, "1900-01-01");
        student(S("قاسمي"), classA);
        student(S("هاشمي"), classB);
        student(S("جعفري"), classA, "2022-03-01");
        score(S("احمدي"), classA, e1, "L1", 18, 20);
        score(S("بهرامي"), classA, e1, "L1", 18, 20);
        score(S("چيتساز"), classA, e1, "L1", 17, 20);
        score(S("داوري"), classA, e1, "L1", -1, 20);
        score(S("عبادي"), classA, e1, "L0", 15, 20);
        score(S("فراهاني"), classA, e1, "L1", 16, 20);
        score(S("قاسمي"), classB, e1, "L1", 10, 10);
        score(S("قاسمي"), classA, e1, "L2", 7, 10);
        score(S("هاشمي"), classB, e1, "L2", 19, 20);
        score(S("هاشمي"), classB, e1, "L1", 12, 0);
        score(S("هاشمي"), classB, e1, "LN", 5, 20);
        score(S("جعفري"), classA, e1, "L1", 20, 20);
        score(S("چيتساز"), classA, e2, "L1", 20, 20, "2022-04-20 23:59:59.5");
        score(S("چيتساز"), classA, e2, "L1", 2, 20, "2022-04-21 00:00:00");
        ScoresFixture::logIn(center, year, "10.0.0.7");
    }

    void openedByClassName()
    {
        QVERIFY(IsWindowClassRegistered(S("TFrmAnsRepRotbebandi")));
    }

    // The grade for one exam: weight-0-only first with rank 0, equal
    // averages share a dense rank, the absent-only and discharged students
    // are not listed, a zero discharge date is no discharge, the earlier
    // class's scores and the rows without a ceiling or a weight stay out.
    void gradeForOneExam()
    {
        auto *w = openWindow();
        QVERIFY(w->dblAzmoon->query()->locate(S("Azmoon_Id"), e1));
        QCOMPARE(ranking(w->qrReport), (QStringList{S("عبادي - 0"), S("هاشمي 19 1"), S("احمدي 18 2"), S("بهرامي 18 2"),
                                                    S("چيتساز 17 3"), S("فراهاني 16 4"), S("قاسمي 14 5")}));
        QCOMPARE(w->ReportTitle(), S("گزارش رتبه بندي در پايه تحصيلي دهم"));
        if (const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR"); !dir.isEmpty()) {
            w->resize(1200, 700);
            QCoreApplication::processEvents();
            w->grab().save(dir + QStringLiteral("/FrmAnsRepRotbebandi.png"));
            w->PageControl1->setCurrentIndex(1);
            QCoreApplication::processEvents();
            w->grab().save(dir + QStringLiteral("/FrmAnsRepRotbebandi_chart.png"));
            w->PageControl1->setCurrentIndex(0);
        }

        // The chart: one bar per listed student, its average.
        w->PageControl1->setCurrentIndex(1);
        QCOMPARE(w->Chart1->labels().size(), 7);
        QCOMPARE(w->Chart1->labels().at(1), S("هاشمي"));
        QCOMPARE(w->Chart1->values().at(1), 19.0);
        QCOMPARE(w->Chart1->title(), S("نمودار رتبه بندي"));

        // Refilled while the chart is on show.
        w->PageControl1->setCurrentIndex(1);
        QCoreApplication::processEvents();

        // Not brought to 20: 7 of 10 counts as 7.
        w->cbTabdil->setChecked(true);
        QCOMPARE(ranking(w->qrReport).last(), S("قاسمي 7 5"));
        QCoreApplication::processEvents();
        QCOMPARE(w->Chart1->values().last(), 7.0);
        w->PageControl1->setCurrentIndex(0);
        w->cbTabdil->setChecked(false);

        // One class.
        w->rbClass->setChecked(true);
        QVERIFY(DMAnsMain->qrClassList->locate(S("Class_Id"), classB));
        w->BuildRankingQuery();
        QCOMPARE(ranking(w->qrReport), QStringList{S("هاشمي 19 1")});
        QCOMPARE(w->ReportTitle(), S(" گزارش رتبه بندي در كلاس ب"));
        delete w;
    }

    // Dates: the exam is ignored, the last day counts to its last half
    // second and not the day after.
    void gradeForDates()
    {
        auto *w = openWindow();
        w->rbDate->setChecked(true);
        setDates(w, QDate(2022, 4, 1), QDate(2022, 4, 20));
        QCOMPARE(ranking(w->qrReport), (QStringList{S("عبادي - 0"), S("هاشمي 19 1"), S("چيتساز 18.5 2"),
                                                    S("احمدي 18 3"), S("بهرامي 18 3"), S("فراهاني 16 4"),
                                                    S("قاسمي 14 5")}));
        delete w;
    }

    // "Rotbe" printed through the report layer and read back from the PDF.
    void printed()
    {
        auto *w = openWindow();
        QVERIFY(w->dblAzmoon->query()->locate(S("Azmoon_Id"), e1));
        w->PrepareReport();
        const QString pdf = tmp.filePath(S("Rotbe.pdf"));
        QVERIFY(w->frxReport1->exportPdf(pdf));
        QProcess text;
        text.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
        QVERIFY(text.waitForFinished(30000));
        // The PDF holds the letters' presentation forms and direction marks.
        QString out = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        out.remove(QRegularExpression(S("[\\x{202A}-\\x{202E}]")));
        for (const char *expected : {"دهم", "مهر", "هاشمي", "قاسمي", "18.00", "14.00", "سقف نمرات از بيست لحاظ شده است"})
            QVERIFY2(out.contains(S(expected)), expected);
        QVERIFY(!out.contains(S("نمرات از بيست محاسبه نشده است")));
        QVERIFY(!out.contains(S("داوري")));
        delete w;
    }

    void designerNotice()
    {
        const QStringList lines = DesignerNoticeText().split(S("\r\n"));
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), S("مشترك گرامي"));
        QVERIFY(lines.at(1).isEmpty());
        QVERIFY(lines.at(6).endsWith(S("استفاده ")));
    }
};

QTEST_MAIN(TstRankingWindow)
#include "tst_rankingwindow.moc"
