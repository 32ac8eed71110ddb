/*
 * Qt Test suite for the discipline events report window: its list with date range and search
 * boxes, the chart of counts per item title, and the printed list. initTestCase seeds two
 * students, three items (two of them titled "تاخير") and four events. One event is in year 4, so
 * the login year 5 leaves it out. families turns each result row into "Family:EnzName" and sorts
 * the list, so expected lists do not depend on row order. range sets both date boxes to midnight
 * of October days.
 */
#include "../records/RecordsFixture.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsEnzebatReport.h"
#include "KvpEditBox.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>

using namespace RecordsFixture;

// Events of year 5 in October 2025: "O'Neil" (code 1000001, class "الف")
// late on the 1st and absent at the last second of the 5th; "کريمی" (code 12)
// late on the 6th through a second item titled "تاخير"; one event of another
// year.
class TstDisciplineReport : public QObject
{
    Q_OBJECT
    TestDatabase db;

    static QStringList families(TFrmAnsEnzebatReport *w)
    {
        QStringList out;
        for (int r = 0; r < w->qrReport->rowCount(); ++r)
            out << w->qrReport->value(r, QStringLiteral("Family")).toString() + u':'
                       + w->qrReport->value(r, QStringLiteral("EnzName")).toString();
        out.sort();
        return out;
    }
    // Both ends are midnight. The "to" day still counts up to its last moment: with range 1–5, G1
    // at 5 October 23:59:59.999 is listed and T2 at midnight on the 6th is not.
    static void range(TFrmAnsEnzebatReport *w, int from, int to)
    {
        w->EdtDateAz->setDateValue(QDate(2025, 10, from).startOfDay());
        w->EdtDateTa->setDateValue(QDate(2025, 10, to).startOfDay());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        InstallReportHooks();
        startStation(this);
        // Year 5 matches three of the four events; the year-4 absence is never listed.
        LoginContext().YearId = 5;
        const int cls = insertId(QStringLiteral("INSERT INTO Ans_Class (ClassName) VALUES ('الف') RETURNING Class_Id"));
        // The family name holds a quote, written doubled in the SQL literal; it tests quoting when
        // a search uses it.
        const int a = insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family, Class_ref) VALUES (1000001, 'Jo', 'O''Neil', ?) RETURNING Student_Id"), {cls});
        // The stored family mixes Persian keh with Arabic and Persian yeh; the search with
        // all-Arabic forms must still find it.
        const int b = insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family) VALUES (12, 'علي', 'کريمی') RETURNING Student_Id"));
        // T1 and T2 share a title, so the chart merges them into one bar.
        QVERIFY(TestSupport::exec("INSERT INTO Ans_Enzebat (Code, xDesc, Score, Type) VALUES "
                                  "('T1', 'تاخير', 1, 0), ('T2', 'تاخير', 1, 0), ('G1', 'غيبت', 2, 0)"));
        auto add = [&](int student, const char *code, const QDateTime &when, int year) {
            QVERIFY(insertId(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xYear_Ref) "
                                            "SELECT ?, Enz_Id, ?, ? FROM Ans_Enzebat WHERE Code = ? RETURNING StdEnzebat_Id"),
                             {student, when, year, QString::fromLatin1(code)}) > 0);
        };
        add(a, "T1", QDate(2025, 10, 1).startOfDay(), 5);
        // One millisecond before the 6th begins, so the event falls at the very end of the 5th.
        add(a, "G1", QDate(2025, 10, 6).startOfDay().addMSecs(-1), 5);
        add(b, "T2", QDate(2025, 10, 6).startOfDay(), 5);
        // Year 4, so the year-5 report leaves it out.
        add(b, "G1", QDate(2025, 10, 2).startOfDay(), 4);
    }

    void rangeAndSearch_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");      // 0: range off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QString l1 = QStringLiteral("O'Neil:تاخير"), g1 = QStringLiteral("O'Neil:غيبت"), l2 = QStringLiteral("کريمی:تاخير");
        QTest::newRow("the year, no range") << 0 << 0 << "" << "" << QStringList{l1, g1, l2};
        QTest::newRow("last second of the last day") << 1 << 5 << "" << "" << QStringList{l1, g1};
        QTest::newRow("the next day alone") << 6 << 6 << "" << "" << QStringList{l2};
        QTest::newRow("quote in family") << 0 << 0 << "SrchFamily" << "O'N" << QStringList{l1, g1};
        QTest::newRow("Arabic yeh and keh") << 0 << 0 << "SrchFamily" << "كريمي" << QStringList{l2};
        QTest::newRow("code over a million") << 0 << 0 << "SrchCode" << "1000001" << QStringList{l1, g1};
        QTest::newRow("class") << 0 << 0 << "SrchClass" << "الف" << QStringList{l1, g1};
        QTest::newRow("item title") << 0 << 0 << "SrchEnz" << "غيب" << QStringList{g1};
        // Backslash and percent are matched literally; no name contains them, so nothing is
        // listed, yet the query must stay active.
        QTest::newRow("backslash and percent literal") << 0 << 0 << "SrchName" << "\\%" << QStringList{};
    }
    void rangeAndSearch()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        std::unique_ptr<TFrmAnsEnzebatReport> w(new TFrmAnsEnzebatReport);
        // The checkbox and dates are set before the window is shown; the search text is typed
        // afterwards.
        w->cbDate->setChecked(to != 0);
        if (to)
            range(w.get(), from, to);
        showWindow(w.get());
        // The search box is found by the object name given in the data row.
        if (!box.isEmpty())
            w->findChild<TKvpEditBox *>(box)->setText(typed);
        // A search that broke the SQL would fail here and report the query's error.
        QVERIFY2(w->qrReport->isActive(), qPrintable(w->qrReport->lastError()));
        QCOMPARE(families(w.get()), expected);
    }

    void chartCountsTitles()
    {
        std::unique_ptr<TFrmAnsEnzebatReport> w(new TFrmAnsEnzebatReport);
        w->cbDate->setChecked(false);
        showWindow(w.get());
        // Index 1 is the chart page.
        w->PageControl->setCurrentIndex(1);
        // Two items titled "تاخير" are one bar.
        QCOMPARE(w->Chart->labels(), (QStringList{QStringLiteral("تاخير"), QStringLiteral("غيبت")}));
        // With the range off, all three year-5 events count: T1 and T2 give 2 and G1 gives 1.
        QCOMPARE(w->Chart->values(), (QList<qreal>{2, 1}));
        // 2 of 3 events is 66.7%, shown rounded as 67%.
        QCOMPARE(w->Chart->markText(0), QStringLiteral("2 (67%)"));
        w->resize(900, 600);
        shoot(w.get(), QStringLiteral("enzebatchart"));
    }

    void printedList()
    {
        std::unique_ptr<TFrmAnsEnzebatReport> w(new TFrmAnsEnzebatReport);
        // Range 1–5 leaves only O'Neil's two events.
        range(w.get(), 1, 5);
        showWindow(w.get());
        // Descending on the first click of a title.
        const int family = 2;
        // Emits the header signal directly, as a click on the Family column would.
        w->DBGrid1->horizontalHeader()->sectionClicked(family);
        QCOMPARE(w->proxy->index(0, family).data().toString(), QStringLiteral("O'Neil"));
        TReport report;
        QVERIFY(w->PrepareReport(report));
        QVERIFY(report.prepare());
        const QString html = report.preparedHtml();
        // The apostrophe may appear raw or as an HTML entity.
        QVERIFY(html.contains(QStringLiteral("O'Neil")) || html.contains(QStringLiteral("O&#39;Neil")));
        QVERIFY(html.contains(QStringLiteral("1000001")));
        QVERIFY(html.contains(QStringLiteral("1404/07/09")));   // 2025-10-01
        // Nothing to print: nothing prepared.
        w->SrchName->setText(QStringLiteral("هيچكس"));
        TReport empty;
        // With no matching rows, PrepareReport returns false.
        QVERIFY(!w->PrepareReport(empty));
    }
};

QTEST_MAIN(TstDisciplineReport)
#include "tst_disciplinereport.moc"
