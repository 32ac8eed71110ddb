// Backup, safe restore, letter repair and reset over a full school: 3,000
// students and 1,000,000 score rows (most texts spelt with the Arabic yeh
// and kaf). Prints each time with its target and the dump's size:
// backup under 10 s with the window repainting (the longest pause of a 50 ms
// timer on the window's thread is printed beside it), the safe restore within
// 1.5x of a plain pg_restore into a fresh database (both printed), the letter
// repair under 30 s when most rows need it and under 3 s run again, the reset
// under 10 s.
//
//   bench_backuprestore [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates databases of its own and drops them afterwards (--keep leaves them).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "BenchSupport.h"
#include "DbBackup.h"
#include "DbRestore.h"
#include "FrmAnsAlphabetEdit.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ServerOperations.h"

namespace {
QTextStream &out = benchOut();

const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "INSERT INTO Ans_Year (Center_Ref, xYear) SELECT min(Center_Id), '1404-1405' FROM Ans_Center",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT min(Center_Id), 'نظري' FROM Ans_Center",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT min(Shakhe_Id), 'رياضي فيزيك' FROM Ans_Shakhe",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT (SELECT min(Reshte_Id) FROM Ans_Reshte), 'پايه ' || g FROM generate_series(1, 3) g",
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, 'كلاس ' || p.Paye_Id || '-' || g FROM Ans_Paye p, generate_series(1, 25) g",
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Center_Ref, Code, PersonType, Family, Name, FatherName)"
    " SELECT cl.ids[1 + g % array_length(cl.ids, 1)], (SELECT min(Center_Id) FROM Ans_Center), g, 0,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي'])[1 + g % 8] || ' ' || g,"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','یاسمن'])[1 + (g / 7) % 8], 'پدر'"
    "   FROM cl, generate_series(1, 3000) g",
    // Most rows spelt with the Arabic forms, one in ten already Persian.
    "WITH st AS (SELECT array_agg(Student_Id ORDER BY Student_Id) AS ids FROM Ans_Student)"
    " INSERT INTO Ans_Score (Student_Ref, xYear_Ref, Num, AzNum, ScoreName, Description)"
    " SELECT st.ids[1 + g % 3000], (SELECT min(XYear_Id) FROM Ans_Year), (g % 21)::float8, 20,"
    "        CASE WHEN g % 10 = 0 THEN 'نمره کلاسی' ELSE 'نمره كلاسي' END,"
    "        CASE WHEN g % 10 = 0 THEN 'خیلی خوب' ELSE 'خيلي خوب' END"
    "   FROM st, generate_series(1, 1000000) g",
    "INSERT INTO Ans_IncomeCall (Student_Ref, CallNumber, StartTime)"
    " SELECT (SELECT min(Student_Id) FROM Ans_Student) + g % 3000, '021' || g, TIMESTAMP '2024-01-01' + g * INTERVAL '1 minute' FROM generate_series(1, 50000) g",
    "ANALYZE Ans_Student, Ans_Score, Ans_IncomeCall",
};

// Runs the work beside the window's thread and returns the longest pause of
// a 50 ms timer on this thread meanwhile.
qint64 besideTheWindow(const std::function<void()> &work)
{
    QElapsedTimer since;
    since.start();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, since.restart());
    });
    tick.start(50);
    QEventLoop loop;
    QThread *worker = QThread::create(work);
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    return std::max(longest, since.elapsed());
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer bench(QStringLiteral("bench_backup"));
    if (!bench.openOwnDatabase())
        return 1;
    const QString name = bench.ownDatabase();
    const QString plain = name + QStringLiteral("_plain");
    // The restore keeps the database it replaced, and the yardstick restores
    // into one more: both go with the benchmark's own.
    bench.adoptDatabase(TDbRestore::previousName(name));
    bench.adoptDatabase(plain);

    int rc = 0;
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::database();
        QElapsedTimer t;
        t.start();
        if (!benchRun(kSeed))
            return 1;
        out << "seeded " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toLongLong() << " students and "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Score")).toLongLong() << " scores in " << t.elapsed() << " ms\n";
        out.flush();

        // Backup.
        BenchSamples backupTimes;
        qint64 longestPause = 0;
        QString file;
        for (int round = 0; round < 3; ++round) {
            TDbBackup backup(db);
            bool ok = false;
            t.start();
            longestPause = std::max(longestPause, besideTheWindow([&] {
                ok = backup.backup(dir.filePath(QStringLiteral("bench.Bak")));
            }));
            backupTimes.add(t.nsecsElapsed() / 1000);
            if (!ok) {
                out << "backup failed: " << backup.lastError() << "\n";
                return 1;
            }
            file = backup.fileWritten();
        }
        benchFigure(QStringLiteral("backup"), backupTimes, 10000);
        out << "dump size: " << QString::number(QFileInfo(file).size() / 1048576.0, 'f', 1)
            << " MB (no target)\n";
        out << "longest pause of the window's thread during a backup: " << longestPause
            << " ms, a 50 ms timer (no target)\n";
        out.flush();

        // Plain pg_restore into a fresh database, then the safe restore.
        TServerOperations server(db);
        BenchSamples plainTimes, safeTimes;
        for (int round = 0; round < 2; ++round) {
            server.dropDatabase(plain);
            if (!server.createEmptyLike(plain, name)) {
                out << "cannot create " << plain << ": " << server.lastError() << "\n";
                return 1;
            }
            QProcess restore;
            restore.setProcessEnvironment(TDbBackup::clientEnvironment(db));
            t.start();
            restore.start(TDbBackup::pgRestoreProgram(),
                          QStringList{QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error")}
                              + TDbBackup::clientArguments(db, plain) + QStringList{file});
            restore.waitForFinished(-1);
            plainTimes.add(t.nsecsElapsed() / 1000);
            if (restore.exitCode() != 0) {
                out << "plain pg_restore failed: " << restore.readAllStandardError() << "\n";
                return 1;
            }
        }
        server.dropDatabase(plain);
        server.close();
        for (int round = 0; round < 2; ++round) {
            db.close();
            TDbRestore restore(db, name);
            t.start();
            const bool ok = restore.restore(file);
            safeTimes.add(t.nsecsElapsed() / 1000);
            if (!ok) {
                out << "safe restore failed: " << restore.lastError() << "\n";
                return 1;
            }
        }
        if (!db.open()) {
            out << db.lastError().text() << "\n";
            return 1;
        }
        const double ratio = safeTimes.medianMs() / std::max(0.001, plainTimes.medianMs());
        benchFigure(QStringLiteral("plain pg_restore into a fresh database"), plainTimes,
                    QStringLiteral("the yardstick of the safe restore"));
        benchFigure(QStringLiteral("safe restore"), safeTimes, QStringLiteral("held against the plain restore below"));
        out << "time ratio safe restore / plain pg_restore: " << QString::number(ratio, 'f', 2)
            << " (target at most 1.50)\n";
        out.flush();

        // Letter repair through the window, then again.
        new TDMMain(&app);
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        BenchSamples again;
        QElapsedTimer repair;
        qint64 first = 0;
        for (int round = 0; round < 4; ++round) {
            TFrmAnsAlphabetEdit window;
            repair.start();
            window.BitBtn1->click();
            const qint64 took = repair.nsecsElapsed() / 1000;
            if (round == 0)
                first = took / 1000;
            else
                again.add(took);
            if (window.changedRows() < 0) {
                out << "letter repair failed\n";
                return 1;
            }
            if (round == 0)
                out << "letter repair, most rows needing it: " << first << " ms, " << window.changedRows()
                    << " rows changed (target < 30000 ms)\n";
        }
        benchFigure(QStringLiteral("letter repair run again"), again, 3000);
        out.flush();

        // The reset.
        QSqlQuery q(db);
        t.start();
        const bool resetOk = db.transaction() && q.exec(QStringLiteral("SELECT Ans_DelAllData('bench')")) && db.commit();
        const qint64 resetMs = t.elapsed();
        if (!resetOk) {
            out << "reset failed: " << q.lastError().text() << "\n";
            return 1;
        }
        out << "reset: " << resetMs << " ms (target < 10000 ms)\n";
    }
    return rc;
}
