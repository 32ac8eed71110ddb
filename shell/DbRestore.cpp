#include "DbRestore.h"

#include "DbBackup.h"
#include "ServerOperations.h"

#include <QProcess>

TDbRestore::TDbRestore(const QSqlDatabase &station, const QString &dbName)
    : m_station(station)
    , m_dbName(dbName)
{
}

bool TDbRestore::checkFile(const QString &file, QString *error)
{
    return TDbBackup::readsBack(file, error);
}

bool TDbRestore::runPgRestore(const QString &file, const QString &intoDb)
{
    QProcess run;
    run.setProcessEnvironment(TDbBackup::clientEnvironment(m_station));
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Objects belong to whoever restores them: the station's role, which need
    // not be the role that took the backup.
    run.start(TDbBackup::pgRestoreProgram(),
              QStringList{QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error")}
                  + TDbBackup::clientArguments(m_station, intoDb) + QStringList{file});
    if (!run.waitForStarted()) {
        m_error = run.errorString();
        return false;
    }
    if (!run.waitForFinished(m_timeoutMs)) {
        run.kill();
        run.waitForFinished();
        m_error = QStringLiteral("pg_restore did not finish in time");
        return false;
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(run.readAll()).trimmed();
        if (m_error.isEmpty())
            m_error = QStringLiteral("pg_restore failed (%1)").arg(run.exitCode());
        return false;
    }
    return true;
}

bool TDbRestore::restore(const QString &file)
{
    m_error.clear();
    TServerOperations server(m_station);
    if (!server.open()) {
        m_error = server.lastError();
        return false;
    }
    const QString fresh = restoreName(m_dbName);
    const QString previous = previousName(m_dbName);

    // A "<name>_restore" left by an interrupted restore is nobody's data.
    step(CreatingDatabase);
    if (!server.dropDatabase(fresh) || !server.createEmptyLike(fresh, m_dbName)) {
        m_error = server.lastError();
        return false;
    }
    step(Restoring);
    if (!runPgRestore(file, fresh)) {
        server.dropDatabase(fresh);
        return false;
    }

    step(EndingSessions);
    if (!server.setAllowConnections(m_dbName, false)) {
        m_error = server.lastError();
        server.dropDatabase(fresh);
        return false;
    }
    auto giveUp = [&](const QString &error) {
        m_error = error;
        server.setAllowConnections(m_dbName, true);
        server.dropDatabase(fresh);
        return false;
    };
    if (server.endSessions(m_dbName) < 0)
        return giveUp(server.lastError());

    step(Renaming);
    if (!server.dropDatabase(previous))
        return giveUp(server.lastError());
    if (!server.renameDatabase(m_dbName, previous))
        return giveUp(server.lastError());
    if (!server.renameDatabase(fresh, m_dbName)) {
        const QString error = server.lastError();
        // Put the old database back under its name.
        if (server.renameDatabase(previous, m_dbName)) {
            server.setAllowConnections(m_dbName, true);
            server.dropDatabase(fresh);
        }
        m_error = error;
        return false;
    }
    // The replaced database stays reachable until the administrator drops it.
    server.setAllowConnections(previous, true);
    step(Done);
    return true;
}
