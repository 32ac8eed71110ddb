// The tuition reports at a large school's size: 3,000 students, 30,000
// billed rows, 30,000 receipts and instalments and 10,000 cheques in the
// year. Figures: the debtors and creditors lists built and shown, a filter
// keystroke on them, on a receipt tab and on the cheque report, the
// statement following a student, and a debt reminder to every student.
#include <QApplication>
#include <QSqlQuery>

#include "AnsMainDM.h"
#include "BenchSupport.h"
#include "DMSal.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "FrmSalBedehi.h"
#include "FrmSalBestankari.h"
#include "FrmSalRepCheck.h"
#include "FrmSalRepRecive.h"
#include "FrmSalRepShahriye.h"
#include "FrmSalSMSBedehi.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"

namespace {
// Seeds one school with one active year: 3 grades of 30 classes (90 classes) and 3,000 students.
// The temporary views pick the newest center and year, so only the new school's rows are used. The
// std view's base is one less than the lowest id among students coded 1 to 3,000, so base + 1 + g
// % 3000 always lands on a seeded student whatever ids the schema had used. For example, with base
// 40, g = 1 gives student 42 and g = 3000 gives 41. Each student gets 10 billed rows, 10 receipts
// and three or four cheques whose status cycles through four values.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "CREATE TEMP VIEW school AS SELECT max(Center_Id) AS Center_Id FROM Ans_Center",
    "INSERT INTO Ans_Year (Center_Ref, xYear, xYearTa, ActiveYear) SELECT Center_Id, '1403', '1404', 1 FROM school",
    "CREATE TEMP VIEW year AS SELECT max(XYear_Id) AS XYear_Id FROM Ans_Year",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT Center_Id, 'نظري' FROM school",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT Shakhe_Id, 'رياضي' FROM Ans_Shakhe",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || g FROM Ans_Reshte r, generate_series(1, 3) g",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
    "  FROM Ans_Paye p, generate_series(1, 30) g",
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, Center_Ref, FatherMobile, ModerMobile, ActiveYet)"
    " SELECT cl.ids[1 + g % array_length(cl.ids, 1)], g, 0,"
    "        (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی','نوري'])[1 + g % 10]"
    "          || ' ' || (g % 97), (ARRAY['علي','رضا','زهرا','مريم','سارا'])[1 + g % 5], c.Center_Id,"
    "        '0912' || lpad(g::text, 7, '0'), '0935' || lpad(g::text, 7, '0'), g % 2"
    "   FROM cl, school c, generate_series(1, 3000) g",
    "CREATE TEMP VIEW std AS SELECT min(Student_Id) - 1 AS base FROM Ans_Student WHERE PersonType = 0 AND Code BETWEEN 1 AND 3000",
    "INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, xNo, xAmount, InputDate)"
    " SELECT y.XYear_Id, s.base + 1 + g % 3000, 1, 1000000 + (g % 7) * 250000.5, TIMESTAMP '2024-09-01'"
    "   FROM year y, std s, generate_series(1, 30000) g",
    "INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xIsPayed, xDateRec, xDateLiquid, xDocNo)"
    " SELECT y.XYear_Id, s.base + 1 + g % 3000, 250000, (g / 3000) % 2, (g / 7) % 2,"
    "        TIMESTAMP '2024-09-22' + (g % 200) * INTERVAL '1 day', TIMESTAMP '2024-10-01' + (g % 150) * INTERVAL '1 day', g::text"
    "   FROM year y, std s, generate_series(1, 30000) g",
    "INSERT INTO Sal_Check (xYear_Ref, Student_Ref, xAmount, xCheckNo, xStatus, xCheckDate, xDateRec)"
    " SELECT y.XYear_Id, s.base + 1 + g % 3000, 1000000, (700000 + g)::text,"
    "        (ARRAY['وصول شده','سرحساب','برگشتي','درون صندوق'])[1 + g % 4],"
    "        TIMESTAMP '2024-10-01' + (g % 180) * INTERVAL '1 day', TIMESTAMP '2024-09-01'"
    "   FROM year y, std s, generate_series(1, 10000) g",
    "INSERT INTO Sms_SmsNumber (SMSNumber) VALUES ('30001234')",
    "ANALYZE Ans_Student, Ans_Class, Sal_StdPayRoll, Sal_Liquid, Sal_Check",
};

// One keystroke and its undoing, each timed.
void keystrokes(BenchSamples &samples, TKvpEditBox *box, const QString &letters)
{
    // Runs three rounds over the letters, inserting and then erasing each one, so the box is empty
    // again before the next letter. For the three letters used below, that gives 3 × 3 × 2 = 18
    // timed samples per call.
    for (int round = 0; round < 3; ++round)
        for (const QChar ch : letters) {
            samples.time([&] { box->insert(QString(ch)); });
            samples.time([&] { box->backspace(); });
        }
}
}

int main(int argc, char **argv)
{
    // Forces the offscreen platform unless the caller has already chosen one, so the windows need
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_tuitionreports"));
    // Seeding runs once, before any data module or window exists; any failure ends the run with
    // exit code 1.
    if (!server.found() || !server.openOwnDatabase() || !benchRun(kSeed))
        return 1;
    // The four data modules are parented to the application and live for the whole run.
    new TDMMain(&app);
    new TDMAnsMain(&app);
    new TDMSal(&app);
    new TDMSmsMain(&app);
    // Points the login context at the seeded school and year, so the windows list this school's
    // rows.
    LoginContext().UserId = BuiltInAdminId;
    LoginContext().CenterId = benchScalar(QStringLiteral("SELECT Center_Id FROM school")).toInt();
    LoginContext().YearId = benchScalar(QStringLiteral("SELECT XYear_Id FROM year")).toInt();
    // Every message box is answered OK, so no dialog waits for input in the offscreen run.
    MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });

    BenchSamples debtorsShown, creditorsShown, debtorKeys, creditorKeys, receiptKeys, chequeKeys, follow, remind;
    // Each sample covers building, showing and processing events for a window, and also destroying
    // it when the lambda ends. A wrong row count is only printed; it does not change the exit
    // code.
    for (int i = 0; i < 5; ++i) {
        debtorsShown.time([&] {
            TFrmSalBedehi w;
            w.show();
            QCoreApplication::processEvents();
            if (w.query()->rowCount() != 3000)
                benchOut() << "debtors listed " << w.query()->rowCount() << "\n";
        });
        creditorsShown.time([&] {
            TFrmSalBestankari w;
            w.show();
            QCoreApplication::processEvents();
        });
    }
    {
        TFrmSalBedehi w;
        w.show();
        keystrokes(debtorKeys, w.edFamily, QStringLiteral("احک"));
        // Collects the Student_ID of every listed debtor, after the keystroke rounds have left the
        // filter empty again.
        QList<int> all;
        for (int r = 0; r < w.query()->rowCount(); ++r)
            all << w.query()->value(r, QStringLiteral("Student_ID")).toInt();
        for (int i = 0; i < 3; ++i) {
            // Empties the SMS tables before each of the three timed runs, so each reminder queues
            // into empty tables and is checked against exactly 3,000.
            benchRun(QStringLiteral("DELETE FROM Sms_SMS; DELETE FROM Sms_SMSGroup"));
            remind.time([&] {
                // Sends the reminder text with its starred placeholders for all collected
                // students, scheduled at 9:00 on 2024-12-01.
                const auto r = TFrmSalSMSBedehi::SendDebtSms(all, QStringLiteral("*ن* *ف* بدهي *ر*"), 0,
                                                             QDateTime(QDate(2024, 12, 1), QTime(9, 0)));
                if (!r.ok || r.queued != 3000)
                    benchOut() << "reminder queued " << r.queued << " " << r.error << "\n";
            });
        }
    }
    {
        TFrmSalBestankari w;
        w.show();
        keystrokes(creditorKeys, w.edFamily, QStringLiteral("احک"));
    }
    {
        TFrmSalRepRecive w;
        w.show();
        keystrokes(receiptKeys, w.TabCash->edFamily, QStringLiteral("احک"));
    }
    {
        TFrmSalRepCheck w;
        w.show();
        keystrokes(chequeKeys, w.edFamily, QStringLiteral("احک"));
    }
    {
        TFrmSalRepShahriye w;
        w.show();
        TDataSet *list = w.listQuery();
        // Jumps to row i × 37 modulo the row count, so each step lands on a distant student rather
        // than the next one. With 3,000 rows, i = 1..60 visits rows 37, 74, and so on up to 2,220.
        for (int i = 1; i <= 60 && i < list->rowCount(); ++i)
            follow.time([&] { list->setCurrentRow(i * 37 % list->rowCount()); });
    }
    // The last argument is each figure's target in milliseconds. The run returns 0 whatever the
    // figures or the checks show.
    benchFigure(QStringLiteral("debtors list of 3000 built and shown"), debtorsShown, 500);
    benchFigure(QStringLiteral("creditors list of 3000 built and shown"), creditorsShown, 500);
    benchFigure(QStringLiteral("debtors filter keystroke"), debtorKeys, 100);
    benchFigure(QStringLiteral("creditors filter keystroke"), creditorKeys, 100);
    benchFigure(QStringLiteral("cash receipts tab filter keystroke"), receiptKeys, 100);
    benchFigure(QStringLiteral("cheque report filter keystroke"), chequeKeys, 100);
    benchFigure(QStringLiteral("statement following a student"), follow, 50);
    benchFigure(QStringLiteral("debt reminder queued to 3000 students"), remind, 1000);
    return 0;
}
