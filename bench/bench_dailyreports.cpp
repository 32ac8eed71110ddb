// Daily reports at a large school's size: 20,000 students and 100,000
// reports of the school year. Measures one report written for 500 marked
// students (the save, with the grid reloaded after it) and each keystroke of
// the report list's filters over the year's reports.
// Targets: the save under 1 s, a keystroke under 100 ms.
//
//   bench_dailyreports [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// works in a database of its own and drops it afterwards (--keep leaves it).
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "AnsMainDM.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsReportStudent.h"
#include "FrmAnsReportStudentReport.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"

namespace {
// Shared output stream; it is flushed right after the seed count so that line appears before the
// windows start work.
QTextStream &out = benchOut();

// Seeds one school with 40 classes and 20,000 students placed by 1 + g % 40, plus 100,000 reports
// in year 7, the year the login is set to below. Report g goes to student 1 + g % 20000, so each
// student gets five, and its date steps through 270 days from the first. Odd g need a follow-up
// and carry a person responsible; even g have neither. The closing ANALYZE gives the planner
// statistics before anything is timed.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (1, 'نظري')",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (1, 'رياضي')",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (1, 'دهم')",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT 1, 'کلاس ' || g FROM generate_series(1, 40) g",
    "INSERT INTO Ans_Student (Class_Ref, Code, PersonType, Family, Name, Center_Ref, Password)"
    " SELECT 1 + g % 40, g, 0,"
    "        (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی','رحيمي'])[1 + g % 10]"
    "          || ' ' || g,"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا'])[1 + g % 8], 1, '1'"
    "   FROM generate_series(1, 20000) g",
    "INSERT INTO Ans_ReportType (ReportType) VALUES ('انضباطي'), ('آموزشي'), ('تشويقي')",
    "INSERT INTO Ans_ReportStd (Serial, Student_Ref, xYear_Ref, xDate, ReportType_Ref, ReportTitle, xUser, xBody,"
    "                           NiazBePeigiri, MasoolPeigiri, Description)"
    " SELECT g, 1 + g % 20000, 7, TIMESTAMP '2025-09-23' + (g % 270) * INTERVAL '1 day', 1 + g % 3,"
    "        (ARRAY['غيبت','تاخير','تشويق','تذکر','ملاقات اوليا'])[1 + g % 5] || ' ' || g % 97, 'کاربر دورف',"
    "        'دانش آموز در تاريخ ياد شده ' || (ARRAY['در کلاس حاضر نبود','با تاخير آمد','کار خوبي کرد'])[1 + g % 3]"
    "          || ' و موضوع با اولياي او در ميان گذاشته شد. شماره ' || g,"
    "        g % 2, CASE WHEN g % 2 = 1 THEN 'معاون' ELSE '' END, ''"
    "   FROM generate_series(1, 100000) g",
    "ANALYZE",
};

}

int main(int argc, char **argv)
{
    // With no platform set, the offscreen one lets the windows be shown and painted without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // If the server is not found or a database of its own cannot be opened, the run ends with 1
    // before anything is seeded.
    BenchServer server(QStringLiteral("bench_dailyreports"));
    if (!server.found())
        return 1;
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        if (!benchRun(kSeed))
            return 1;
        out << "seeded " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt() << " students and "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_ReportStd")).toInt() << " reports\n";
        out.flush();

        // Both data modules are made before any form and parented to the application, so they live
        // until exit; their pointers are not used here.
        auto *dmMain = new TDMMain(&app);
        auto *dm = new TDMAnsMain(&app);
        Q_UNUSED(dmMain);
        Q_UNUSED(dm);
        // CenterId 1 is the only seeded school, and YearId 7 is the year of every seeded report.
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().CenterId = 1;
        LoginContext().YearId = 7;
        // Every message dialog is answered with OK, so no modal box stops a timed click; the
        // script is uninstalled after both measurements.
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });

        // One report for 500 marked students, five times.
        BenchSamples saves;
        {
            auto *w = new TFrmAnsReportStudent;
            w->show();
            // Five rounds, stopping after the first one whose save wrote a wrong count.
            for (int round = 0; round < 5 && rc == 0; ++round) {
                const int before = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_ReportStd")).toInt();
                // A fresh report is started and its students and fields are filled before the
                // timer starts, so only the save is measured.
                w->Btn_NewClick();
                // Rows r * 7 + round give 500 marked rows per round, shifted by the round: round 2
                // marks rows 2, 9, 16 and so on up to 3495.
                for (int r = 0; r < 500; ++r)
                    w->gridModel()->setMarked(r * 7 + round, true);
                w->dblReportType->setCurrentIndex(0);
                w->edt_Title->setText(QStringLiteral("اردوي علمي"));
                w->m_Body->setPlainText(QStringLiteral("دانش آموزان در اردوي علمي شرکت کردند."));
                QElapsedTimer t;
                t.start();
                w->btn_SaveClick();
                // Microseconds, from the elapsed nanoseconds divided by 1000.
                saves.add(t.nsecsElapsed() / 1000);
                // The new rows are counted in the table itself, so a save that wrote one report
                // per marked student shows exactly 500.
                const int written = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_ReportStd")).toInt() - before;
                if (written != 500) {
                    out << "the save wrote " << written << " reports for 500 students\n";
                    rc = 1;
                }
            }
            w->close();
            delete w;
        }
        // The save figure is printed only when every round wrote 500 reports; 1000 ms is the
        // header's target.
        if (rc == 0)
            benchFigure(QStringLiteral("one report for 500 students"), saves, 1000);

        // Keystrokes in the report list over the whole year.
        BenchSamples keys;
        {
            auto *w = new TFrmAnsReportStudentReport;
            w->show();
            // The date box is switched off once, before any timing, so every keystroke below runs
            // with it off.
            w->cbDate->setChecked(false);
            const QList<QPair<QLineEdit *, QString>> typing{
                {w->srch_Matn, QStringLiteral("با تاخير")}, {w->srch_Family, QStringLiteral("کریمی 1")},
                {w->srch_Mozoo, QStringLiteral("ملاقات")}, {w->srch_Masool, QStringLiteral("معاون")}};
            // Each text is typed as its growing prefixes, one setText per length, so a five-letter
            // text adds five samples; only setText is inside the timer.
            for (const auto &[box, text] : typing) {
                for (int i = 1; i <= text.size(); ++i) {
                    QElapsedTimer t;
                    t.start();
                    box->setText(text.left(i));
                    keys.add(t.nsecsElapsed() / 1000);
                }
                // The box is emptied before the next one is typed into, so each filter is timed
                // alone rather than narrowed by the previous text.
                box->clear();
            }
            // The label carries the table's current row count, which after five good saves is
            // 100,000 + 5 × 500 = 102,500.
            benchFigure(QStringLiteral("report list over %1 reports, each keystroke")
                            .arg(benchScalar(QStringLiteral("SELECT count(*) FROM Ans_ReportStd")).toInt()),
                        keys, 100);
            w->close();
        }
        MessageDlgScript::uninstall();
    }
    // 0, or 1 when a save wrote a wrong count.
    return rc;
}
