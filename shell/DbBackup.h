#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// A full backup of the connected database (pg_dump in its custom format)
// into a named file. Used before a schema upgrade, by the exit window, before
// a restore and before data is deleted.
//
// A backup never replaces an earlier one: the dump is written beside the
// target under a temporary name and moved into place only when pg_dump
// succeeded; when the target already exists the new file gets a free name
// of the same form with "_2", "_3", ... before ".Bak". Backup files are
// readable by their owner only.
class TDbBackup
{
public:
    explicit TDbBackup(const QSqlDatabase &db = QSqlDatabase::database());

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
    // The database name as a libpq connection string ("dbname='...'"), the
    // form in which pg_dump cannot take any part of it for another setting.
    static QString dbnameConnectionString(const QString &name);
    // The pg_dump of the server's major version when installed, else the one on the PATH.
    static QString pgDumpProgram();

private:
    QSqlDatabase m_db;
    QString m_fileWritten;
    QString m_error;
    int m_timeoutMs = 30 * 60 * 1000;
};
