// The teacher report over a large school: 3,000 students in 6 grades of 500
// (20 classes each), 15 lessons and 4 exams a year for five years, about
// 1,000,000 score rows. Measures the report's refresh (statistics, score
// frequencies and the pass counts of one class and lesson) for one exam and
// for a date range over the whole current year.
// Target: each refresh under 300 ms.
//
//   bench_teacherreport [--host SOCKET_DIR] [--keep] [--runs N]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>

#include "AnsMainDM.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "RepAnsRepAmalDabir.h"

namespace {
QTextStream &out = benchOut();

const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) SELECT 1, (1398 + g)::text, CASE WHEN g = 5 THEN 1 ELSE 0 END"
    "  FROM generate_series(1, 5) g",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (1, 'نظري')",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (1, 'رياضي')",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT 1, 'پايه ' || g FROM generate_series(1, 6) g",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
    "  FROM Ans_Paye p, generate_series(1, 20) g",
    // 25 students in each of the 120 classes.
    "INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, Center_Ref)"
    " SELECT 1 + (g - 1) / 25, g, 0, 'خانواده ' || (g % 97), 'علي', 1 FROM generate_series(1, 3000) g",
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib)"
    " SELECT 'L' || g, 'درس ' || g, 1 + g % 3 FROM generate_series(1, 15) g",
    "INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) SELECT p.Paye_Id, 'L' || g"
    "  FROM Ans_Paye p, generate_series(1, 15) g",
    "INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonName) SELECT 1, g, 'آزمون ' || g FROM generate_series(1, 20) g",
    // Exam e of year y is exam 4*(y-1)+e, dated 40 days apart from the year's start.
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, User_Ref,"
    "                       Num, AzNum, DateNum)"
    " SELECT s.Student_Id, y, 'L' || l, 4 * (y - 1) + e, s.Class_Ref, 100100,"
    "        CASE WHEN (s.Student_Id + l + e) % 40 = 0 THEN -1 ELSE ((s.Student_Id * 7 + l * 3 + e) % 81) / 4.0 END,"
    "        20, TIMESTAMP '2019-09-23' + (y - 1) * INTERVAL '1 year' + e * INTERVAL '40 days'"
    "   FROM Ans_Student s, generate_series(1, 5) y, generate_series(1, 4) e, generate_series(1, 15) l",
    // Rows prepared but not scored yet.
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, AzNum, DateNum)"
    " SELECT 1 + g % 3000, 5, 'L' || (1 + g % 15), 20, 1 + (g % 3000) / 25, 20, TIMESTAMP '2024-03-01'"
    "   FROM generate_series(1, 100000) g",
    "ANALYZE Ans_Score", "ANALYZE Ans_Student", "ANALYZE Ans_Class", "ANALYZE Ans_LessonList",
};
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_teacherreport"));
    if (!server.openOwnDatabase())
        return 1;
    QElapsedTimer t;
    t.start();
    if (!benchRun(kSeed))
        return 1;
    out << "seeded " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Score")).toLongLong() << " scores in "
        << t.elapsed() << " ms\n";
    out.flush();

    new TDMMain(&app);
    new TDMAnsMain(&app);
    TLoginContext &ctx = LoginContext();
    ctx.UserId = BuiltInAdminId;
    ctx.CenterId = 1;
    ctx.YearId = 5;
    ctx.IsAdmin = 1;
    ctx.StationCode = QStringLiteral("10.0.0.7");

    int rc = 0;
    auto *w = new TRepAnsRepAmalDabir;
    w->show();
    QCoreApplication::processEvents();
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("7")).toInt();

    // Class 3 of the first grade, its lesson "درس 1", the year's second exam.
    w->qrClass->locate(QStringLiteral("Class_Id"), 3);
    w->qrLesson->locate(QStringLiteral("LessonCodeAmoozesh"), QStringLiteral("L1"));
    w->cbAzmoon->setCurrentIndex(w->cbAzmoon->findData(18));
    BenchSamples exam;
    for (int i = 0; i < runs; ++i)
        exam.time([&] { w->RunTeacherPerformanceReport(); });
    if (w->qrReport->rowCount() != 1 || w->qrReport->value(QStringLiteral("CountStd")).toInt() < 20) {
        out << "one exam gives " << w->qrReport->rowCount() << " statistics rows of "
            << w->qrReport->value(QStringLiteral("CountStd")).toInt() << " students\n";
        rc = 1;
    }
    benchFigure(QStringLiteral("teacher report refresh, one class, lesson and exam"), exam, 300);

    // The whole current year by dates: every exam of it is listed.
    w->rbDate->setChecked(true);
    w->edDateAz->setDateValue(QDateTime(QDate(2023, 9, 23), QTime(0, 0)));
    w->edDateTa->setDateValue(QDateTime(QDate(2024, 9, 21), QTime(0, 0)));
    BenchSamples dates;
    for (int i = 0; i < runs; ++i)
        dates.time([&] { w->RunTeacherPerformanceReport(); });
    if (w->qrReport->rowCount() != 4) {
        out << "the year by dates gives " << w->qrReport->rowCount() << " statistics rows, not 4\n";
        rc = 1;
    }
    benchFigure(QStringLiteral("teacher report refresh, one class and lesson over the year"), dates, 300);
    delete w;
    return rc;
}
