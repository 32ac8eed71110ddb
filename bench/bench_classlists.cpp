// The class score lists and the comprehensive score report over a school of
// 3,000 students (75 classes of 40 in 5 grades of 25 lessons), whose current
// year holds 180,000 score rows (15 lessons, 4 exams) and two earlier years
// as many again. Class 1 has all 25 lessons scored in the first exam.
// Measures the master list of class 1 (25 lesson columns, 40 students), the
// class score list of one lesson over the whole year, the comprehensive
// report's opening over the year, and its answer to each keystroke typed in
// the family, code and score boxes.
// Targets: master list and class list under 1 s, the report's opening under
// 1 s, a keystroke under 200 ms.
//
//   bench_classlists [--host SOCKET_DIR] [--keep] [--runs N]
#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

#include "AnsMainDM.h"
#include "BenchStation.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsRepModerScore.h"
#include "FrmAnsRepScoreClass.h"
#include "FrmAnsReportScore.h"
#include "KvpEditBox.h"
#include "MainDM.h"
#include "SchoolSeed.h"

namespace {
QTextStream &out = benchOut();

const char *const kSeedSchool[] = {
    "INSERT INTO Ans_Year (xYear_Id, Center_Ref, xYear, ActiveYear)"
    " SELECT g, 1, (1398 + g)::text, CASE WHEN g = 3 THEN 1 ELSE 0 END FROM generate_series(1, 3) g",
    "INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (1, 1, 'نظري')",
    "INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (1, 1, 'رياضي')",
    "INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) SELECT g, 1, 'پايه ' || g FROM generate_series(1, 5) g",
    "INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName) SELECT g, 1 + (g - 1) / 15, 'كلاس ' || g"
    "  FROM generate_series(1, 75) g",
};

const char *const kSeedLessons[] = {
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib)"
    " SELECT 'L' || g, 'درس ' || g, 1 + g % 3 FROM generate_series(1, 25) g",
    "INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref, KarnameRow)"
    " SELECT p, 'L' || g, g FROM generate_series(1, 5) p, generate_series(1, 25) g",
    "INSERT INTO Ans_Azmoon (Azmoon_Id, Center_Ref, Row, AzmoonName)"
    " SELECT g, 1, g, 'آزمون ' || g FROM generate_series(1, 12) g",
};

const char *const kSeedClassOne[] = {
    // Class 1's other ten lessons in the current year's first exam.
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref, User_Ref,"
    "                       Num, AzNum, DateNum)"
    " SELECT s.Student_Id, 3, 'L' || l, 9, 1, 100100, (s.Student_Id + l) % 21, 20, TIMESTAMP '2021-11-02'"
    "   FROM Ans_Student s, generate_series(16, 25) l WHERE s.Class_ref = 1",
    "ANALYZE Ans_Score", "ANALYZE Ans_Student", "ANALYZE Ans_Class", "ANALYZE Ans_LessonList", "ANALYZE Ans_Lesson",
};

// 40 students in each of the 75 classes, scored in 15 lessons of the three
// years' exams; then class 1's other lessons.
bool seed()
{
    return benchRun(kSeedSchool)
        && benchRun(QString::fromUtf8("INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, FatherName, Center_Ref)"
                                      " SELECT 1 + (g - 1) / 40, 1000000 + g, 0, %1, 'علي', 'حسن', 1"
                                      "   FROM generate_series(1, 3000) g")
                        .arg(scoreSeedFamilies()))
        && benchRun(kSeedLessons) && benchRun(scoreSeedExamRows(3, 15, true)) && benchRun(kSeedClassOne);
}
}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_classlists"));
    if (!server.openOwnDatabase())
        return 1;
    if (!benchSeed(seed, []() -> QString {
            return benchCount(QStringLiteral("SELECT count(*) FROM Ans_Score")) + QStringLiteral(" scores (")
                + benchCount(QStringLiteral("SELECT count(*) FROM Ans_Score WHERE xYear_Ref = 3")) + QStringLiteral(" in the year)");
        }))
        return 1;

    auto *dm = benchStartStation(&app, 1, 3, QStringLiteral("10.0.0.7"));
    benchAnswerOk();
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    int rc = 0;

    {
        auto *w = new TFrmAnsRepModerScore;
        w->show();
        dm->qrClassList->locate(QStringLiteral("Class_Id"), 1);
        dm->qrAzmoonList->locate(QStringLiteral("Azmoon_Id"), 9);
        BenchSamples master;
        for (int i = 0; i < runs; ++i)
            master.time([&] {
                if (!w->PrepareMasterScoreList())
                    rc = 1;
            });
        if (w->qrReport->rowCount() != 40 || w->qrReport->value(0, QStringLiteral("Field25")).isNull()) {
            out << "the master list has " << w->qrReport->rowCount() << " rows or no 25th lesson\n";
            rc = 1;
        }
        benchFigure(QStringLiteral("master list of 40 students and 25 lessons"), master, 1000);
        delete w;
    }
    {
        auto *w = new TFrmAnsRepScoreClass;
        w->show();
        dm->qrClassList->locate(QStringLiteral("Class_Id"), 1);
        w->DBLookupListBox1->setCurrentRow(0);
        w->rbDate->setChecked(true);
        w->edDateAz->setDateValue(QDateTime(QDate(2021, 9, 23), QTime(0, 0)));
        w->edDateTa->setDateValue(QDateTime(QDate(2022, 9, 22), QTime(0, 0)));
        BenchSamples list;
        for (int i = 0; i < runs; ++i)
            list.time([&] {
                if (!w->PrepareClassScoreList())
                    rc = 1;
            });
        if (w->qrReport->rowCount() != 40 || w->qrReport->value(0, QStringLiteral("Field4")).isNull()) {
            out << "the class list has " << w->qrReport->rowCount() << " rows or no fourth score\n";
            rc = 1;
        }
        benchFigure(QStringLiteral("class score list of a lesson over the year"), list, 1000);
        delete w;
    }
    {
        BenchSamples opening, keys;
        int rows = 0;
        for (int i = 0; i < runs; ++i) {
            TFrmAnsReportScore *w = nullptr;
            opening.time([&] {
                w = new TFrmAnsReportScore;
                w->show();
                rows = w->qrReport->rowCount();
            });
            // The grid is drawn as a user would see it.
            QApplication::processEvents();
            const QString family = QStringLiteral("جعفري 4");
            for (int k = 1; k <= family.size(); ++k)
                keys.time([&] { w->SrchFamily->setText(family.left(k)); });
            w->SrchFamily->clear();
            for (const QString &code : {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"),
                                        QStringLiteral("1002"), QStringLiteral("10021")})
                keys.time([&] { w->SrchCode->setText(code); });
            w->SrchCode->clear();
            // The score box searches every row's score text.
            const QString score = QStringLiteral("12.5");
            for (int k = 1; k <= score.size(); ++k)
                keys.time([&] { w->SrchNum->setText(score.left(k)); });
            delete w;
        }
        if (rows != 180400) {
            out << "the report lists " << rows << " rows, not 180400\n";
            rc = 1;
        }
        benchFigure(QStringLiteral("comprehensive report opening over a year"), opening, 1000);
        keys.showPercentile(90);
        benchFigure(QStringLiteral("comprehensive report keystroke"), keys, 200);
    }
    return rc;
}
