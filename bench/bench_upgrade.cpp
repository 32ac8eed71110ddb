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
#include <algorithm>

#include "BaseDatabase.h"
#include "BenchSupport.h"
#include "DMUpdate.h"
#include "SchemaMigrator.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream &out = benchOut();
    BenchServer server(QStringLiteral("bench_upgrade"));
    if (!server.found())
        return 1;
    const int runs = std::max(1, server.argument(QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    QFile fixtureFile(QStringLiteral(TELVARINO_SOURCE_DIR "/tests/shell/migration/older-3.5.sql"));
    if (!fixtureFile.open(QIODevice::ReadOnly)) {
        out << fixtureFile.fileName() << ": " << fixtureFile.errorString() << "\n";
        return 1;
    }
    const QByteArray fixture = fixtureFile.readAll();

    const TDMUpdate scripts;
    const QString oldest = scripts.FileVersion().value(0);
    int major = 0, minor = 0, release = 0, build = 0;
    if (!TDMUpdate::versionNumbers(oldest, &major, &minor, &release, &build)) {
        out << "no version list\n";
        return 1;
    }
    QList<qint64> totals, definitions;
    int scriptsRun = 0;
    for (int run = 0; run < runs; ++run) {
        QString name;
        if (!server.createDatabase(&name))
            return 1;
        QString error;
        bool ok = false;
        {
            QSqlDatabase db = server.connection(QStringLiteral("bench_db"), name);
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
        server.dropDatabase(name);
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
