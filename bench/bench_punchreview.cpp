// Punch review and the attendance SMS rules at a large school's size:
// 20,000 members and 2,000,000 punches over the last 333 days (3,000 members
// punch on a day, an entry and an exit each). Measures the day's punch list
// and the day's missing-punch list as the review window runs them, and one
// pass of the database's attendance rules over today's 3,000 members with
// every rule on (each pass taken back, so each finds the same work), then a
// pass that finds nothing new.
// Targets: punch list < 200 ms, missing list < 200 ms; rules pass < 1 s;
// a pass with nothing new < 50 ms.
//
//   bench_punchreview [--host SOCKET_DIR] [--keep]
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>

#include "AnsMainDM.h"
#include "AttendanceWindows.h"
#include "BenchStation.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "FrmAnsIoReport.h"
#include "MainDM.h"

namespace {
QTextStream &out = benchOut();

const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه'), ('دبستان نمونه')",
    "INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) SELECT Center_Id, '1404', 1 FROM Ans_Center",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT Center_Id, 'شاخه' FROM Ans_Center",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT Shakhe_Id, 'رشته' FROM Ans_Shakhe",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || g FROM Ans_Reshte r, generate_series(1, 6) g",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
    "  FROM Ans_Paye p, generate_series(1, 40) g",
    "INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3)"
    " VALUES (1, 'صبح', '07:30', '13:30', '00:00', '00:00', '00:00', '00:00')",
    "INSERT INTO tbl_GroupKari VALUES (1, 'صبح'), (2, 'عصر')",
    // Group 1 works every day; group 2 has no calendar.
    "INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref)"
    " SELECT 1, jalali_from_date(current_date - d), 1 FROM generate_series(0, 400) d",
    // 19,000 students and 1,000 staff (ids 19001..20000); the first 3,000
    // members, in group 1, are today's; the others rest.
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Student_Id, Class_ref, Center_Ref, Code, PersonType, Family, Name, FatherName, KartNumber,"
    "                          Group_Ref, FatherMobile, ModerMobile, Mobile, ActiveYet)"
    " SELECT g, CASE WHEN g <= 19000 THEN cl.ids[1 + g % array_length(cl.ids, 1)] END,"
    "        (SELECT min(Center_Id) FROM Ans_Center) + g % 2, g, CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی'])[1 + g % 10] || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10],"
    "        'پدر', (100000 + g)::text, CASE WHEN g <= 3000 OR g > 19000 THEN 1 ELSE 2 END,"
    "        '0912' || lpad(g::text, 7, '0'), '0913' || lpad(g::text, 7, '0'), '0935' || lpad(g::text, 7, '0'), g % 2"
    "   FROM cl, generate_series(1, 20000) g",
    // 333 days of 3,000 members (an entry and an exit each): 1,998,000
    // punches; today's are members 1..3,000 without every tenth (absent).
    "INSERT INTO Ans_IO (Device, Kart, Student_Ref, xDate, xTime, Type, xDelete, User_Ref)"
    " SELECT 1, NULL, m, jalali_from_date(current_date - d),"
    "        CASE WHEN k = 1 THEN lpad((7 + m % 2)::text, 2, '0') || ':' || lpad((m % 60)::text, 2, '0')"
    "             ELSE lpad((12 + m % 2)::text, 2, '0') || ':' || lpad(((m * 7) % 60)::text, 2, '0') END,"
    "        k, 0, 100100"
    "   FROM generate_series(1, 332) d, generate_series(1, 2) k,"
    "        LATERAL (SELECT 1 + (d * 3000 + i) % 20000 AS m FROM generate_series(0, 2999) i) s",
    "INSERT INTO Ans_IO (Device, Kart, Student_Ref, xDate, xTime, Type, xDelete, User_Ref)"
    " SELECT 1, NULL, m, jalali_from_date(current_date),"
    "        CASE WHEN k = 1 THEN lpad((7 + m % 2)::text, 2, '0') || ':' || lpad((m % 60)::text, 2, '0')"
    "             ELSE lpad((12 + m % 2)::text, 2, '0') || ':' || lpad(((m * 7) % 60)::text, 2, '0') END,"
    "        k, 0, 100100"
    "   FROM generate_series(1, 3000) m, generate_series(1, 2) k WHERE m % 10 <> 0",
    "INSERT INTO Ans_Enzebat (Code, xDesc, Type, IO) VALUES ('1', 'تاخير', 0, 1), ('2', 'تعجيل', 0, 1), ('3', 'غيبت', 0, 1)",
    // Every rule on, to the father, the mother and one number.
    "INSERT INTO Ans_IOSMSSeting (Type, Takhir, TakhirTime, MsgTakhir, EnzTakhir, EnzTakhir_Ref, Gheibat, GheibatTime,"
    "  MsgGheibat, EnzGheibat, EnzGheibat_Ref, Mobile, TajilExit, TajilExitTime, MsgTajilExit, EnzTajilExit,"
    "  EnzTajilExit_Ref, SMSConfirm, Input_, MsgInput_, Output_, MsgOutput_)"
    " SELECT t, 1, 10, '*ن* *ف* با *د* دقيقه تاخير در *و* *ت* وارد شد', 1, (SELECT Enz_Id FROM Ans_Enzebat WHERE Code = '1'),"
    "        1, 30, '*ن* *ف* در تاريخ *ت* غايب است', 1, (SELECT Enz_Id FROM Ans_Enzebat WHERE Code = '3'),"
    "        CASE WHEN t = 0 THEN '1,2,@09350000000|' ELSE '3,@09350000000|' END,"
    "        1, 15, '*ن* *ف* *د* دقيقه زودتر در *خ* خارج شد', 1, (SELECT Enz_Id FROM Ans_Enzebat WHERE Code = '2'), 0,"
    "        1, '*ن* *ف* در *و* وارد شد', 1, '*ن* *ف* در *خ* خارج شد'"
    "   FROM generate_series(0, 1) t",
    "ANALYZE",
};
}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_punchreview"));
    if (!server.found())
        return 1;
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    if (!benchSeed(kSeed, benchMembersAnd(QStringLiteral("Ans_IO"), QStringLiteral("punches"))))
        return 1;

    benchStartStation(&app, benchFirstCenter());
    registerAttendanceWindows();
    benchAnswerOk();

    BenchSamples list, missing;
    int listRows = 0, missingRows = 0;
    {
        TFrmAnsIoReport w;
        w.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < 7; ++i) {
            list.time([&] {
                if (!w.RunIOList())
                    rc = 1;
            });
            listRows = DMAnsMain->qrStdIO->rowCount();
        }
        w.PageControl->setCurrentIndex(1);
        for (int i = 0; i < 7; ++i) {
            missing.time([&] {
                if (!w.RunNoKart())
                    rc = 1;
            });
            missingRows = w.NoKartQuery()->rowCount();
        }
    }
    out << "the day's list has " << listRows << " punches of students, the missing list " << missingRows << " students\n";

    // The rules over today's 3,000 members at 14:00, each pass taken back.
    BenchSamples pass, idle;
    int queued = 0;
    const QString moment = QStringLiteral("SELECT IO_SMSGenerate(current_date + time '14:00')");
    QSqlDatabase db = QSqlDatabase::database();
    for (int i = 0; i < 5; ++i) {
        db.transaction();
        QSqlQuery q(db);
        pass.time([&] {
            if (!q.exec(moment) || !q.next()) {
                out << "rules failed: " << q.lastError().text() << "\n";
                rc = 1;
            }
        });
        queued = q.value(0).toInt();
        db.rollback();
    }
    out << "one pass queues " << queued << " messages\n";
    benchRun(moment);
    for (int i = 0; i < 20; ++i) {
        QSqlQuery q(db);
        idle.time([&] {
            if (!q.exec(QStringLiteral("SELECT IO_SMSGenerate(current_date + time '14:01')")) || !q.next() || q.value(0).toInt() != 0) {
                out << "a pass with nothing new queued rows or failed: " << q.lastError().text() << "\n";
                rc = 1;
            }
        });
    }

    benchFigure(QStringLiteral("a day's punch list"), list, 200);
    benchFigure(QStringLiteral("a day's missing-punch list"), missing, 200);
    benchFigure(QStringLiteral("one rules pass over 3,000 members, every rule on"), pass, 1000);
    benchFigure(QStringLiteral("one rules pass with nothing new"), idle, 50);
    return rc;
}
