// Averages and ranks over a large school: 3,000 students in 6 grades of 500
// (20 classes each), 15 lessons and 4 exams a year for five years, about
// 1,000,000 score rows. Measures the ranking window's statement over a whole
// year (date mode, no grade) and for one 500-student grade and exam, and the
// report card's preparation (SetTempAverage with SetTempAverageLesson) of
// that grade.
// Then a command on a whole score list of 40 students (the ceiling), which
// checks every row and writes them with their audit lines in one transaction.
// Targets: whole year under 2 s, one grade under 0.5 s, preparation under 1 s,
// the whole-list command under 100 ms.
//
//   bench_ranking [--host SOCKET_DIR] [--keep]
#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "BenchStation.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "SchoolSeed.h"
#include "FrmAnsRepRotbebandi.h"
#include "FrmAnsScore.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include <QComboBox>
#include <QLineEdit>

namespace {
QTextStream &out = benchOut();
}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_ranking"));
    if (!server.openOwnDatabase())
        return 1;
    if (!benchSeed([] { return seedScoredSchool(scoreSeedFamilies(), false); },
                   []() -> QString { return benchCount(QStringLiteral("SELECT count(*) FROM Ans_Score")) + QStringLiteral(" scores"); }))
        return 1;

    auto *dm = benchStartStation(&app, 1, 5, QStringLiteral("10.0.0.7"));

    int rc = 0;
    auto *w = new TFrmAnsRepRotbebandi;
    w->show();
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("5")).toInt();

    // One grade, the year's second exam.
    dm->qrAzmoonList->locate(QStringLiteral("Azmoon_Id"), 18);
    BenchSamples grade;
    for (int i = 0; i < runs; ++i)
        grade.time([&] { w->BuildRankingQuery(); });
    if (w->qrReport->rowCount() != 500) {
        out << "the grade ranking lists " << w->qrReport->rowCount() << " students, not 500\n";
        rc = 1;
    }
    benchFigure(QStringLiteral("ranking one grade for one exam"), grade, 500);

    // The whole year by dates: without a grade the ranking covers every class.
    w->rbDate->setChecked(true);
    w->edDateAz->setDateValue(QDateTime(QDate(2023, 9, 23), QTime(0, 0)));
    w->edDateTa->setDateValue(QDateTime(QDate(2024, 9, 21), QTime(0, 0)));
    dm->qrPayeList->close();
    BenchSamples year;
    for (int i = 0; i < runs; ++i)
        year.time([&] { w->BuildRankingQuery(); });
    if (w->qrReport->rowCount() != 3000) {
        out << "the year's ranking lists " << w->qrReport->rowCount() << " students, not 3000\n";
        rc = 1;
    }
    benchFigure(QStringLiteral("ranking a whole year by dates"), year, 2000);
    delete w;

    // The report card's preparation of one grade for one exam.
    BenchSamples prepare;
    QSqlQuery q;
    for (int i = 0; i < runs; ++i)
        prepare.time([&] {
            if (!q.exec(QStringLiteral("SELECT SetTempAverage(1, '10.0.0.7', 5, 18, 0, NULL, NULL),"
                                       "       SetTempAverageLesson(1, '10.0.0.7', 5, 18, 0, NULL, NULL)")))
                rc = 1;
        });
    const int prepared = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_TmpAverageClass")).toInt();
    if (prepared != 500) {
        out << "the preparation made " << prepared << " rows, not 500\n";
        rc = 1;
    }
    benchFigure(QStringLiteral("SetTempAverage and SetTempAverageLesson of a grade"), prepare, 1000);

    // A class of 40 in a grade of its own, its list prepared for exam 20.
    if (!benchRun(QStringLiteral("INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) VALUES (100, 1, 'پايه آزمايشي')"))
        || !benchRun(QStringLiteral("INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName) VALUES (1000, 100, 'چهل نفره')"))
        || !benchRun(QStringLiteral("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) VALUES (100, 'L1')"))
        || !benchRun(QStringLiteral("INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, Center_Ref)"
                                    " SELECT 1000, 5000 + g, 0, 'خانواده ' || g, 'علي', 1 FROM generate_series(1, 40) g")))
        return 1;
    MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
    auto *entry = new TFrmAnsScore;
    entry->show();
    entry->cbAzmoon->setCurrentIndex(entry->cbAzmoon->count() - 1);
    entry->qrPaye->locate(QStringLiteral("Paye_Id"), 100);
    entry->qrClass->locate(QStringLiteral("Class_Id"), 1000);
    entry->PrepareScoreList();
    if (entry->qrScore->rowCount() != 40) {
        out << "the score list holds " << entry->qrScore->rowCount() << " rows, not 40\n";
        rc = 1;
    }
    BenchSamples wholeList;
    for (int i = 0; i < std::max(runs, 10); ++i) {
        entry->NumericEdit1->setText(i % 2 ? QStringLiteral("20") : QStringLiteral("25"));
        wholeList.time([&] { entry->BitBtn3Click(); });
    }
    const int written = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Score WHERE Class_Ref = 1000 AND AzNum = 20")).toInt();
    if (written != 40) {
        out << "the ceiling reached " << written << " rows, not 40\n";
        rc = 1;
    }
    benchFigure(QStringLiteral("ceiling of a 40-student list with audit lines"), wholeList, 100);
    delete entry;
    return rc;
}
