#pragma once
#include "DbBackup.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Restores a database from a backup file without risking the data in place,
// and puts a school back in service after a restore that was cut off.
//
// The file is first read back (pg_restore --list); an unusable file stops
// here with the database untouched. The backup is then restored in full into
// a new database "<name>_restore" (its stations' published commands, which
// came with the backup from stations then running, are cleared: no station
// runs on it yet) and marked whole. Only a whole restore replaces the
// database: connections to "<name>" are forbidden, its sessions ended, and in
// one transaction it becomes "<name>_before_restore" while "<name>_restore"
// takes its name and both accept connections again. So "<name>" always names
// a whole database, the old or the restored one, whenever the restore is
// stopped. The replaced database stays until the administrator drops it; an
// earlier "<name>_before_restore" is dropped only when the database in
// service is the one that replaced it, else only when the user agreed
// (setDropPrevious): it may hold the school's newest rows.
//
// The restore's last steps (from forbidding connections to the swap) hold a
// lock of the server, restoreLockKey(); a start that finds "<name>" closed
// while nobody holds it knows the restore that closed it is gone.
//
// The connection's values are read when the object is made; restore() may
// then run on any thread.
//
//   TDbRestore restore(TDMMain::HisDB(), ctx.DbName);
//   if (!TDbRestore::checkFile(file, &why)) ...;     // before anything stops
//   if (restore.previousMayBeNewer(&risk) && risk && askUser()) restore.setDropPrevious(true);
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

    // Whether "<name>_before_restore" exists and was not replaced by the
    // database now in service, so that it may hold newer rows. False when the
    // server could not be asked (lastError()).
    bool previousMayBeNewer(bool *mayBe);
    // The user agreed to drop such a "<name>_before_restore".
    void setDropPrevious(bool drop) { m_dropPrevious = drop; }

    bool restore(const QString &file);
    QString lastError() const { return m_error; }
    // The restore stopped because "<name>_before_restore" may be newer.
    bool refusedForPrevious() const { return m_refusedForPrevious; }

    // Called from the thread that runs restore() as each step begins.
    void setStepCallback(std::function<void(Step)> callback) { m_onStep = std::move(callback); }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Called before each statement the restore sends to the server (and
    // before pg_restore), numbered from 0. Returning false stops the restore
    // there as a killed program stops: nothing more is sent, nothing is
    // undone, and its connections are dropped (the server rolls back what is
    // open). For tests of what a start finds afterwards.
    void setInterruption(std::function<bool(int statement)> hook) { m_interruption = std::move(hook); }

    static QString restoreName(const QString &dbName) { return dbName + QStringLiteral("_restore"); }
    static QString previousName(const QString &dbName) { return dbName + QStringLiteral("_before_restore"); }
    // The text whose hashtextextended(text, 0) is the advisory lock, in the
    // server's postgres database, of a restore's closing steps.
    static QString restoreLockKey(const QString &dbName) { return QStringLiteral("telvarino: restore ") + dbName; }

    // What a start does before it looks for the database `dbName`: a
    // database closed to connections by a restore that is gone is opened
    // again ("<name>" and "<name>_before_restore"); when "<name>" is missing,
    // "<name>_before_restore" (the database that was in service) takes its
    // name again, else a "<name>_restore" marked whole. A "<name>_restore"
    // that is not known to be whole is left as it is (UnfinishedCopyOnly):
    // the caller asks before anything is made in its place.
    enum Recovery { Failed, NothingToDo, PutBack, UnfinishedCopyOnly };
    static Recovery putBackInService(const QSqlDatabase &server, const QString &dbName, QString *error = nullptr);

private:
    bool runPgRestore(const QString &file, const QString &intoDb);
    bool clearSessionRows(const QString &intoDb);
    void step(Step s) { if (m_onStep) m_onStep(s); }
    // False when the interruption hook stops the restore before this statement.
    bool proceed();

    TDbAddress m_station;
    QString m_dbName;
    QString m_error;
    int m_timeoutMs = 2 * 60 * 60 * 1000;
    bool m_dropPrevious = false;
    bool m_refusedForPrevious = false;
    bool m_interrupted = false;
    int m_statement = 0;
    std::function<void(Step)> m_onStep;
    std::function<bool(int)> m_interruption;
};
