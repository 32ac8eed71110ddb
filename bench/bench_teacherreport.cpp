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
#include <QRadioButton>

#include "BenchStation.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "SchoolSeed.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "RepAnsRepAmalDabir.h"

namespace {
QTextStream &out = benchOut();
}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_teacherreport"));
    if (!server.openOwnDatabase())
        return 1;
    if (!benchSeed([] { return seedScoredSchool(QString::fromUtf8("'خانواده ' || (g % 97)"), true); },
                   []() -> QString { return benchCount(QStringLiteral("SELECT count(*) FROM Ans_Score")) + QStringLiteral(" scores"); }))
        return 1;

    benchStartStation(&app, 1, 5, QStringLiteral("10.0.0.7"));
    LoginContext().IsAdmin = 1;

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
