#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>
#include <future>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "ScoreValue.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

QStringList rows(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning("%s\n%s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {QStringLiteral("QUERY FAILED")};
    }
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// A second station: its own connection, in another thread.
std::future<QString> onSecondStation(const QString &dbName, const QString &sql)
{
    return std::async(std::launch::async, [dbName, sql]() -> QString {
        const QString name = QStringLiteral("second_station");
        QString out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(TestDatabase::host());
            db.setUserName(TestDatabase::user());
            db.setDatabaseName(dbName);
            if (!db.open())
                return QStringLiteral("ERR: ") + db.lastError().text();
            QSqlQuery q(db);
            out = q.exec(sql) ? QStringLiteral("ok") : QStringLiteral("ERR: ") + q.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    });
}

bool someoneWaits()
{
    for (int i = 0; i < 500; ++i) {
        if (scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")).toInt() > 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}
}

// The score routines of the database on a real server: preparing a list,
// the prepared averages and ranks of a grade, and the lesson ranks.
//
// Fixture: one grade with classes A and B, exams E1 and E2. Lessons: L1
// (weight 2), L2 (weight 1), L0 (weight 0), LN (no weight); L1 has the
// check-list item I1, L2 the item I2. In exam E1, class A: s1 18, s2 18,
// s3 17 (all L1 of 20); s4 only absent; s5 only a weight-0 lesson; s6 16
// with a zero discharge date (still active); s7 came from B: 10 of 10 in B
// (left out) and 7 of 10 of L2 in A (14 on 20). Class B: s8 19 of L2, plus
// 12 of L1 with ceiling 0 and 5 of LN, which leave the average alone. s9 is
// discharged. In E2 s3 has 20 dated at the last moment of 1403/01/31 and 2
// on the next day.
class TstScoreRoutines : public QObject
{
    Q_OBJECT
    TestDatabase db;
    int center = 0, year = 0, paye = 0, classA = 0, classB = 0, e1 = 0, e2 = 0, i1 = 0, i2 = 0;
    QMap<QString, int> st;

    int id(const QString &sql) { return scalar(sql).toInt(); }
    int count(const QString &sql) { return scalar(sql).toInt(); }
    int student(const QString &key, int cls, const QString &outDate = QString())
    {
        return st[key] = id(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref, OutPutDate)"
                              " VALUES (0, %1, 'نام', 'خانواده %2', %3, %4, %5) RETURNING Student_Id")
                                .arg(st.size() + 1).arg(key).arg(cls).arg(center)
                                .arg(outDate.isEmpty() ? S("NULL") : QLatin1Char('\'') + outDate + QLatin1Char('\'')));
    }
    void score(const QString &key, int cls, int exam, const char *lesson, const QString &num, const QString &azNum,
               const QString &date = S("2022-04-10"))
    {
        QVERIFY(exec(S("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref,"
                       " Num, AzNum, DateNum) VALUES (%1, %2, '%3', %4, %5, %6, %7, '%8')")
                         .arg(st[key]).arg(year).arg(QLatin1String(lesson)).arg(exam).arg(cls).arg(num, azNum, date)));
    }
    QString createList(int cls, int exam, const char *lesson, int item, const char *ceiling = "20")
    {
        return S("SELECT Ans_CreateGrpScoreList(%1, %2, %3, '%4', %5, 100100, '2022-04-10', %6)")
            .arg(year).arg(cls).arg(exam).arg(QLatin1String(lesson)).arg(QLatin1String(ceiling)).arg(item);
    }
    QString prepare(const char *station, int flag = 0, int exam = 0)
    {
        const QString args = S("%1, '%2', %3, %4, %5, '2022-04-01', '2022-04-20'")
                                 .arg(classA).arg(QLatin1String(station)).arg(year).arg(exam ? exam : e1).arg(flag);
        return S("SELECT SetTempAverage(%1), SetTempAverageLesson(%1)").arg(args);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id"));
        year = id(S("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1401', 1) RETURNING XYear_Id").arg(center));
        const int shakhe = id(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'ش') RETURNING Shakhe_Id").arg(center));
        const int reshte = id(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'ر') RETURNING Reshte_Id").arg(shakhe));
        paye = id(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'پ') RETURNING Paye_Id").arg(reshte));
        classA = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'الف') RETURNING Class_Id").arg(paye));
        classB = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'ب') RETURNING Class_Id").arg(paye));
        e1 = id(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) VALUES (%1, 1, 'مهر') RETURNING Azmoon_Id").arg(center));
        e2 = id(S("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) VALUES (%1, 2, 'آبان') RETURNING Azmoon_Id").arg(center));
        QVERIFY(exec(S("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib) VALUES"
                       " ('L1', 'رياضي', 2), ('L2', 'علوم', 1), ('L0', 'ورزش', 0), ('LN', 'هنر', NULL)")));
        i1 = id(S("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListName) VALUES ('L1', 'جمع') RETURNING CheckList_Id"));
        i2 = id(S("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListName) VALUES ('L2', 'گياه') RETURNING CheckList_Id"));
        for (const char *k : {"s1", "s2", "s3", "s4", "s5"})
            student(QLatin1String(k), classA);
        student(S("s6"), classA, S("1900-01-01"));
        student(S("s7"), classA);
        student(S("s8"), classB);
        student(S("s9"), classA, S("2022-03-01"));
    }

    // --- preparing a list ---------------------------------------------------------------

    // Each step runs on the list left by the one before.
    void createList_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("item");    // "", "I1", "I2"
        QTest::addColumn<QString>("expected");  // the class's rows of E2: lesson item count
        QTest::newRow("whole lesson: the active students, discharged left out")
            << S("L1") << S("") << S("L1 - 7");
        QTest::newRow("again: nothing more") << S("L1") << S("") << S("L1 - 7");
        QTest::newRow("an item of the lesson") << S("L1") << S("I1") << S("L1 - 7|L1 I1 7");
        QTest::newRow("the item again") << S("L1") << S("I1") << S("L1 - 7|L1 I1 7");
        QTest::newRow("an item of another lesson adds nothing") << S("L1") << S("I2") << S("L1 - 7|L1 I1 7");
        QTest::newRow("item rows count for a whole-lesson list") << S("L2") << S("I2")
                                                                 << S("L1 - 7|L1 I1 7|L2 I2 7");
        QTest::newRow("so the whole lesson adds nothing") << S("L2") << S("") << S("L1 - 7|L1 I1 7|L2 I2 7");
    }
    void createList()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, item);
        QFETCH(QString, expected);
        const int itemId = item == S("I1") ? i1 : item == S("I2") ? i2 : 0;
        QVERIFY(exec(createList(classA, e2, lesson.toLatin1().constData(), itemId)));
        const QStringList got = rows(S("SELECT rtrim(LessonCodeAmoozesh_Ref), CASE CheckList_Ref WHEN %1 THEN 'I1'"
                                       " WHEN %2 THEN 'I2' END, count(*) FROM Ans_Score"
                                       " WHERE Azmoon_Ref = %3 AND Class_Ref = %4 AND Num IS NULL"
                                       " GROUP BY 1, 2 ORDER BY 1, 2 NULLS FIRST").arg(i1).arg(i2).arg(e2).arg(classA));
        QCOMPARE(got.join(QLatin1Char('|')), expected);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Student_Ref = %1").arg(st[S("s9")])), 0);
    }

    void ceilingRefused()
    {
        QSqlQuery q;
        QVERIFY(!q.exec(createList(classB, e2, "L1", 0, "0")));
        QVERIFY(!q.exec(createList(classB, e2, "L1", 0, "NULL")));
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1").arg(classB)), 0);
    }

    // Two stations preparing the same list at once: the second waits for the
    // first and then finds its rows.
    void twoStationsPrepareAtOnce()
    {
        QVERIFY(exec(S("BEGIN")));
        QVERIFY(exec(createList(classB, e2, "L1", 0)));
        auto other = onSecondStation(db.name(), createList(classB, e2, "L1", 0));
        const bool waited = someoneWaits();
        QVERIFY(exec(S("COMMIT")));
        QCOMPARE(other.get(), S("ok"));
        QVERIFY2(waited, "the second station should wait for the first one's list");
        QCOMPARE(count(S("SELECT count(*) FROM Ans_Score WHERE Class_Ref = %1 AND Azmoon_Ref = %2").arg(classB).arg(e2)), 1);
        QVERIFY(exec(S("DELETE FROM Ans_Score")));
    }

    // --- averages and ranks ---------------------------------------------------------------

    void rankingFixture()
    {
        score(S("s1"), classA, e1, "L1", S("18"), S("20"));
        score(S("s2"), classA, e1, "L1", S("18"), S("20"));
        score(S("s3"), classA, e1, "L1", S("17"), S("20"));
        score(S("s4"), classA, e1, "L1", S("-1"), S("20"));
        score(S("s5"), classA, e1, "L0", S("15"), S("20"));
        score(S("s6"), classA, e1, "L1", S("16"), S("20"));
        score(S("s7"), classB, e1, "L1", S("10"), S("10"));
        score(S("s7"), classA, e1, "L2", S("7"), S("10"));
        score(S("s8"), classB, e1, "L2", S("19"), S("20"));
        score(S("s8"), classB, e1, "L1", S("12"), S("0"));
        score(S("s8"), classB, e1, "LN", S("5"), S("20"));
        score(S("s9"), classA, e1, "L1", S("20"), S("20"));
        score(S("s3"), classA, e2, "L1", S("20"), S("20"), S("2022-04-20 23:59:59.5"));
        score(S("s3"), classA, e2, "L1", S("2"), S("20"), S("2022-04-21 00:00:00"));
    }

    // Averages 18, 18, 17 take competition ranks 1, 1, 3 and dense ranks
    // 1, 1, 2; absent-only and weight-0-only students get no row, a zero
    // discharge date is no discharge, an earlier class's scores stay out.
    void averagesAndRanks()
    {
        QVERIFY(exec(prepare("10.0.0.1")));
        const QString byClass = S("SELECT Family, Average, RotbeStd_Class, RotbeStd_Paye FROM Ans_TmpAverageClass"
                                  " WHERE IPAddress = '10.0.0.1' ORDER BY Class_Ref, Average DESC, Family");
        QCOMPARE(rows(byClass), (QStringList{S("خانواده s1 18 1 2"), S("خانواده s2 18 1 2"), S("خانواده s3 17 3 4"),
                                             S("خانواده s6 16 4 5"), S("خانواده s7 14 5 6"), S("خانواده s8 19 1 1")}));

        // The shared rank query: dense ranks, in the order the report card walks.
        TDMAnsMain dm;
        TDataSet *q = dm.qrTempAve;
        q->setParam(S("Ar_Azmoon_Ref"), e1);
        q->setParam(S("Ar_IpAddress"), S("10.0.0.1"));
        q->setParam(S("Ar_Paye_Ref"), paye);
        QVERIFY(q->open());
        QStringList got;
        QList<std::optional<double>> all;
        for (int r = 0; r < q->rowCount(); ++r)
            all << q->value(r, S("Average")).toDouble();
        for (int r = 0; r < q->rowCount(); ++r) {
            const double avg = q->value(r, S("Average")).toDouble();
            got << S("%1 %2 %3").arg(q->value(r, S("Family")).toString())
                       .arg(q->value(r, S("GradeClass")).toInt()).arg(q->value(r, S("GradePaye")).toInt());
            QCOMPARE(q->value(r, S("GradePaye")).toInt(), ScoreValue::denseRank(avg, all));
        }
        QCOMPARE(got, (QStringList{S("خانواده s8 1 1"), S("خانواده s1 1 2"), S("خانواده s2 1 2"),
                                   S("خانواده s3 2 3"), S("خانواده s6 3 4"), S("خانواده s7 4 5")}));
    }

    // The date range holds the last day's last half second and not the next day.
    void dateMode()
    {
        QVERIFY(exec(prepare("10.0.0.3", 1, e2)));
        QCOMPARE(rows(S("SELECT Family, Average FROM Ans_TmpAverageClass WHERE IPAddress = '10.0.0.3'"
                        "   AND Student_Ref = %1").arg(st[S("s3")])),
                 QStringList{S("خانواده s3 18.5")});
        QCOMPARE(rows(S("SELECT Grade, DateNum FROM Ans_TmpAverageLesson WHERE IpAddress = '10.0.0.3'"
                        "   AND Student_Ref = %1").arg(st[S("s3")])),
                 QStringList{S("18.5 2022-04-20T23:59:59.500")});
    }

    // A second station's preparation leaves the first one's rows and lesson
    // ranks alone; the first station preparing again replaces only its own.
    void twoStationsKeepTheirRanks()
    {
        const QString lessonRanks = S("SELECT Family, rtrim(LessonCodeAmoozesh_Ref), Grade, GradePaye, GradeClass"
                                      "  FROM vw_RotbeLesson WHERE IpAddress = '%1' ORDER BY 2, Grade DESC, Family");
        QVERIFY(exec(prepare("10.0.0.1")));
        const QStringList before = rows(lessonRanks.arg(S("10.0.0.1")));
        QCOMPARE(before, (QStringList{S("خانواده s1 L1 18 1 1"), S("خانواده s2 L1 18 1 1"),
                                      S("خانواده s3 L1 17 2 2"), S("خانواده s6 L1 16 3 3"),
                                      S("خانواده s8 L2 19 1 1"), S("خانواده s7 L2 14 2 1")}));
        QVERIFY(exec(S("UPDATE Ans_Score SET Num = 20 WHERE Student_Ref = %1 AND Azmoon_Ref = %2").arg(st[S("s3")]).arg(e1)));
        QVERIFY(exec(prepare("10.0.0.2")));
        QCOMPARE(rows(lessonRanks.arg(S("10.0.0.1"))), before);
        QCOMPARE(count(S("SELECT count(*) FROM Ans_TmpAverageClass WHERE IPAddress = '10.0.0.1'")), 6);
        QCOMPARE(rows(S("SELECT Family, GradePaye FROM vw_RotbeLesson WHERE IpAddress = '10.0.0.2'"
                        "   AND LessonCodeAmoozesh_Ref = 'L1' ORDER BY GradePaye, Family")),
                 (QStringList{S("خانواده s3 1"), S("خانواده s1 2"), S("خانواده s2 2"), S("خانواده s6 3")}));
        QVERIFY(exec(S("UPDATE Ans_Score SET Num = 17 WHERE Student_Ref = %1 AND Azmoon_Ref = %2").arg(st[S("s3")]).arg(e1)));
    }

    // Lesson ranks are taken on the cut value: 16.666 and 16.669 share a rank.
    void lessonRanksOnTheCutValue()
    {
        QVERIFY(exec(S("INSERT INTO Ans_TmpAverageLesson (IpAddress, Paye_Ref, Class_Ref, Student_Ref, Family,"
                       " LessonCodeAmoozesh_Ref, Grade) VALUES"
                       " ('cut', 1, 1, 1, 'a', 'X', 16.666), ('cut', 1, 1, 2, 'b', 'X', 16.669),"
                       " ('cut', 1, 1, 3, 'c', 'X', 16.65), ('cut', 1, 1, 4, 'd', 'X', NULL)")));
        QCOMPARE(rows(S("SELECT Family, GradeClass FROM vw_RotbeLesson WHERE IpAddress = 'cut' ORDER BY Family")),
                 (QStringList{S("a 1"), S("b 1"), S("c 2")}));
    }
};

QTEST_GUILESS_MAIN(TstScoreRoutines)
#include "tst_scoreroutines.moc"
