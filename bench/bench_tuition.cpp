// The tuition and canteen of a school: 3,000 students, 10 groups of 10
// items, 30,000 receipts and instalments and 10,000 cheques in the year.
// Measures billing a group to the whole school, the receipt window moving
// to another student and saving a receipt (its number included), issuing a
// month's meal tokens to every student, and one canteen swipe through the
// trigger among a million tokens.
// Targets: billing under 1 s, moving and saving under 50 ms, the month's
// tokens under 2 s, a swipe under 5 ms.
//
//   bench_tuition [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own with the base schema and drops it afterwards
// (--keep leaves it).
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "BenchStation.h"
#include "BenchSupport.h"
#include "DMSal.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsBoofeJeton.h"
#include "FrmSalRecive.h"
#include "FrmSalTakhsisShahriye.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SalPaymentTab.h"

namespace {
QTextStream &out = benchOut();

const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    // The base schema's own schools stay empty: everything below is the new school's.
    "CREATE TEMP VIEW school AS SELECT max(Center_Id) AS Center_Id FROM Ans_Center",
    "INSERT INTO Ans_Year (Center_Ref, xYear, xYearTa, ActiveYear) SELECT Center_Id, '1403', '1404', 1 FROM school",
    "CREATE TEMP VIEW year AS SELECT max(XYear_Id) AS XYear_Id FROM Ans_Year",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT Center_Id, 'نظري' FROM school",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT Shakhe_Id, 'رياضي' FROM Ans_Shakhe",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || g FROM Ans_Reshte r, generate_series(1, 3) g",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
    "  FROM Ans_Paye p, generate_series(1, 30) g",
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, Center_Ref)"
    " SELECT cl.ids[1 + g % array_length(cl.ids, 1)], g, 0,"
    "        (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی','نوري'])[1 + g % 10]"
    "          || ' ' || (g % 97), (ARRAY['علي','رضا','زهرا','مريم','سارا'])[1 + g % 5], c.Center_Id"
    "   FROM cl, school c, generate_series(1, 3000) g",
    "INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) SELECT 'گروه ' || g, y.XYear_Id"
    "  FROM year y, generate_series(1, 10) g",
    "INSERT INTO Sal_PayRoll (PayRollName, xCode, xNo, xAmount, PayRollGroup_Ref)"
    " SELECT 'عنوان ' || g.PayRollGroup_Id || '-' || n, (100 * g.PayRollGroup_Id + n)::text, 1, 100000 * n,"
    "        g.PayRollGroup_Id FROM Sal_PayRollGroup g, generate_series(1, 10) n",
    // Receipts and instalments, numbered by the database as they come.
    "INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xDateRec, xDocNo)"
    " SELECT y.XYear_Id, 1 + g % 3000, 250000, (g / 3000) % 2, TIMESTAMP '2024-09-22' + (g % 200) * INTERVAL '1 day', g::text"
    "   FROM year y, generate_series(1, 30000) g",
    "INSERT INTO Sal_Check (xYear_Ref, Student_Ref, xAmount, xCheckNo, xStatus)"
    " SELECT y.XYear_Id, 1 + g % 3000, 1000000, (700000 + g)::text, 'وصول شده'"
    "   FROM year y, generate_series(1, 10000) g",
    "ANALYZE Ans_Student, Ans_Class, Sal_PayRollGroup, Sal_PayRoll, Sal_Liquid, Sal_Check",
};

}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_tuition"));
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        QElapsedTimer t;
        t.start();
        if (!benchRun(kSeed))
            return 1;
        out << "seeded in " << t.elapsed() << " ms\n";
        out.flush();

        auto *dm = benchStartStation(&app, benchScalar(QStringLiteral("SELECT Center_Id FROM school")).toInt(),
                                     benchScalar(QStringLiteral("SELECT XYear_Id FROM year")).toInt());
        new TDMSal(&app);
        MessageDlgScript::install([](const PersianMessage &) { return int(mrYes); });
        QElapsedTimer step;

        // Billing each group to the whole school (nobody ticked).
        BenchSamples bill;
        QSqlQuery groups(QStringLiteral("SELECT PayRollGroup_Id FROM Sal_PayRollGroup, year"
                                        " WHERE xYear_Ref = year.XYear_Id ORDER BY 1"));
        QList<int> groupIds;
        while (groups.next())
            groupIds << groups.value(0).toInt();
        for (int g : groupIds.mid(0, 5)) {
            step.start();
            const int written = TFrmSalTakhsisShahriye::BillGroup({}, g);
            bill.add(step.nsecsElapsed() / 1000);
            if (written != 3000 * 10) {
                out << "billing a group wrote " << written << " rows\n";
                rc = 1;
            }
        }
        benchRun(QStringLiteral("ANALYZE Sal_StdPayRoll"));

        // The receipt window moving from student to student, then saving receipts.
        BenchSamples move, save;
        {
            auto *w = new TFrmSalRecive;
            w->show();
            TDataSet *list = w->listQuery();
            for (int i = 1; i <= 60 && i < list->rowCount(); ++i) {
                step.start();
                list->setCurrentRow(i * 37 % list->rowCount());
                move.add(step.nsecsElapsed() / 1000);
            }
            if (w->lbPayRollAmount->text().isEmpty() || w->TabLiquid->query()->rowCount() == 0) {
                out << "the receipt window shows no totals or receipts\n";
                rc = 1;
            }
            TSalPaymentTab *cash = w->TabLiquid;
            for (int i = 0; i < 60; ++i) {
                cash->BtnNewClick();
                cash->edAmount->setText(QStringLiteral("1500000"));
                step.start();
                cash->BtnSaveClick();
                save.add(step.nsecsElapsed() / 1000);
            }
            const int last = benchScalar(QStringLiteral("SELECT max(xRow) FROM Sal_Liquid")).toInt();
            if (last != 30000 + 60 || cash->edRow->text().toInt() != last) {
                out << "receipt numbers end at " << last << ", the window shows " << cash->edRow->text() << "\n";
                rc = 1;
            }
            w->close();
            delete w;
        }

        // A month's tokens to every student, through the token window.
        BenchSamples issue;
        for (int round = 0; round < 3; ++round) {
            benchRun(QStringLiteral("TRUNCATE Ans_Jeton"));
            auto *w = new TFrmAnsBoofeJeton;
            w->show();
            w->DateAz->setText(QStringLiteral("1403/07/01"));
            w->DateTa->setText(QStringLiteral("1403/07/30"));
            w->gridModel()->markAll();
            step.start();
            w->BtnJetonClick();
            issue.add(step.nsecsElapsed() / 1000);
            w->close();
            delete w;
        }
        const qint64 month = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Jeton")).toLongLong();
        if (month < 3000 * 20) {
            out << "a month's tokens: only " << month << "\n";
            rc = 1;
        }

        // One swipe among a million tokens.
        benchRun(QStringLiteral("TRUNCATE Ans_Jeton"));
        benchRun(QStringLiteral("INSERT INTO Ans_Jeton (XYear_Id, Student_Id, JetonDate)"
                           " SELECT y.XYear_Id, s.Student_Id, DATE '2024-03-20' + d"
                           "   FROM year y, Ans_Student s, generate_series(0, 332) d"));
        benchRun(QStringLiteral("ANALYZE Ans_Jeton"));
        const qint64 tokens = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Jeton")).toLongLong();
        BenchSamples swipe;
        // The reader's connection is a lasting one: its first swipe (which
        // plans the trigger's statements) is not counted.
        benchRun(QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (1, '1300/01/01', '12:00')"));
        QSqlQuery ins;
        ins.prepare(QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (?, Str_MiladiToShamsiStr(?), '12:00')"));
        for (int i = 0; i < 300; ++i) {
            ins.addBindValue(1 + (i * 7919) % 3000);
            ins.addBindValue(QDateTime(QDate(2024, 3, 20).addDays(i % 300), QTime(0, 0)));
            step.start();
            if (!ins.exec()) {
                out << "swipe failed: " << ins.lastError().text() << "\n";
                rc = 1;
                break;
            }
            swipe.add(step.nsecsElapsed() / 1000);
        }
        const qint64 receipts = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_BoofeFishes")).toLongLong();
        if (receipts != 300) {
            out << "300 swipes wrote " << receipts << " receipts\n";
            rc = 1;
        }
        MessageDlgScript::uninstall();
        Q_UNUSED(dm);

        // How long the slowest of them take matters at the counter.
        for (BenchSamples *samples : {&bill, &move, &save, &issue, &swipe})
            samples->showPercentile(95);
        benchFigure(QStringLiteral("bill a group of 10 items to 3,000 students"), bill, 1000);
        benchFigure(QStringLiteral("receipt window, move to another student"), move, 50);
        benchFigure(QStringLiteral("save a receipt, numbering included"), save, 50);
        benchFigure(QStringLiteral("issue a month's tokens to 3,000 students"), issue, 2000);
        benchFigure(QStringLiteral("one canteen swipe among %1 tokens (after the connection's first)").arg(tokens), swipe, 5);
    }
    return rc;
}
