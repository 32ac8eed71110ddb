/*
 * Tests the TDMSal tuition data module on a cloned database. initTestCase creates the three data
 * modules, used afterwards through DMMain, DMAnsMain and DMSal. It builds a school with one
 * center, two years, a class chain and two students, and sets LoginContext to the newer year.
 * QtTest runs the slots in declaration order and each test builds on rows left by the ones before,
 * so reordering them breaks the checks.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "SqlCommand.h"
#include "TestDatabase.h"

namespace {
// The Persian literals sit in char strings, so they are decoded as UTF-8.
QString S(const char *text) { return QString::fromUtf8(text); }

QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    // A statement with no row is treated as a failure too, and id() then gives 0.
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return QVariant();
    }
    return q.value(0);
}
}

// The tuition data module on a real database: every query scoped by the
// login's school year, the billing command's duplicate rule, the per-year
// numbering of receipts and cheques, and the copy of a year's groups.
class TstDMSal : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Zero until initTestCase fills them from the rows it inserts.
    int center = 0, year = 0, oldYear = 0, student1 = 0, student2 = 0;

    // A failed statement gives an invalid QVariant, which becomes 0.
    int id(const QString &sql) { return scalar(sql).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // Each module has the test object as parent. The explicit deletes in cleanupTestCase also
        // remove them from its children, so nothing is deleted twice.
        new TDMMain(this);
        new TDMAnsMain(this);
        new TDMSal(this);
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id"));
        // Only the old year has xYearTa and Term_Ref, which qrYearList later joins into "1402-1403
        // اول".
        oldYear = id(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, xYearTa, Term_Ref) "
                                    "VALUES (%1, '1402', '1403', 'اول') RETURNING XYear_Id").arg(center));
        year = id(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1403', 1) "
                                 "RETURNING XYear_Id").arg(center));
        const int shakhe = id(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'ش') RETURNING Shakhe_Id").arg(center));
        const int reshte = id(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'ر') RETURNING Reshte_Id").arg(shakhe));
        const int paye = id(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'پ') RETURNING Paye_Id").arg(reshte));
        const int cls = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'ک') RETURNING Class_Id").arg(paye));
        student1 = id(S("INSERT INTO Ans_Student (PersonType, Code, Family, Class_ref) VALUES (0, 1, 'الف', %1) "
                        "RETURNING Student_Id").arg(cls));
        student2 = id(S("INSERT INTO Ans_Student (PersonType, Code, Family, Class_ref) VALUES (0, 2, 'ب', %1) "
                        "RETURNING Student_Id").arg(cls));
        // Every year-scoped query below takes its year from here.
        LoginContext().CenterId = center;
        LoginContext().YearId = year;
        DMAnsMain->qrStudent->open();
        // The student list must show both students, since later tests locate them by id.
        QCOMPARE(DMAnsMain->qrStudent->rowCount(), 2);
    }

    void cleanupTestCase()
    {
        // The modules are deleted in the reverse of their creation order.
        delete DMSal;
        delete DMAnsMain;
        delete DMMain;
    }

    // Groups and items belong to the login's year; the item list names every
    // item of the year's groups, by name.
    void groupsAndItemsOfTheYear()
    {
        TDMSal *dm = DMSal;
        // qrPayRoll follows the group query: it is active while qrPayRollGroup is open and closes
        // with it, as the checks below show.
        QVERIFY(dm->qrPayRollGroup->open());
        QVERIFY(dm->qrPayRollGroup->append());
        dm->qrPayRollGroup->setValue(QStringLiteral("PayRollGroupName"), S("شهريه"));
        QVERIFY(dm->qrPayRollGroup->post());
        QVERIFY2(dm->qrPayRollGroup->applyUpdates(), qPrintable(dm->qrPayRollGroup->lastError()));
        // xYear_Ref was never set on the row, so the year came from the login.
        QCOMPARE(scalar(S("SELECT xYear_Ref FROM Sal_PayRollGroup WHERE PayRollGroupName = 'شهريه'")).toInt(), year);
        QVERIFY(dm->qrPayRoll->isActive());
        // The names make alphabetical order the reverse of insertion order. xAmount_Total is xNo
        // times xAmount, so 1.5 × 1000 gives the 1500 checked below.
        for (const auto &[name, no, amount] : {std::tuple{"ب سرويس", 1.5, 1000.0}, std::tuple{"الف کتاب", 2.0, 300.0}}) {
            QVERIFY(dm->qrPayRoll->append());
            dm->qrPayRoll->setValue(QStringLiteral("PayRollName"), S(name));
            dm->qrPayRoll->setValue(QStringLiteral("xNo"), no);
            dm->qrPayRoll->setValue(QStringLiteral("xAmount"), amount);
            QVERIFY(dm->qrPayRoll->post());
        }
        QVERIFY2(dm->qrPayRoll->applyUpdates(), qPrintable(dm->qrPayRoll->lastError()));
        QVERIFY(dm->qrPayRoll->locate(QStringLiteral("PayRollName"), S("ب سرويس")));
        QCOMPARE(dm->qrPayRoll->value(QStringLiteral("xAmount_Total")).toDouble(), 1500.0);
        dm->qrPayRollGroup->close();
        QVERIFY(!dm->qrPayRoll->isActive());

        // An old-year group whose item "آ قديمي" would sort first, so its absence from the list
        // shows the year filter at work.
        const int other = id(S("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('قديم', %1) "
                               "RETURNING PayRollGroup_Id").arg(oldYear));
        QVERIFY(QSqlQuery().exec(S("INSERT INTO Sal_PayRoll (PayRollName, PayRollGroup_Ref) VALUES ('آ قديمي', %1)").arg(other)));
        QVERIFY(dm->qrPayRollList->open());
        QStringList names;
        for (int r = 0; r < dm->qrPayRollList->rowCount(); ++r)
            names << dm->qrPayRollList->value(r, QStringLiteral("PayRollName")).toString();
        // The list is sorted by name: "الف کتاب" comes before "ب سرويس".
        QCOMPARE(names, (QStringList{S("الف کتاب"), S("ب سرويس")}));
        dm->qrPayRollList->close();
    }

    // Billing one item skips a student who holds it in that year; the
    // student's items show their totals, a missing count adding nothing.
    void billingAndTotals()
    {
        TDMSal *dm = DMSal;
        // This item was created by groupsAndItemsOfTheYear.
        const int item = id(S("SELECT PayRoll_Id FROM Sal_PayRoll WHERE PayRollName = 'ب سرويس'"));
        TSqlCommand *ins = dm->insStdPayRoll;
        // The same student, item and year twice; the second execution succeeds but adds no row.
        for (int i = 0; i < 2; ++i) {
            ins->setParam(QStringLiteral("Ar_xYear_Ref"), year);
            ins->setParam(QStringLiteral("Ar_Student_Ref"), student1);
            ins->setParam(QStringLiteral("Ar_PayRoll_Ref"), item);
            ins->setParam(QStringLiteral("Ar_xNo"), 1.5);
            ins->setParam(QStringLiteral("Ar_xAmount"), 1000);
            ins->setParam(QStringLiteral("Ar_xDescription"), S("گروهي"));
            QVERIFY2(ins->execute(), qPrintable(ins->lastError()));
        }
        // This adds a current-year row with no item and a NULL count, and an old-year row that
        // must not be listed.
        QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, xNo, xAmount) "
                                                "VALUES (%1, %2, NULL, 500), (%3, %2, 1, 700)")
                                     .arg(year).arg(student1).arg(oldYear)));
        dm->qrStdPayRoll->setParam(QStringLiteral("Ar_Student_Ref"), student1);
        QVERIFY(dm->qrStdPayRoll->open());
        // The one billed item plus the NULL-count row; the old-year row is left out.
        QCOMPARE(dm->qrStdPayRoll->rowCount(), 2);
        QCOMPARE(dm->qrStdPayRoll->value(0, QStringLiteral("PayRollName")).toString(), S("ب سرويس"));
        QCOMPARE(dm->qrStdPayRoll->value(0, QStringLiteral("xAmount_Total")).toDouble(), 1500.0);
        // A NULL xNo gives a total of 0 rather than NULL.
        QCOMPARE(dm->qrStdPayRoll->value(1, QStringLiteral("xAmount_Total")).toDouble(), 0.0);
        dm->qrStdPayRoll->close();
    }

    // Receipts and cheques are numbered per year over all students when
    // first saved, and the queries show the stored number; an edited
    // receipt keeps its number.
    void numbering()
    {
        TDMSal *dm = DMSal;
        // An old-year receipt, which must not count toward this year's numbering.
        QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xIsLiquid) "
                                                "VALUES (%1, %2, 1)").arg(oldYear).arg(student2)));
        // New receipts take their student from the current qrStudent row, as the Student_Ref check
        // shows.
        QVERIFY(DMAnsMain->qrStudent->locate(QStringLiteral("Student_Id"), student1));
        QVERIFY(dm->qrLiquid->open());
        QVERIFY(dm->qrLiquid->append());
        dm->qrLiquid->setValue(QStringLiteral("xAmount"), 1000);
        dm->qrLiquid->setValue(QStringLiteral("xIsLiquid"), 1);
        QVERIFY(dm->qrLiquid->post());
        // SaveNumbered gives the row its per-year xRow when it is first saved.
        QVERIFY2(TDMSal::SaveNumbered(dm->qrLiquid), qPrintable(dm->qrLiquid->lastError()));
        QCOMPARE(dm->qrLiquid->value(QStringLiteral("xRow")).toInt(), 1);
        QCOMPARE(dm->qrLiquid->value(QStringLiteral("Student_Ref")).toInt(), student1);
        QCOMPARE(dm->qrLiquid->value(QStringLiteral("xYear_Ref")).toInt(), year);
        dm->qrLiquid->close();

        // Another student's instalment shares the sequence.
        QVERIFY(DMAnsMain->qrStudent->locate(QStringLiteral("Student_Id"), student2));
        QVERIFY(dm->qrAghsat->open());
        QVERIFY(dm->qrAghsat->append());
        dm->qrAghsat->setValue(QStringLiteral("xAmount"), 300);
        QVERIFY(dm->qrAghsat->post());
        QVERIFY(TDMSal::SaveNumbered(dm->qrAghsat));
        QCOMPARE(dm->qrAghsat->value(QStringLiteral("xRow")).toInt(), 2);
        // Editing it keeps its number.
        dm->qrAghsat->setValue(QStringLiteral("xAmount"), 350);
        QVERIFY(dm->qrAghsat->post());
        QVERIFY(TDMSal::SaveNumbered(dm->qrAghsat));
        QCOMPARE(dm->qrAghsat->value(QStringLiteral("xRow")).toInt(), 2);
        QCOMPARE(dm->qrAghsat->value(QStringLiteral("xAmount")).toDouble(), 350.0);
        dm->qrAghsat->close();

        QVERIFY(dm->qrCheck->open());
        QVERIFY(dm->qrCheck->append());
        dm->qrCheck->setValue(QStringLiteral("xCheckNo"), QStringLiteral("123"));
        QVERIFY(dm->qrCheck->post());
        QVERIFY(TDMSal::SaveNumbered(dm->qrCheck));
        // Cheques are numbered apart from receipts, so the first starts at 1.
        QCOMPARE(dm->qrCheck->value(QStringLiteral("xRow")).toInt(), 1);
        dm->qrCheck->close();
    }

    // Copying another year's groups and items: new groups with their items,
    // the source unchanged; groups the year already has are left out.
    void copyYear()
    {
        TDMSal *dm = DMSal;
        // The old year gets a group named like the current year's "شهريه", and the "قديم" group
        // gets two more items, 1 + 2 = 3 in all.
        QVERIFY(QSqlQuery().exec(S("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) VALUES ('شهريه', %1)").arg(oldYear)));
        // The cross join with generate_series makes "دوم 1" at 10 and "دوم 2" at 20 for each
        // matching group.
        QVERIFY(QSqlQuery().exec(S("INSERT INTO Sal_PayRoll (PayRollName, xAmount, PayRollGroup_Ref) "
                                   "SELECT 'دوم ' || n, 10 * n, g.PayRollGroup_Id FROM generate_series(1, 2) n, "
                                   "Sal_PayRollGroup g WHERE g.xYear_Ref = %1 AND g.PayRollGroupName = 'قديم'").arg(oldYear)));
        const int oldItems = scalar(QStringLiteral("SELECT count(*) FROM Sal_PayRoll p JOIN Sal_PayRollGroup g "
                                                   "ON g.PayRollGroup_Id = p.PayRollGroup_Ref WHERE g.xYear_Ref = %1")
                                        .arg(oldYear)).toInt();
        QCOMPARE(oldItems, 3);
        // Given the current year, the list shows only the other year, its name built from xYear,
        // xYearTa and Term_Ref.
        dm->qrYearList->setParam(QStringLiteral("ar_xyear_id"), year);
        QVERIFY(dm->qrYearList->open());
        QCOMPARE(dm->qrYearList->rowCount(), 1);
        QCOMPARE(dm->qrYearList->value(0, QStringLiteral("yearname")).toString(), S("1402-1403 اول"));
        dm->qrYearList->close();

        // A second run adds nothing, because by then the copied groups already exist in the
        // current year.
        for (int i = 0; i < 2; ++i) {
            dm->qrCopyPayRoll->setParam(QStringLiteral("year_old_ref"), oldYear);
            dm->qrCopyPayRoll->setParam(QStringLiteral("year_cur_ref"), year);
            QVERIFY2(dm->qrCopyPayRoll->execute(), qPrintable(dm->qrCopyPayRoll->lastError()));
        }
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("SELECT g.PayRollGroupName, count(p.PayRoll_Id) FROM Sal_PayRollGroup g "
                                      "LEFT JOIN Sal_PayRoll p ON p.PayRollGroup_Ref = g.PayRollGroup_Id "
                                      "WHERE g.xYear_Ref = %1 GROUP BY g.PayRollGroupName ORDER BY 1").arg(year)));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        // "شهريه" already existed with its two items; "قديم" came over with its three.
        QCOMPARE(rows, (QStringList{S("شهريه:2"), S("قديم:3")}));
        // The source year still has its three items.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Sal_PayRoll p JOIN Sal_PayRollGroup g "
                                       "ON g.PayRollGroup_Id = p.PayRollGroup_Ref WHERE g.xYear_Ref = %1")
                            .arg(oldYear)).toInt(), oldItems);
    }
};

QTEST_MAIN(TstDMSal)
#include "tst_dmsal.moc"
