// Upgrading a database of the oldest listed version (3.5) to the program's:
// every migration script in order, then every definition in one transaction,
// as the upgrade window runs them. No target: the time is printed so that a
// slow script shows.
//
//   bench_upgrade [--host SOCKET_DIR] [--runs N]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). Each run creates
// a database, turns it into a 3.5 database with the convergence test's
// fixture, upgrades it and drops it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

#include "BaseDatabase.h"
#include "DMUpdate.h"
#include "SchemaMigrator.h"

namespace {

void dropDatabase(const QSqlDatabase &server, const QString &name)
{
    {
        QSqlDatabase admin = QSqlDatabase::cloneDatabase(server, QStringLiteral("bench_admin"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                      .arg(admin.driver()->escapeIdentifier(name, QSqlDriver::TableName)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString host = qEnvironmentVariable("TELVARINO_TEST_PGHOST");
    int runs = 3;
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
    QFile fixtureFile(QStringLiteral(TELVARINO_SOURCE_DIR "/tests/shell/migration/older-3.5.sql"));
    if (!fixtureFile.open(QIODevice::ReadOnly)) {
        out << fixtureFile.fileName() << ": " << fixtureFile.errorString() << "\n";
        return 2;
    }
    const QByteArray fixture = fixtureFile.readAll();

    QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_server"));
    server.setHostName(host);
    server.setUserName(qEnvironmentVariable("TELVARINO_TEST_PGUSER", qEnvironmentVariable("USER")));

    const TDMUpdate scripts;
    const QString oldest = scripts.FileVersion().value(0);
    int major = 0, minor = 0, release = 0, build = 0;
    if (!TDMUpdate::versionNumbers(oldest, &major, &minor, &release, &build)) {
        out << "no version list\n";
        return 2;
    }
    QList<qint64> totals, definitions;
    int scriptsRun = 0;
    for (int run = 0; run < runs; ++run) {
        const QString name = QStringLiteral("bench_upgrade_%1_%2").arg(QCoreApplication::applicationPid()).arg(run);
        QString error;
        if (TBaseDatabase::ensureDatabase(server, name, &error) != TBaseDatabase::Created) {
            out << "creation failed: " << error << "\n";
            dropDatabase(server, name);
            return 1;
        }
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(server, QStringLiteral("bench_db"));
            db.setDatabaseName(name);
            if (!db.open()) {
                error = QStringLiteral("cannot open the database");
            } else if (!TBaseDatabase::runScript(db, fixture, &error)
                       || !TBaseDatabase::runScript(db, QStringLiteral("UPDATE Str_DbVersion SET Major = %1, Minor = %2, "
                                                                       "Release = %3, Build = 0")
                                                            .arg(major).arg(minor).arg(release).toLatin1(),
                                                    &error)) {
                error = QStringLiteral("the older database: ") + error;
            } else {
                TSchemaMigrator migrator(scripts, db);
                TDbVersion version;
                QStringList keys;
                if (!migrator.readVersion(&version, &error) || migrator.plan(version, &keys) != TSchemaMigrator::Plan::Upgrade) {
                    error = QStringLiteral("nothing to upgrade: ") + error;
                } else {
                    QElapsedTimer timer;
                    timer.start();
                    qint64 scriptsDone = 0;
                    ok = migrator.runAll(keys, [&](const QString &key, TSchemaMigrator::Outcome outcome,
                                                   const QString &text) {
                        if (!key.isEmpty())   // the definitions are heard of when done
                            scriptsDone = timer.elapsed();
                        if (outcome != TSchemaMigrator::Outcome::Done)
                            error = (key.isEmpty() ? QStringLiteral("definitions") : key) + QStringLiteral(": ") + text;
                    });
                    const qint64 total = timer.elapsed();
                    if (ok) {
                        totals << total;
                        definitions << total - scriptsDone;
                        scriptsRun = int(keys.size());
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_db"));
        dropDatabase(server, name);
        if (!ok) {
            out << "upgrade failed: " << error << "\n";
            return 1;
        }
        out << "run " << run + 1 << ": " << totals.last() << " ms\n";
        out.flush();
    }
    std::sort(totals.begin(), totals.end());
    std::sort(definitions.begin(), definitions.end());
    out << "upgrade from " << TDMUpdate::shownVersion(oldest) << ", the oldest listed version: "
        << totals.at(totals.size() / 2) << " ms median, " << scriptsRun << " scripts, then the definitions in "
        << definitions.at(definitions.size() / 2) << " ms (no target)\n";
    return 0;
}
