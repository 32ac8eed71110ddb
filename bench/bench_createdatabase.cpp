// Creating the station's database with the base schema and every definition
// (views, routines, triggers) on the local server must take under 1 second.
// Creates and drops a fresh database a few times and prints each time and the
// median.
//
//   bench_createdatabase [--host SOCKET_DIR] [--runs N]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). Exit code 0 once
// measured, whatever the figure; 1 or 2 when it could not run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

#include "BaseDatabase.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString host = qEnvironmentVariable("TELVARINO_TEST_PGHOST");
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--host"))
            host = args.at(++i);
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(++i).toInt());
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

    QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_server"));
    server.setHostName(host);
    server.setUserName(qEnvironmentVariable("TELVARINO_TEST_PGUSER", qEnvironmentVariable("USER")));

    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        const QString name = QStringLiteral("bench_create_%1_%2").arg(QCoreApplication::applicationPid()).arg(run);
        QElapsedTimer timer;
        timer.start();
        QString error;
        const TBaseDatabase::Outcome outcome = TBaseDatabase::ensureDatabase(server, name, &error);
        const qint64 ms = timer.elapsed();
        {
            QSqlDatabase admin = QSqlDatabase::cloneDatabase(server, QStringLiteral("bench_admin"));
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (admin.open()) {
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                          .arg(admin.driver()->escapeIdentifier(name, QSqlDriver::TableName)));
                admin.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
        if (outcome != TBaseDatabase::Created) {
            out << "creation failed: " << error << "\n";
            return 1;
        }
        times << ms;
        out << "run " << run + 1 << ": " << ms << " ms\n";
        out.flush();
    }
    std::sort(times.begin(), times.end());
    const qint64 median = times.at(times.size() / 2);
    out << "new database with every definition: " << median << " ms median, best " << times.first()
        << " ms, worst " << times.last() << " ms (target < 1000 ms)\n";
    return 0;
}
