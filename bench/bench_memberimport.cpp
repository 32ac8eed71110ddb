// Member import at a large school's size: a 3,000-row, 12-column Excel
// 97-2003 sheet opened, then imported into a school of 20,000 members, first
// as new members and then again as updates of the same members.
// Targets: opening under 1 s, each import under 5 s.
//
//   bench_memberimport [--host SOCKET_DIR]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// works in a database of its own and drops it afterwards.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

#include "BenchSupport.h"
#include "MemberImport.h"
#include "SheetReader.h"

namespace {
QTextStream &out = benchOut();

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_memberimport"));
    if (!server.found())
        return 1;

    // The sheet, unpacked beside the benchmark's own files.
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("members3000.xls"));
    if (!benchUnpackFixture(QStringLiteral("members3000.xls"), xls))
        return 1;
    BenchSamples opens;
    SheetWorkbook book;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        if (!book.open(xls)) {
            out << "the sheet did not open: " << book.problemMessage() << "\n";
            return 1;
        }
        opens.add(t.nsecsElapsed() / 1000);
    }
    const SheetTable &sheet = book.sheet(0);
    benchFigure(QStringLiteral("open .xls of %1 rows x %2 columns").arg(sheet.rowCount()).arg(sheet.columnCount()),
                opens, 1000);
    out.flush();

    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::database();
        const bool seeded =
            benchRun(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')"))
            && benchRun(QStringLiteral("INSERT INTO Ans_Student (Code, PersonType, Family, Name, KartNumber, Password, Center_Ref)"
                                  " SELECT g, CASE WHEN g <= 19000 THEN 0 ELSE 1 END, 'خانواده ' || g, 'نام',"
                                  " (100000 + g)::text, '1', 1 FROM generate_series(1, 20000) g"))
            && benchRun(QStringLiteral("ANALYZE"));
        if (!seeded)
            return 1;

        auto importOnce = [&](bool update, qint64 *ms) {
            TMemberImport import(db);
            import.personType = 0;
            import.centerId = 1;
            import.updateExisting = update;
            for (int f = TMemberImport::FatherName; f < TMemberImport::FieldCount; ++f)
                import.setColumn(TMemberImport::Field(f), f + 1, true);
            QElapsedTimer t;
            t.start();
            const auto outcome = import.execute(sheet);
            *ms = t.elapsed();
            if (outcome != TMemberImport::Done) {
                out << "import failed: " << import.log().join(QLatin1Char('\n')).right(400) << "\n";
                return false;
            }
            return (update ? import.updated() : import.inserted()) == sheet.rowCount();
        };
        BenchSamples inserts, updates;
        for (int round = 0; round < 3 && rc == 0; ++round) {
            qint64 ms = 0;
            if (!importOnce(false, &ms)) { rc = 1; break; }
            inserts.add(ms * 1000);
            if (!importOnce(true, &ms)) { rc = 1; break; }
            updates.add(ms * 1000);
            benchRun(QStringLiteral("DELETE FROM Ans_Student WHERE Code > 50000"));
        }
        if (rc == 0) {
            benchFigure(QStringLiteral("import 3,000 new members into 20,000"), inserts, 5000);
            benchFigure(QStringLiteral("import 3,000 updates among 23,000"), updates, 5000);
        }
    }
    return rc;
}
