// Score import from a 3,000-row workbook: a filled score-entry sheet (one row
// per student of a 3,000-student school, lesson, exam, ceiling and score)
// read and imported into an empty score table, as .xlsx and as .xls (the .xls
// converted from the .xlsx by ssconvert when it is installed). Each run reads
// the file and imports every row in one transaction with a savepoint per row.
#include "BenchSupport.h"
#include "ScoreSheetExport.h"
#include "SheetImport.h"
#include "SheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Both the sheet's row count and the stored count checked after each import; the seed writes its
// own 3,000 students separately.
const int Students = 3000;

// Fixed ids (901, classes 9001..9100, exams 901..904) are forced into identity columns, so the
// import's settings can name them directly.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (Center_Id, CenterName, Dab) OVERRIDING SYSTEM VALUE VALUES (901, 'البرز', 1)",
    "INSERT INTO Ans_Year (xYear_Id, Center_Ref, xYear, ActiveYear) OVERRIDING SYSTEM VALUE VALUES (901, 901, '1403', 1)",
    "INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) OVERRIDING SYSTEM VALUE VALUES (901, 901, 'نظري')",
    "INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) OVERRIDING SYSTEM VALUE VALUES (901, 901, 'رياضي')",
    "INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) OVERRIDING SYSTEM VALUE VALUES (901, 901, 'اول')",
    "INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName) OVERRIDING SYSTEM VALUE "
    "SELECT 9000 + g, 901, 'كلاس ' || g FROM generate_series(1, 100) g",
    "INSERT INTO Ans_Azmoon (Azmoon_Id, Center_Ref, Row, AzmoonCode, AzmoonName) OVERRIDING SYSTEM VALUE "
    "SELECT 900 + g, 901, g, 'E' || g, 'آزمون ' || g FROM generate_series(1, 4) g",
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, Zarib, Dab) "
    "SELECT 'L' || g, 'درس ' || g, 1, 1 FROM generate_series(1, 15) g",
    "INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_ref, Center_Ref) "
    "SELECT 0, 10000 + g, 'نام ' || g, 'خانواده ' || g, 'پدر', 9001 + g % 100, 901 FROM generate_series(1, 3000) g",
    "ANALYZE Ans_Student",
};

// Times each run from opening the workbook to the end of the import. If the workbook fails to
// open, the run is still timed and stored is left unchanged.
BenchSamples importRuns(const QString &path, int runs, int *stored)
{
    BenchSamples samples;
    for (int run = 0; run < runs; ++run) {
        // Emptied before the clock starts, so every run imports into an empty score table.
        benchRun(QStringLiteral("TRUNCATE Ans_Score"));
        samples.time([&] {
            SheetWorkbook book;
            if (!book.open(path))
                return;
            // The columns count from 1 and follow the sheet's rows: lesson in 1, exam code in 2,
            // student code in 4, ceiling in 8 and score in 9.
            TScoreImport import(QSqlDatabase::database());
            import.centerId = 901;
            import.yearId = 901;
            import.userId = 100100;
            import.defaultDate = QDate(2024, 10, 1);
            import.setColumn(TScoreImport::Lesson, 1);
            import.setColumn(TScoreImport::Exam, 2, true);
            import.setColumn(TScoreImport::Code, 4);
            import.setColumn(TScoreImport::Ceiling, 8, true);
            import.setColumn(TScoreImport::Score, 9);
            // Stored is written only when the import finishes, so the last finished run's count is
            // the one checked.
            if (import.execute(book.sheet(0)) == TSheetImportRun::Done)
                *stored = import.storedCount();
        });
    }
    return samples;
}
}

// Writes the .xlsx, times its import and checks the count. It then does the same for an .xls made
// from it, but only when ssconvert is present.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_scoreimport"));
    if (!server.found() || !server.openOwnDatabase() || !benchRun(kSeed))
        return 1;
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("5")).toInt();

    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("scores.xlsx"));
    QList<QStringList> rows;
    // Row i has lesson L(1 + i mod 15), exam E(1 + i mod 4), and code 10000 + i, which matches
    // seeded students 10001..13000. Its score (i mod 2001) / 100 stays in 0..20: i = 1999 gives
    // 19.99, 2000 gives 20.00, 2001 gives 0.00.
    for (int i = 1; i <= Students; ++i)
        rows << QStringList{QStringLiteral("L%1").arg(1 + i % 15), QStringLiteral("E%1").arg(1 + i % 4),
                            QStringLiteral("آزمون"), QString::number(10000 + i), QStringLiteral("نام"),
                            QStringLiteral("خانواده"), QStringLiteral("پدر"), QStringLiteral("20"),
                            QString::number((i % 2001) / 100.0, 'f', 2)};
    QString error;
    if (!ScoreSheetExport::writeSheet(xlsx, ScoreSheetExport::titles(), rows, &error)) {
        benchOut() << "cannot write the workbook: " << error << Qt::endl;
        return 1;
    }

    int stored = 0;
    const BenchSamples x = importRuns(xlsx, runs, &stored);
    benchFigure(QStringLiteral("import of a 3,000-row .xlsx workbook"), x, 3000);
    // The figure is printed first; a short count then fails the program.
    if (stored != Students) {
        benchOut() << "stored " << stored << " rows of " << Students << Qt::endl;
        return 1;
    }

    const QString converter = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    const QString xls = dir.filePath(QStringLiteral("scores.xls"));
    // A missing converter, or one that exits with a nonzero code, ends the program with success
    // after the note, so the .xls figure is simply absent.
    if (converter.isEmpty()
        || QProcess::execute(converter, {QStringLiteral("--export-type=Gnumeric_Excel:excel_biff8"), xlsx, xls}) != 0) {
        benchOut() << "import of a 3,000-row .xls workbook: not measured (ssconvert is needed to make the .xls)"
                   << Qt::endl;
        return 0;
    }
    // Reset so an .xls import that never finishes cannot pass on the count left by the .xlsx
    // import.
    stored = 0;
    const BenchSamples s = importRuns(xls, runs, &stored);
    benchFigure(QStringLiteral("import of a 3,000-row .xls workbook"), s, 3000);
    if (stored != Students) {
        benchOut() << "stored " << stored << " rows of " << Students << " from the .xls" << Qt::endl;
        return 1;
    }
    return 0;
}
