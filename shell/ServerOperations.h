#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

class QSqlQuery;

// Everything the station does to the database server itself rather than
// inside its own database, on a maintenance connection of its own to the
// server's postgres database (the station's connection is never used, so a
// restore can close it first).
//
// The station's role is no superuser: it owns its database and may create
// databases. As owner it creates, renames and drops its databases and forbids
// connections to them; the rest goes through the checked functions of the
// schema station_admin that SqlSetup installs with a privileged owner:
// ending the other sessions of a database, scheduling its daily backup and
// its attendance rules (pg_cron jobs live in the postgres database).
//
//   TServerOperations server(TDMMain::HisDB());
//   if (!server.open() || server.endSessions("telvarino") < 0)
//       log(server.lastError());
class TServerOperations
{
public:
    // Takes the server, role and password of `station`; nothing is opened yet.
    explicit TServerOperations(const QSqlDatabase &station);
    ~TServerOperations();
    TServerOperations(const TServerOperations &) = delete;
    TServerOperations &operator=(const TServerOperations &) = delete;

    bool open();
    void close();
    QSqlDatabase connection() const;
    QString lastError() const { return m_error; }

    // --- databases the station owns ------------------------------------------
    bool databaseExists(const QString &name, bool *exists);
    // An empty database from template0 with the encoding and collation of
    // `like`, its owner (where the caller may give it that owner) and the
    // role its members act as there.
    bool createEmptyLike(const QString &name, const QString &like);
    bool dropDatabase(const QString &name);
    bool renameDatabase(const QString &from, const QString &to);
    bool setAllowConnections(const QString &name, bool allow);
    // Ends every other session of the database; the number ended, -1 on failure.
    int endSessions(const QString &name);

    // --- the daily backup job ------------------------------------------------
    // Installs or replaces the job that backs `name` up every day at `localTime`
    // (this station's clock) into `folder` on the server. The folder must be one
    // the server's account can write.
    bool scheduleDailyBackup(const QString &name, const QString &folder, const QTime &localTime);
    // The job's cron schedule ("30 2 * * *") and command; false when none.
    bool dailyBackupJob(const QString &name, QString *schedule, QString *command = nullptr);
    // What the daily backup runs did: the last that wrote a file, the last
    // that failed and when the job was last set (an invalid `at` where there
    // is none).
    struct DailyBackupRun {
        QDateTime at;
        QString file;
        QString reason;   // of a failure: "folder", "data_folder" or "dump"
        QString detail;   // the server's words
    };
    struct DailyBackupRuns {
        DailyBackupRun written, failed, scheduled;
    };
    bool dailyBackupRuns(const QString &name, DailyBackupRuns *runs);
    // --- the attendance rules' job ------------------------------------------------
    // Makes (or makes again) the job that runs the database's attendance
    // rules every minute; false where the server has no scheduler.
    bool scheduleSmsControl(const QString &name);
    // Whether the job exists; false with an empty lastError() when it does
    // not, with the error when the server could not be asked.
    bool smsControlJob(const QString &name, bool *active = nullptr);
    // Removes the job (nothing to remove is no failure).
    bool dropSmsControl(const QString &name);

    // The UTC hour and minute of a local time of day (today's offset).
    static QTime toUtc(const QTime &localTime, const QDate &onDay = QDate::currentDate());

private:
    bool exec(const QString &sql, const QVariantList &values = {});
    // Opens the connection and runs one prepared statement with its values
    // in q, ready for its rows; false, with the error kept, when that fails.
    bool query(QSqlQuery &q, const QString &sql, const QVariantList &values);
    QString quoted(const QString &name) const;

    QString m_connectionName;
    QString m_error;
};
