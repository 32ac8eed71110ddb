#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Restores a database from a backup file without risking the data in place.
//
// The file is first read back (pg_restore --list); an unusable file stops
// here with the database untouched. The backup is then restored in full into
// a new database "<name>_restore"; when that fails it is dropped and "<name>"
// is as it was. Only a whole restore replaces the database: connections to
// "<name>" are forbidden, its sessions ended, and it is renamed
// "<name>_before_restore" (an earlier one of that name is dropped only now)
// while "<name>_restore" takes its name; a failed rename is undone. The
// replaced database stays until the administrator drops it.
//
//   TDbRestore restore(TDMMain::HisDB(), ctx.DbName);
//   if (!TDbRestore::checkFile(file, &why)) ...;     // before anything stops
//   TDMMain::HisDB().close();
//   if (!restore.restore(file)) log(restore.lastError());
class TDbRestore
{
public:
    enum Step { CreatingDatabase, Restoring, EndingSessions, Renaming, Done };

    // `station` gives the server, role and password (it may be closed).
    TDbRestore(const QSqlDatabase &station, const QString &dbName);

    // True when the file reads back as a backup.
    static bool checkFile(const QString &file, QString *error = nullptr);

    bool restore(const QString &file);
    QString lastError() const { return m_error; }

    // Called from the thread that runs restore() as each step begins.
    void setStepCallback(std::function<void(Step)> callback) { m_onStep = std::move(callback); }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    static QString restoreName(const QString &dbName) { return dbName + QStringLiteral("_restore"); }
    static QString previousName(const QString &dbName) { return dbName + QStringLiteral("_before_restore"); }

private:
    bool runPgRestore(const QString &file, const QString &intoDb);
    void step(Step s) { if (m_onStep) m_onStep(s); }

    QSqlDatabase m_station;
    QString m_dbName;
    QString m_error;
    int m_timeoutMs = 2 * 60 * 60 * 1000;
    std::function<void(Step)> m_onStep;
};
