// 500 numeric report cards of 15 lessons with photos, in a school of 3,000
// students and 1,000,000 score rows: the report-card window prepares the
// averages and ranks of both grades, reads every card line in one statement
// and the cards are written to PDF. Target: under 10 s and under 500 MB peak
// memory.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <ctime>

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsRepKarname.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"

namespace {
// Reads the process's peak resident memory from the VmHWM line of /proc/self/status, in kB as the
// kernel prints it, and returns -1 if the file cannot be opened or has no such line.
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// 12 grades of 10 classes of 25 students; 15 lessons; 22 exams of the year
// with a score in every lesson (990,000 rows) and 10,000 of an older year.
// Each score is 0..20 of 20, one in forty absent.
const char *const kSeed[] = {
    // The new database's own school is school 1.
    "UPDATE Ans_Center SET CenterName = 'دبيرستان نمونه دولتي' WHERE Center_Id = 1",
    "INSERT INTO Ans_Year (xYear_Id, Center_Ref, xYear, ActiveYear) VALUES (1, 1, '1402', 0), (2, 1, '1403', 1)",
    "INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (1, 1, 'نظري')",
    "INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (1, 1, 'رياضي')",
    "INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) SELECT g, 1, 'پايه ' || g FROM generate_series(1, 12) g",
    "INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName, ScoreType)"
    " SELECT c, (c - 1) / 10 + 1, 'كلاس ' || c, 0 FROM generate_series(1, 120) c",
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib)"
    " SELECT 'L' || l, (ARRAY['رياضي','فيزيك','شيمي','زيست','ادبيات','عربي','زبان','ديني','تاريخ','جغرافيا',"
    "'هنر','ورزش','فلسفه','منطق','آمار'])[l], 1 + l % 3 FROM generate_series(1, 15) l",
    "INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref, KarnameRow)"
    " SELECT g, 'L' || l, l FROM generate_series(1, 12) g, generate_series(1, 15) l",
    "INSERT INTO Ans_Azmoon (Azmoon_Id, Center_Ref, Row, AzmoonName)"
    " SELECT a, 1, a, 'آزمون ' || a FROM generate_series(1, 23) a",
    "INSERT INTO Ans_Student (Student_Id, PersonType, Code, Name, Family, FatherName, Class_Ref, Center_Ref)"
    " SELECT s, 0, 100000 + s, 'نام' || s, 'خانوادگي' || lpad(s::text, 4, '0'), 'پدر', (s - 1) / 25 + 1, 1"
    " FROM generate_series(1, 3000) s",
    "INSERT INTO Ans_Student (Student_Id, PersonType, Code, Name, Family, Center_Ref)"
    " SELECT 5000 + t, 1, 9000 + t, 'دبير', 'شماره ' || t, 1 FROM generate_series(1, 15) t",
    "INSERT INTO Ans_TeacherLesson (Student_Ref, Class_Ref, LessonCodeAmoozesh_Ref)"
    " SELECT 5000 + l, c, 'L' || l FROM generate_series(1, 120) c, generate_series(1, 15) l",
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, Num, AzNum, DateNum)"
    " SELECT s, 2, 'L' || l, a, (s - 1) / 25 + 1,"
    "        CASE WHEN (s * 7 + l * 13 + a) % 40 = 0 THEN -1 ELSE (s * 31 + l * 17 + a * 7) % 21 END, 20,"
    "        TIMESTAMP '2024-09-22' + (a * 7) * interval '1 day'"
    " FROM generate_series(1, 3000) s, generate_series(1, 15) l, generate_series(1, 22) a",
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, Num, AzNum, DateNum)"
    " SELECT s, 1, 'L' || (s % 15 + 1), 23, (s - 1) / 25 + 1, 15, 20, TIMESTAMP '2023-10-01'"
    " FROM generate_series(1, 3000) s, generate_series(1, 3) k",
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, Num, AzNum, DateNum)"
    " SELECT s, 1, 'L1', 23, (s - 1) / 25 + 1, 12, 20, TIMESTAMP '2023-10-02' FROM generate_series(1, 1000) s",
    "ANALYZE Ans_Score", "ANALYZE Ans_Student", "ANALYZE Ans_Class", "ANALYZE Ans_Lesson", "ANALYZE Ans_TeacherLesson",
};
}

// Seeds the database, writes the template and pictures into a temporary program directory, and
// sets up the data modules and login. It then times the report-card window in exam mode through to
// PDF, and again in date mode up to the cards' set-up.
int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when the environment names none, so the windows need
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_reportcards"));
    // Stops at the first step that fails, so the seed never runs without a server and database.
    if (!server.found() || !server.openOwnDatabase() || !benchRun(kSeed))
        return 1;
    // A value that is not a number gives 0 runs; then no figures are sampled, pages stays 0 and
    // the program exits 1.
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    TReport::setLayoutThreads(server.argument(QStringLiteral("--layout-threads"), QStringLiteral("0")).toInt());
    benchOut() << "score rows: " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Score")).toString()
               << ", students: 3000\n";

    // The temporary directory becomes the report's program directory and is removed, with every
    // picture and the PDF in it, when main returns.
    QTemporaryDir dir;
    TReport::setProgramDir(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("pImage")));
    QDir().mkpath(dir.filePath(QStringLiteral("pRep")));
    // The card template is copied from the source tree into the pRep folder of the temporary
    // directory.
    QFile::copy(QStringLiteral(TELVARINO_SOURCE_DIR "/install/pRep/Karname.html"),
                dir.filePath(QStringLiteral("pRep/Karname.html")));
    // A 140×140 white image with a green circle, saved as Arm.jpg at the root of the temporary
    // directory.
    QImage arm(140, 140, QImage::Format_RGB32);
    arm.fill(Qt::white);
    { QPainter p(&arm); p.setBrush(Qt::darkGreen); p.drawEllipse(10, 10, 120, 120); }
    arm.save(dir.filePath(QStringLiteral("Arm.jpg")));
    // The 500 cards are grades 1 and 2 (students 1..500), each with a photo.
    for (int s = 1; s <= 500; ++s) {
        // One 90×120 picture per student, whose hue is (s × 37) mod 360 (s = 10 gives 10). Its
        // file name is the student's code 100000 + s, the same code the seed gives student s.
        QImage photo(90, 120, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv((s * 37) % 360, 120, 220));
        { QPainter p(&photo); p.setBrush(Qt::darkGray); p.drawEllipse(20, 15, 50, 60); p.drawRect(10, 80, 70, 40); }
        photo.save(dir.filePath(QStringLiteral("pImage/%1.jpg").arg(100000 + s)), "JPG", 85);
    }

    InstallReportHooks();
    new TDMMain(&app);
    new TDMAnsMain(&app);
    // Logs in as the built-in admin at school 1 in year 2, the year the seed marks active, with
    // the same station code on every run.
    TLoginContext &ctx = LoginContext();
    ctx.UserId = BuiltInAdminId;
    ctx.IsAdmin = 1;
    ctx.CenterId = 1;
    ctx.YearId = 2;
    ctx.StationCode = QStringLiteral("10.0.0.7");
    // Whatever this scope collects is printed if a preparation fails.
    MessageDlgScript::Scope quiet;

    auto *w = new TFrmAnsRepKarname;
    w->show();
    QCoreApplication::processEvents();
    // Exam 11 is chosen in the window's exam list before any card is made.
    w->dblAzmoon->query()->locate(QStringLiteral("Azmoon_Id"), 11);
    // Peak memory before any card, printed beside the final peak.
    const long baseKb = peakKb();
    // The 500 cards: every student of grades 1 and 2.
    auto markTheCards = [w] {
        // Marks each listed row of grades 1 and 2. Student 500 is in class (499 / 25) + 1 = 20 of
        // grade 2, while student 501 falls in class 21 of grade 3, so 500 rows are marked.
        TDataSet *list = w->listQuery();
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->value(r, QStringLiteral("Paye_Id")).toInt() <= 2)
                w->gridModel()->setMarked(r, true);
    };

    // The whole figure holds the three parts plus the report's teardown, since the report is freed
    // at the block's end before the total is read.
    BenchSamples whole, prepare, layout, pdf;
    int pages = 0;
    // clock() counts only this process's processor time, so the server's work on the statements is
    // left out.
    const std::clock_t cpuStart = std::clock();
    for (int run = 0; run < runs; ++run) {
        markTheCards();
        const QString file = dir.filePath(QStringLiteral("cards.pdf"));
        bool ok = true;
        QElapsedTimer total;
        total.start();
        {
            TReport report;
            // The window's preparation fills the report; the layout is timed apart, only when that
            // preparation succeeded.
            prepare.time([&] { ok = w->PrintReportCards(report); });
            if (ok)
                layout.time([&] { ok = report.prepare(); });
            if (!ok) {
                benchOut() << "preparation failed: " << report.lastError() << "\n";
                // Every message the quiet scope collected is printed before the program exits 1.
                for (const QString &t : quiet.texts())
                    benchOut() << t << "\n";
                return 1;
            }
            // The page count of the last run is the one checked against 500 at the end.
            pages = report.pageCount();
            pdf.time([&] { ok = report.exportPdf(file); });
        }
        // Nanoseconds divided by 1000, i.e. microseconds.
        whole.add(total.nsecsElapsed() / 1000);
        if (!ok) {
            benchOut() << "PDF failed\n";
            return 1;
        }
    }
    // Processor milliseconds per run. For example, 6,000,000 ticks at 1,000,000 per second over 3
    // runs gives 2000 ms; qMax keeps 0 runs from dividing by zero.
    const long cpuMs = long((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC) / qMax(1, runs);
    // Taken after every exam-mode run, so it covers the largest report made.
    const long peak = peakKb();

    // The same 500 cards over the whole school year (22 exams), no layout:
    // the averages, ranks and card lines the database prepares, then the
    // cards set up on the station. The card lines' opening marks the border:
    // it starts once the averages are prepared and the station's work starts
    // when it ends.
    BenchSamples dateMode, dateAverages, dateDatabase, dateStation;
    int dateLines = 0;
    w->rbDate->setChecked(true);
    // The range 2024-09-22 to 2025-06-21 holds each scored exam of year 2, dated 2024-09-29 (exam
    // 1) to 2025-02-23 (exam 22), and none of the 2023 scores.
    w->edDateAz->setDateValue(QDate(2024, 9, 22).startOfDay());
    w->edDateTa->setDateValue(QDate(2025, 6, 21).startOfDay());
    // The card lines are found by object name; without them the timings cannot be split, so the
    // program stops.
    TDataSet *cardLines = w->findChild<TDataSet *>(QStringLiteral("qrCardLines"));
    if (!cardLines) {
        benchOut() << "the window has no card lines\n";
        return 1;
    }
    QElapsedTimer dateRun;
    qint64 linesStart = -1, linesEnd = -1;
    // The two signals stamp elapsed nanoseconds of the current run. They are connected once, and
    // the lambdas capture by reference.
    QObject::connect(cardLines, &TDataSet::beforeOpen, cardLines, [&] { linesStart = dateRun.nsecsElapsed(); });
    QObject::connect(cardLines, &TDataSet::afterOpen, cardLines, [&] { linesEnd = dateRun.nsecsElapsed(); });
    for (int run = 0; run < runs; ++run) {
        markTheCards();
        TReport report;
        // Both stamps return to -1 so that a run in which the lines never open fails the check
        // below.
        linesStart = linesEnd = -1;
        // The last run's lines and report are let go before the clock
        // starts: freeing them is the station's work, not the database's.
        cardLines->close();
        // Deletions queued with deleteLater run now, then the remaining events, so none of that
        // work lands inside the timed run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        dateRun.start();
        const bool ok = w->PrintReportCards(report);
        const qint64 end = dateRun.nsecsElapsed();
        dateLines = cardLines->rowCount();
        // A start below 0 means the lines never began to open; an end below the start means they
        // never finished.
        if (!ok || linesStart < 0 || linesEnd < linesStart) {
            benchOut() << "date-mode preparation failed\n";
            return 1;
        }
        // The run splits at the stamps: averages is start to opening, database is start to opened,
        // station is opened to end. With a 3.0 s run, opening at 0.8 s and opened at 1.9 s, that
        // gives 0.8, 1.9 and 1.1 s.
        dateMode.add(end / 1000);
        dateAverages.add(linesStart / 1000);
        dateDatabase.add(linesEnd / 1000);
        dateStation.add((end - linesEnd) / 1000);
    }
    benchOut() << "date mode: " << dateLines << " card lines\n";
    benchOut() << "report cards: 500, pages: " << pages << "\n";
    // Figures given a number are checked against that many milliseconds; the ones given a text
    // only carry a note.
    benchFigure(QStringLiteral("500 report cards, prepared by the window and written as PDF"), whole, 10000);
    benchFigure(QStringLiteral("  of which averages, ranks and card lines"), prepare,
                QStringLiteral("part of the figure above"));
    benchFigure(QStringLiteral("  of which the cards laid out"), layout, QStringLiteral("part of the figure above"));
    benchFigure(QStringLiteral("  of which the PDF"), pdf, QStringLiteral("part of the figure above"));
    benchFigure(QStringLiteral("500 report cards over a school year of 22 exams, prepared by the window"), dateMode,
                QStringLiteral("its part in the database has one"));
    benchFigure(QStringLiteral("  of which prepared in the database (averages, ranks and card lines)"), dateDatabase,
                2000);
    benchFigure(QStringLiteral("    of which the chosen students, their averages and ranks"), dateAverages,
                QStringLiteral("part of the figure above"));
    benchFigure(QStringLiteral("  of which the cards set up on the station"), dateStation,
                QStringLiteral("part of the figure above"));
    benchOut() << "processor time of one run of the station: " << cpuMs
               << " ms (the server's work not counted; wall time suffers when the machine is busy)\n";
    benchOut() << "report cards, peak memory: " << peak / 1024 << " MB, before the cards " << baseKb / 1024
               << " MB (target < 500 MB)\n";
    delete w;
    // A card without its page, or a year without its lines, is a fault, not a figure.
    return pages == 500 && dateLines >= 500 * 15 * 22 * 9 / 10 ? 0 : 1;
}
