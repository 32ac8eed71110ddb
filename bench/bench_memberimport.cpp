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
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "BaseDatabase.h"
#include "MemberImport.h"
#include "SheetReader.h"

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

QString figure(QList<qint64> ms)
{
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("%1 ms worst, median %2 ms over %3").arg(ms.last()).arg(ms.at(ms.size() / 2)).arg(ms.size());
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString host = qEnvironmentVariable("TELVARINO_TEST_PGHOST");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args.at(i) == QLatin1String("--host") && i + 1 < args.size())
            host = args.at(++i);
    if (host.isEmpty()) {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/../../testdb/socket_dir"));
        if (f.open(QIODevice::ReadOnly))
            host = QString::fromUtf8(f.readLine()).trimmed();
    }
    if (host.isEmpty()) {
        out << "no server: pass --host SOCKET_DIR or start the test cluster (./test.sh)\n";
        return 2;
    }

    // The sheet, unpacked beside the benchmark's own files.
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("members3000.xls"));
    {
        QFile packed(QStringLiteral(TELVARINO_SOURCE_DIR "/bench/fixtures/members3000.xls.qz"));
        QFile file(xls);
        if (!packed.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)
            || file.write(qUncompress(packed.readAll())) <= 0) {
            out << "missing fixture " << packed.fileName() << "\n";
            return 1;
        }
    }
    QList<qint64> opens;
    SheetWorkbook book;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        if (!book.open(xls)) {
            out << "the sheet did not open: " << book.problemMessage() << "\n";
            return 1;
        }
        opens << t.elapsed();
    }
    const SheetTable &sheet = book.sheet(0);
    out << "open .xls of " << sheet.rowCount() << " rows x " << sheet.columnCount()
        << " columns: " << figure(opens) << " (target < 1000 ms)\n";
    out.flush();

    const QString user = qEnvironmentVariable("TELVARINO_TEST_PGUSER", qEnvironmentVariable("USER"));
    const QString name = QStringLiteral("bench_memberimport_%1").arg(QCoreApplication::applicationPid());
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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
        db.setHostName(host);
        db.setUserName(user);
        db.setDatabaseName(name);
        if (!db.open()) {
            out << db.lastError().text() << "\n";
            return 1;
        }
        const bool seeded =
            run(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')"))
            && run(QStringLiteral("INSERT INTO Ans_Student (Code, PersonType, Family, Name, KartNumber, Password, Center_Ref)"
                                  " SELECT g, CASE WHEN g <= 19000 THEN 0 ELSE 1 END, 'خانواده ' || g, 'نام',"
                                  " (100000 + g)::text, '1', 1 FROM generate_series(1, 20000) g"))
            && run(QStringLiteral("ANALYZE"));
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
        QList<qint64> inserts, updates;
        for (int round = 0; round < 3 && rc == 0; ++round) {
            qint64 ms = 0;
            if (!importOnce(false, &ms)) { rc = 1; break; }
            inserts << ms;
            if (!importOnce(true, &ms)) { rc = 1; break; }
            updates << ms;
            run(QStringLiteral("DELETE FROM Ans_Student WHERE Code > 50000"));
        }
        if (rc == 0) {
            out << "import 3,000 new members into 20,000: " << figure(inserts) << " (target < 5000 ms)\n";
            out << "import 3,000 updates among 23,000: " << figure(updates) << " (target < 5000 ms)\n";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_drop"));
        server.setHostName(host);
        server.setUserName(user);
        server.setDatabaseName(QStringLiteral("postgres"));
        if (server.open())
            QSqlQuery(server).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_drop"));
    return rc;
}
