#pragma once
#include <QDateTime>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>

// What a PostgreSQL client program needs to reach a database, as plain
// values. A Qt SQL connection belongs to the thread that opened it: work that
// runs on another thread (pg_dump, pg_restore, a restore's server
// statements) takes these values, read on the connection's own thread, and
// never touches the connection itself.
struct TDbAddress {
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString connectOptions;
    QString database;
    bool open = false;   // whether the connection was open when read

    static TDbAddress of(const QSqlDatabase &db);
    // Puts the values on a closed connection (made by the caller on its own thread).
    void applyTo(QSqlDatabase &db) const;
};

// A full backup of the connected database (pg_dump in its custom format)
// into a named file. Used before a schema upgrade, by the exit window, the
// backup window, before a restore and before data is deleted.
//
// A backup never replaces an earlier one and is reported only when whole:
// pg_dump writes a temporary file of its own beside the target (a unique
// name, so two stations backing up to one name never share it); the file
// must read back with pg_restore --list; only then does it take its final
// name in one step that fails rather than replace an existing file. When the
// target exists the backup takes the first free name of the same form with
// "_2", "_3", ... before ".Bak".
//
//   TDbBackup backup;
//   if (backup.backup(folder + "/Telvarino.Bak"))
//       say(backup.fileWritten());          // maybe ".../Telvarino_2.Bak"
//   else
//       log(backup.lastError());
//
// The connection's values are read when the object is made; backup() may then
// run on any thread.
class TDbBackup
{
public:
    explicit TDbBackup(const QSqlDatabase &db = QSqlDatabase::database());
    explicit TDbBackup(const TDbAddress &address);

    // Writes the backup; false with lastError() when it failed (nothing is
    // left behind then). fileWritten() is the file that holds it.
    bool backup(const QString &filePath);
    QString fileWritten() const { return m_fileWritten; }
    QString lastError() const { return m_error; }

    // Bound on the whole dump; a stuck server never blocks the station for ever.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // "Telvarino_" + Jalali yyyymmdd + "_" + HH-MM + "_Ver-" + version + ".Bak":
    // the backup taken before a schema upgrade.
    static QString upgradeFileName(const QDateTime &when, const QString &dbVersion);
    // The Jalali date of `when` as yyyymmdd, the date part of backup names.
    static QString jalaliDateDigits(const QDate &when);
    // The folder for backups the station takes on its own: "Backup" beside
    // the program (created when missing).
    static QString defaultFolder();
    // The pg_dump (pg_restore) of the server's major version when installed, else the one on the PATH.
    static QString pgDumpProgram();
    static QString pgRestoreProgram();

    // True when `file` reads back as a custom-format dump (pg_restore
    // --list); a file cut short can still pass, so only a whole restore
    // proves a backup. `error` gets pg_restore's complaint.
    static bool readsBack(const QString &file, QString *error = nullptr, int timeoutMs = 120000);

    // Arguments and environment that point a PostgreSQL client program
    // (pg_dump, pg_restore) at database `dbName` on the server of `db`. The
    // name goes inside a connection string of its own, so that a name holding
    // "=" is read as a name and never as connection settings.
    static QStringList clientArguments(const TDbAddress &address, const QString &dbName);
    static QProcessEnvironment clientEnvironment(const TDbAddress &address);
    static QStringList clientArguments(const QSqlDatabase &db, const QString &dbName)
    {
        return clientArguments(TDbAddress::of(db), dbName);
    }
    static QProcessEnvironment clientEnvironment(const QSqlDatabase &db) { return clientEnvironment(TDbAddress::of(db)); }

    // Moves `from` to `to` in one step, failing (with errno EEXIST) rather
    // than replacing a file that holds `to`.
    static bool renameNoReplace(const QString &from, const QString &to);

private:
    TDbAddress m_db;
    QString m_fileWritten;
    QString m_error;
    int m_timeoutMs = 30 * 60 * 1000;
};
