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
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "BaseDatabase.h"
#include "DbBackup.h"
#include "DbRestore.h"
#include "FrmAnsAlphabetEdit.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ServerOperations.h"

namespace {
QTextStream out(stdout);

bool run(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        out << "failed: " << q.lastError().text() << "\n" << sql.left(200) << "\n";
        return false;
    }
    return true;
}

QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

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

struct Figures {
    QList<qint64> ms;
    void add(qint64 v) { ms << v; }
    qint64 median() const { QList<qint64> s = ms; std::sort(s.begin(), s.end()); return s.at(s.size() / 2); }
    qint64 worst() const { return *std::max_element(ms.begin(), ms.end()); }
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
    QString host = qEnvironmentVariable("TELVARINO_TEST_PGHOST");
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--host") && i + 1 < args.size())
            host = args.at(++i);
        else if (args.at(i) == QLatin1String("--keep"))
            keep = true;
    }
    if (host.isEmpty()) {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/../../testdb/socket_dir"));
        if (f.open(QIODevice::ReadOnly))
            host = QString::fromUtf8(f.readLine()).trimmed();
    }
    if (host.isEmpty()) {
        out << "no server: pass --host SOCKET_DIR or start the test cluster (./test.sh)\n";
        return 2;
    }
    const QString user = qEnvironmentVariable("TELVARINO_TEST_PGUSER", qEnvironmentVariable("USER"));
    const QString name = QStringLiteral("bench_backup_%1").arg(QCoreApplication::applicationPid());
    const QString plain = name + QStringLiteral("_plain");
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_server"));
        server.setHostName(host);
        server.setUserName(user);
        QString error;
        if (TBaseDatabase::ensureDatabase(server, name, &error) != TBaseDatabase::Created) {
            out << "database creation failed: " << error << "\n";
            return 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_server"));

    int rc = 0;
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
        db.setHostName(host);
        db.setUserName(user);
        db.setDatabaseName(name);
        if (!db.open()) {
            out << db.lastError().text() << "\n";
            return 1;
        }
        QElapsedTimer t;
        t.start();
        for (const char *sql : kSeed)
            if (!run(QString::fromUtf8(sql)))
                return 1;
        out << "seeded " << scalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toLongLong() << " students and "
            << scalar(QStringLiteral("SELECT count(*) FROM Ans_Score")).toLongLong() << " scores in " << t.elapsed() << " ms\n";
        out.flush();

        // Backup.
        Figures backupTimes;
        qint64 longestPause = 0;
        QString file;
        for (int round = 0; round < 3; ++round) {
            TDbBackup backup(db);
            bool ok = false;
            t.start();
            longestPause = std::max(longestPause, besideTheWindow([&] {
                ok = backup.backup(dir.filePath(QStringLiteral("bench.Bak")));
            }));
            backupTimes.add(t.elapsed());
            if (!ok) {
                out << "backup failed: " << backup.lastError() << "\n";
                return 1;
            }
            file = backup.fileWritten();
        }
        out << "backup: " << backupTimes.median() << " ms median, worst " << backupTimes.worst() << " ms over "
            << backupTimes.ms.size() << " (target < 10000 ms)\n";
        out << "dump size: " << QString::number(QFileInfo(file).size() / 1048576.0, 'f', 1)
            << " MB (no target)\n";
        out << "longest pause of the window's thread during a backup: " << longestPause
            << " ms, a 50 ms timer (no target)\n";
        out.flush();

        // Plain pg_restore into a fresh database, then the safe restore.
        TServerOperations server(db);
        Figures plainTimes, safeTimes;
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
            plainTimes.add(t.elapsed());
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
            safeTimes.add(t.elapsed());
            if (!ok) {
                out << "safe restore failed: " << restore.lastError() << "\n";
                return 1;
            }
        }
        if (!db.open()) {
            out << db.lastError().text() << "\n";
            return 1;
        }
        const double ratio = double(safeTimes.median()) / double(std::max<qint64>(1, plainTimes.median()));
        out << "plain pg_restore into a fresh database: " << plainTimes.median() << " ms median over "
            << plainTimes.ms.size() << " (no target)\n";
        out << "safe restore: " << safeTimes.median() << " ms median over " << safeTimes.ms.size() << " (no target)\n";
        out << "time ratio safe restore / plain pg_restore: " << QString::number(ratio, 'f', 2)
            << " (target at most 1.50)\n";
        out.flush();

        // Letter repair through the window, then again.
        new TDMMain(&app);
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        Figures again;
        qint64 first = 0;
        for (int round = 0; round < 4; ++round) {
            TFrmAnsAlphabetEdit window;
            t.start();
            window.BitBtn1->click();
            const qint64 took = t.elapsed();
            if (round == 0)
                first = took;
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
        out << "letter repair run again: " << again.median() << " ms median, worst " << again.worst() << " ms over "
            << again.ms.size() << " (target < 3000 ms)\n";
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
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    if (!keep) {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_drop"));
        admin.setHostName(host);
        admin.setUserName(user);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open())
            for (const QString &db : {name, TDbRestore::previousName(name), plain})
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(db));
        admin.close();
    }
    return rc;
}
