// The call log, the call charts and the prompt checker over a busy school:
// 3,000 students, 200 staff, 1,000,000 calls over two years (about 1,370 a
// day) and 20,000 caller message files. Measures a day's calls opening in
// the call-log window and each search keystroke there, the monthly chart of
// a school year and the daily chart of a month, and the prompt checker over
// 5,000 files with 3,000 expected prompts.
// Targets: list and keystroke under 50 ms, monthly chart under 500 ms, daily
// chart under 100 ms, prompt checker under 2 s.
//
//   bench_calls [--host SOCKET_DIR] [--keep]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchSupport.h"
#include "ChartPanel.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsIncomeCall.h"
#include "FrmAnsIncomeCallDateNemudar.h"
#include "FrmAnsRepTelGooyaAmalkard.h"
#include "Report.h"
#include "ReportSupport.h"
#include "AnsMainDM.h"
#include "Jalali.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "PromptCheck.h"
#include "PromptFolder.h"
#include "WaveFile.h"

#include <QComboBox>
#include <QTabWidget>

namespace {
QTextStream &out = benchOut();

// Statements run in order, and each one reads the ids the ones before it made. Of the 3,200
// people, g up to 3000 are students (PersonType 0, class 1 + g % 100) and the last 200 are staff
// with no class. Every tenth code has 1000000 added, so g = 10 gets 1000010. The calls come 63 s
// apart from 2024-03-20, so 1,000,000 rows cover about 729 days. Each EndTime adds g % 300
// seconds, and lesson codes run from 10001 to 12948.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT Center_Id, 'نظري' FROM Ans_Center",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT Shakhe_Id, 'رياضي' FROM Ans_Shakhe",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT Reshte_Id, 'دهم' FROM Ans_Reshte",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, 'كلاس ' || g FROM Ans_Paye p, generate_series(1, 100) g",
    "INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name)"
    " SELECT CASE WHEN g <= 3000 THEN 1 + g % 100 END, CASE WHEN g % 10 = 0 THEN 1000000 + g ELSE g END,"
    "        CASE WHEN g <= 3000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی'])[1 + g % 10]"
    "          || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10]"
    "   FROM generate_series(1, 3200) g",
    // Two years from 1403/01/01 (2024-03-20), one call every 63 seconds.
    "INSERT INTO Ans_IncomeCall (Student_Ref, CallNumber, StartTime, EndTime)"
    " SELECT 1 + g % 3200, '0912' || (1000000 + g % 9000000), TIMESTAMP '2024-03-20' + g * INTERVAL '63 seconds',"
    "        TIMESTAMP '2024-03-20' + g * INTERVAL '63 seconds' + (g % 300) * INTERVAL '1 second'"
    "   FROM generate_series(0, 999999) g",
    // Expected prompts: 2,948 lessons and the 52 fixed ones.
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName) SELECT (10000 + g)::text, 'درس ' || g"
    "   FROM generate_series(1, 2948) g",
    "ANALYZE Ans_Student, Ans_IncomeCall, Ans_LessonList",
};
}

int main(int argc, char **argv)
{
    // The offscreen platform is used unless the caller already chose one, so the windows below can
    // be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_calls"));
    if (!server.openOwnDatabase())
        return 1;
    QTemporaryDir program;
    // Message and prompt files are written under this temporary folder. It is cleared again before
    // the folder is deleted at the end.
    ProgramFolder::setPath(program.path());
    int rc = 0;
    {
        QElapsedTimer t;
        t.start();
        if (!benchRun(kSeed))
            return 1;
        // 20,000 message files of calls spread over the two years.
        QDir(program.path()).mkpath(QStringLiteral("pMessageReceive"));
        // The names run from 50.wav to 1000000.wav in steps of 50. Opening a file for writing
        // leaves it empty, which is all the listing needs.
        for (int i = 1; i <= 20000; ++i) {
            QFile f(program.filePath(QStringLiteral("pMessageReceive/%1.wav").arg(i * 50)));
            f.open(QIODevice::WriteOnly);
        }
        // 5,000 prompt files: lessons (half of them missing), exam names, menu.
        const QVector<qint16> tone(400, 1000);
        // Index 0 to 1473 gives 1474 lesson files, 10001 to 11474, which is half of the 2948
        // lesson codes. Index 1474 to 3999 gives 2526 exam names and 4000 to 4999 gives 1000
        // number prompts, 5000 in all.
        for (int i = 0; i < 5000; ++i) {
            const QString rel = i < 1474 ? QStringLiteral("pLesson/%1.wav").arg(10001 + i)
                              : i < 4000 ? QStringLiteral("pExamName/x%1.wav").arg(i)
                                         : QStringLiteral("pNumber/n%1.wav").arg(i);
            WritePromptFile(program.filePath(rel), tone);
        }
        out << "seeded " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_IncomeCall")).toLongLong()
            << " calls, 20000 message files and 5000 prompt files in " << t.elapsed() << " ms\n";
        out.flush();

        // Both data modules have the application as parent, so they last until it ends. They must
        // exist before any window that uses them is built.
        new TDMMain(&app);
        new TDMAnsMain(&app);
        // The session runs as the built-in admin at the seeded center, so the windows do not
        // filter the calls out.
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().IsAdmin = 1;
        LoginContext().CenterId = benchScalar(QStringLiteral("SELECT min(Center_Id) FROM Ans_Center")).toInt();
        // Every message box is answered OK, so no modal dialog stops the run.
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });

        BenchSamples dayOpen, keys, month, daily, checker;
        QElapsedTimer step;
        // A day's calls, on 20 days of the two years.
        auto *w = new TFrmAnsIncomeCall;
        w->show();
        for (int d = 0; d < 20; ++d) {
            // The days are 31 apart from 2024-04-01, so d = 19 gives the day 589 days later. Only
            // the change to the end date is timed, after the start date has been set to the same
            // day.
            const QDate day = QDate(2024, 4, 1).addDays(d * 31);
            w->EdtDateAz->setDateValue(day.startOfDay());
            step.start();
            w->EdtDateTa->setDateValue(day.startOfDay()); // reopens
            dayOpen.add(step.nsecsElapsed() / 1000);
        }
        // This is the row count of the last day opened.
        const int perDay = w->qrCall->rowCount();
        BenchSamples listing, queryOnly;
        // The folder listing and the reopening of the statement are timed apart, to show how much
        // of an opening each one takes.
        for (int r = 0; r < 10; ++r) {
            TPromptFolder messages(QStringLiteral("pMessageReceive"));
            listing.time([&] { messages.refresh(); });
            queryOnly.time([&] { w->qrCall->close(); w->qrCall->open(); });
        }
        // Each inserted character and each backspace is its own sample, so "1000" gives 8 samples
        // and leaves the box empty again. Three rounds of the three boxes give 66 samples.
        auto typeInto = [&](TKvpEditBox *box, const QString &text) {
            for (const QChar ch : text) {
                step.start();
                box->insert(QString(ch));
                keys.add(step.nsecsElapsed() / 1000);
            }
            for (int n = 0; n < text.size(); ++n) {
                step.start();
                box->backspace();
                keys.add(step.nsecsElapsed() / 1000);
            }
        };
        for (int r = 0; r < 3; ++r) {
            typeInto(w->SrchCode, QStringLiteral("1000"));
            // These code points are the Arabic kaf and yeh, the forms many seeded family names
            // use.
            typeInto(w->SrchFamily, QString::fromUtf16(u"\u0643\u0631\u064A\u0645"));
            typeInto(w->SrchName, QStringLiteral("علي"));
        }
        w->close();
        delete w;

        auto *c = new TFrmAnsIncomeCallDateNemudar;
        c->show();
        c->cbYear->setCurrentIndex(c->cbYear->findText(QStringLiteral("1403")));
        for (int r = 0; r < 10; ++r) {
            step.start();
            c->RefreshChart();
            month.add(step.nsecsElapsed() / 1000);
        }
        // This should be 12, one for each month of the school year. It is checked below.
        const int months = c->ChartMonth->values().size();
        c->PageControl->setCurrentIndex(0);
        // m = 0 to 5 takes months 7 to 12 of 1403 and m = 6 to 11 takes months 1 to 6 of 1404. For
        // example, m = 6 gives jm = 1 + 12 % 12 = 1. Each range runs from day 1 to the month's
        // last day.
        for (int m = 0; m < 12; ++m) {
            const int y = m < 6 ? 1403 : 1404;
            const int jm = 1 + (m + 6) % 12;
            c->EdtDateAz->setDateValue(Jalali::toGregorian(y, jm, 1).startOfDay());
            c->EdtDateTa->setDateValue(Jalali::toGregorian(y, jm, Jalali::monthLength(y, jm)).startOfDay());
            step.start();
            c->RefreshChart();
            daily.add(step.nsecsElapsed() / 1000);
        }
        const int days = c->ChartDay->values().size();
        delete c;

        int damaged = 0, missing = 0, looked = 0;
        // A new checker is built each round, so no listing carries over. The time covers the
        // folder scan and the database lookup together.
        for (int r = 0; r < 3; ++r) {
            step.start();
            TPromptCheck check;
            check.listFolders();
            damaged = check.damagedFiles().size();
            // 3000 prompts are expected: the 2948 lessons and 52 fixed ones. Of these, 1474
            // lessons have no file and none of the 52 fixed ones do, so 1474 + 52 are missing.
            const TPromptCheck::Missing m = check.missingPrompts(QSqlDatabase::database());
            missing = m.missing;
            looked = m.lookedAt;
            checker.add(step.nsecsElapsed() / 1000);
        }
        // The usage report of 40 students, to PDF.
        BenchSamples usage;
        {
            TReport::setProgramDir(program.path());
            QDir(program.path()).mkpath(QStringLiteral("pRep"));
            // The report needs its template under the program folder's pRep.
            QFile::copy(QStringLiteral(TELVARINO_SOURCE_DIR "/install/pRep/CallStdReport.html"),
                        program.filePath(QStringLiteral("pRep/CallStdReport.html")));
            InstallReportHooks();
            // The year row the report reads is made here, and its new id becomes the session's
            // year.
            LoginContext().YearId = benchScalar(QStringLiteral(
                "INSERT INTO Ans_Year (Center_Ref, xYear) SELECT min(Center_Id), '1403' FROM Ans_Center RETURNING xYear_Id")).toInt();
            auto *u = new TFrmAnsRepTelGooyaAmalkard;
            u->show();
            QList<int> ids;
            // The ids run from 70 to 2800 in steps of 70, one page each, so 40 pages are expected.
            for (int i = 1; i <= 40; ++i)
                ids << i * 70;
            for (int r = 0; r < 3; ++r) {
                step.start();
                TReport report;
                const bool ok = u->PrepareReport(ids, report) && report.exportPdf(program.filePath(QStringLiteral("usage.pdf")));
                usage.add(step.nsecsElapsed() / 1000);
                // A failure marks the exit code but lets the other rounds and figures run.
                if (!ok || report.pageCount() != 40) {
                    out << "usage report failed: " << report.lastError() << " pages " << report.pageCount() << " "
                        << (MessageDlgScript::recorded().isEmpty() ? QString() : MessageDlgScript::recorded().last().message)
                        << "\n";
                    rc = 1;
                }
            }
            delete u;
        }
        MessageDlgScript::uninstall();
        out << "calls of a day: " << perDay << "; months in the school year: " << months << "; days in a month: " << days
            << "; prompts looked up: " << looked << ", missing " << missing << ", damaged files " << damaged << "\n";
        // A wrong count fails the run, but the figures below are still printed.
        if (months != 12 || looked != 3000 || missing != 1474 + 52 || damaged != 0)
            rc = 1;

        benchFigure(QStringLiteral("listing the 20000 message files"), listing, QStringLiteral("part of each opening"));
        benchFigure(QStringLiteral("the day's statement alone"), queryOnly, QStringLiteral("part of each opening"));
        benchFigure(QStringLiteral("a day's calls open"), dayOpen, 50);
        benchFigure(QStringLiteral("call search keystroke"), keys, 50);
        benchFigure(QStringLiteral("monthly chart of a school year"), month, 500);
        benchFigure(QStringLiteral("daily chart of a month"), daily, 100);
        benchFigure(QStringLiteral("prompt checker, 5000 files and 3000 prompts"), checker, 2000);
        benchFigure(QStringLiteral("usage report of 40 students to PDF"), usage, 3000);
    }
    // The folder path is cleared while the temporary folder still exists, before it is removed.
    ProgramFolder::setPath(QString());
    return rc;
}
