// The month's worked hours and the monthly grid at a large school's size:
// 20,000 members, 2,000,000 punches and three years of work-group calendars.
// Measures, through the windows, the button of 1,000 ticked staff for Mehr
// 1403 (about 60,000 punches) up to the rows ready for the preview (detail
// and summary), and the same for the monthly grid.
// Targets: worked hours < 2 s; grid < 2 s.
//
//   bench_workedhours [--host SOCKET_DIR] [--keep] [--runs N]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include "AnsMainDM.h"
#include "BenchStation.h"
#include "BenchSupport.h"
#include "SchoolSeed.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsIoaKarkard.h"
#include "FrmAnsIoaReportSatri.h"
#include "FrmListPrs.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "ReportDataSource.h"

namespace {
// Bound once at static initialisation to the shared standard output stream, so these helpers and
// main print through the same buffer that BenchServer flushes when it is destroyed.
QTextStream &out = benchOut();

// Runs in order after seedSchool, and every later statement reads what an earlier one wrote: the
// calendar needs the groups and shifts, and the punches select from Ans_Student. Members 1 to
// 19,000 are PersonType 0 students in classes; 19,001 to 20,000 are PersonType 1 staff with no
// class, alternating between groups 1 and 2. Staff punches total 1,000 × 30 days × 2 = 60,000;
// student punches add g = 0..1,939,999 to reach 2,000,000. For example, g = 500,000 gives day
// index 26, '1402/09/27', '09:20' and type 1. ANALYZE comes last so the timed queries are planned
// on current statistics.
const char *const kSeedAfterSchool[] = {
    "INSERT INTO tbl_GroupKari VALUES (1, 'اداري'), (2, 'آموزشي')",
    "INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3) VALUES"
    " (1, 'صبح', '07:30', '13:30', '00:00', '00:00', '00:00', '00:00'),"
    " (2, 'دو نوبت', '07:30', '12:00', '13:00', '17:00', '00:00', '00:00')",
    // Three years of both groups' calendars, Fridays at rest.
    "INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref)"
    " SELECT g, jalali_from_date(d::date), CASE WHEN extract(dow FROM d) = 5 THEN NULL ELSE g END"
    "   FROM generate_series(DATE '2023-03-21', DATE '2026-03-20', INTERVAL '1 day') d, generate_series(1, 2) g",
    "INSERT INTO tbl_Holiday SELECT '1403/07/' || lpad(g::text, 2, '0'), 1 FROM generate_series(10, 11) g",
    // 19,000 students, then 1,000 staff in the two groups.
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Center_Ref, Code, PersonType, Family, Name, FatherName, Group_Ref)"
    " SELECT CASE WHEN g <= 19000 THEN cl.ids[1 + g % array_length(cl.ids, 1)] END, (SELECT min(Center_Id) FROM Ans_Center), g,"
    "        CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی'])[1 + g % 10] || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10],"
    "        'پدر', CASE WHEN g > 19000 THEN 1 + g % 2 END"
    "   FROM cl, generate_series(1, 20000) g",
    // Mehr 1403 of the staff: an entry and an exit a day (60,000 punches).
    "INSERT INTO Ans_IO (Device, Student_Ref, xDate, xTime, Type, xDelete, User_Ref)"
    " SELECT 1, s.Student_Id, '1403/07/' || lpad(d::text, 2, '0'),"
    "        CASE WHEN t = 1 THEN '07:' || lpad((15 + (s.Student_Id + d) % 30)::text, 2, '0')"
    "             ELSE '13:' || lpad(((s.Student_Id * d) % 50)::text, 2, '0') END, t, 0, 100100"
    "   FROM Ans_Student s, generate_series(1, 30) d, generate_series(1, 2) t"
    "  WHERE s.PersonType = 1 ORDER BY d, t, s.Student_Id",
    // The students' punches over three years make up the 2,000,000.
    "INSERT INTO Ans_IO (Device, Student_Ref, xDate, xTime, Type, xDelete, User_Ref)"
    " SELECT 1, (SELECT min(Student_Id) FROM Ans_Student) + g % 19000,"
    "        (1402 + (g / 19000) / 34)::text || '/' || lpad((1 + ((g / 19000) / 3) % 12)::text, 2, '0') || '/'"
    "          || lpad((1 + (g / 19000) % 28)::text, 2, '0'),"
    "        lpad((7 + g % 3)::text, 2, '0') || ':' || lpad((g % 60)::text, 2, '0'), 1 + (g / 19000) % 2, 0, 100100"
    "   FROM generate_series(0, 1939999) g",
    "ANALYZE",
};

// Builds one school of 12 grades with 40 classes each, then adds the rows above; it stops at the
// first failing statement, which benchRun has already printed.
bool seed()
{
    return seedSchool(QString::fromUtf8("شاخه"), QString::fromUtf8("رشته"), 12, 40) && benchRun(kSeedAfterSchool);
}

// Ticks every staff member on the window's staff page.
bool tickStaff(TAttendanceReportWindow &w)
{
    // Page 1 holds the staff list; the list query is checked only after the page has been made
    // current.
    w.pages->setCurrentIndex(1);
    TDataSet *list = w.PrsList->listQuery();
    // Exactly 1,000 rows means the list holds only the seeded staff and no students; -1 in the
    // message means the window gave no list.
    if (!list || !list->isActive() || list->rowCount() != 1000) {
        out << "staff list: " << (list ? list->rowCount() : -1) << " rows, 1000 expected\n";
        return false;
    }
    // Runs before every timed run, outside the timer, so each PrintReport starts with all 1,000
    // staff ticked.
    w.PrsList->gridModel()->markAll();
    return true;
}
}

int main(int argc, char **argv)
{
    // Must run before QApplication is built, because the platform plugin is chosen when
    // QApplication is constructed.
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_workedhours"));
    // Short-circuits in order: a server must be named, the new database becomes the default
    // connection, and only then is it seeded.
    if (!server.found() || !server.openOwnDatabase() || !seed())
        return 1;
    // The counts are printed before any timing, so a seed that came out smaller than intended
    // shows up next to the figures.
    out << "members " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt() << ", punches "
        << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_IO")).toInt() << ", calendar days "
        << benchScalar(QStringLiteral("SELECT count(*) FROM tbl_GroupKariDtl")).toInt() << ", staff punches in the month "
        << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_IO i JOIN Ans_Student s ON s.Student_Id = i.Student_Ref"
                                      " WHERE s.PersonType = 1 AND i.xDate BETWEEN '1403/07/01' AND '1403/07/30'"))
               .toInt()
        << "\n";

    // Both data modules are owned by app and so last until main returns.
    new TDMMain(&app);
    new TDMAnsMain(&app);
    // The seed creates one center, so its lowest id is the school the windows report on.
    LoginContext().CenterId = benchScalar(QStringLiteral("SELECT min(Center_Id) FROM Ans_Center")).toInt();
    // Unlike bench_upgrade this is not clamped, so a value of 0, a negative value or text that is
    // not a number runs nothing and prints no figure.
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    int rc = 0;

    {
        TFrmAnsIoaKarkard w;
        // The window lives on the stack; deleting it on close would free it a second time.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // Covers days 1 to 30 of the seeded month, the 30 days that hold the staff punches.
        w.edDateAz->SetDateText(QStringLiteral("1403/07/01"));
        w.edDateTa->SetDateText(QStringLiteral("1403/07/30"));
        // With the summary ticked, one run produces both the detail rows and the total rows that
        // are checked below.
        w.cbSummary->setChecked(true);
        BenchSamples samples;
        for (int i = 0; i < runs && rc == 0; ++i) {
            if (!tickStaff(w)) {
                rc = 1;
                break;
            }
            bool ok = false;
            // Only PrintReport is timed. A failed run still adds its sample before the check below
            // ends the loop.
            samples.time([&] { ok = w.PrintReport(3); });
            // 30,000 detail rows is 1,000 staff × 30 days, one row per day that combines its entry
            // and exit. 1,000 totals is one row per staff member.
            if (!ok || w.detailRows()->rowCount() != 30000 || w.totalRows()->rowCount() != 1000) {
                out << "worked hours: the run failed or gave the wrong rows\n";
                rc = 1;
            }
        }
        // Empty when runs is 0 or less, or when the first tickStaff failed.
        if (!samples.isEmpty())
            benchFigure(QStringLiteral("worked hours, 1,000 staff, one month, detail and summary"), samples, 2000);
        w.close();
    }
    {
        TFrmAnsIoaReportSatri w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        w.cbYear->setCurrentText(QStringLiteral("1403"));
        // The seventh entry of the month list, the month the staff punches were seeded in.
        w.cbMonth->setCurrentIndex(6);
        BenchSamples samples;
        for (int i = 0; i < runs && rc == 0; ++i) {
            if (!tickStaff(w)) {
                rc = 1;
                break;
            }
            bool ok = false;
            samples.time([&] { ok = w.PrintReport(3); });
            // The grid has one row per ticked staff member plus one more: 1,000 + 1.
            if (!ok || w.gridRows()->rowCount() != 1001) {
                out << "grid: the run failed or gave the wrong rows\n";
                rc = 1;
            }
        }
        if (!samples.isEmpty())
            benchFigure(QStringLiteral("monthly grid, 1,000 staff"), samples, 2000);
        w.close();
    }
    return rc;
}
