/*
 * Runs database-level administration on a connection of its own to the server's "postgres"
 * database, cloned from the station's settings. Each method opens that connection on first need
 * through open(), then runs its SQL through query() (bound values) or exec() (plain text). On
 * failure each keeps the driver's message in m_error and returns false or -1. Scheduling and
 * session work call station_admin functions on the server.
 */
#include "ServerOperations.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTimeZone>

namespace {
// Numbers the connection names so several instances can exist side by side.
QAtomicInt serverOperationsCount;
}

// A database cannot be dropped or renamed from a session connected to it, hence the maintenance
// database.
TServerOperations::TServerOperations(const QSqlDatabase &station)
    : m_connectionName(QStringLiteral("server_operations_%1").arg(serverOperationsCount.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(station, m_connectionName);
    db.setDatabaseName(QStringLiteral("postgres"));
}

// Closed first, so the removed name has no open connection behind it.
TServerOperations::~TServerOperations()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TServerOperations::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// An open connection is reused; a failed open leaves its reason in m_error.
bool TServerOperations::open()
{
    QSqlDatabase db = connection();
    if (db.isOpen())
        return true;
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    return true;
}

void TServerOperations::close()
{
    if (QSqlDatabase::contains(m_connectionName))
        connection().close();
}

// Identifiers cannot be bound as values, so each name in DDL goes through the driver's quoting.
QString TServerOperations::quoted(const QString &name) const
{
    return connection().driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

bool TServerOperations::query(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!open())
        return false;
    // q is replaced by a query on this connection, and the values are bound in their given order.
    q = QSqlQuery(connection());
    if (!q.prepare(sql)) {
        m_error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TServerOperations::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    if (!values.isEmpty())
        return query(q, sql, values);
    // Without values the text runs unprepared.
    if (!open())
        return false;
    // Statements without values (CREATE, ALTER, DROP DATABASE) cannot be prepared.
    q = QSqlQuery(connection());
    if (!q.exec(sql)) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TServerOperations::databaseExists(const QString &name, bool *exists)
{
    QSqlQuery q;
    if (!query(q, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}))
        return false;
    *exists = q.next();
    return true;
}

bool TServerOperations::createEmptyLike(const QString &name, const QString &like)
{
    // The owner and the role its members act as there (a school's database
    // says which) go with it: what is restored into it is the school's.
    QSqlQuery q;
    // Columns: 0 encoding, 1 locale provider, 2 collation, 3 ctype, 4 ICU locale, 5 owner name, 6
    // the database's "role" setting for all roles (substr from 6 strips "role=", so
    // "role=school_a" gives "school_a"), 7 whether the session user is a member of the owner.
    if (!query(q, QStringLiteral("SELECT pg_encoding_to_char(d.encoding), d.datlocprovider, d.datcollate, d.datctype, "
                                 "d.daticulocale, pg_get_userbyid(d.datdba), "
                                 "(SELECT substr(c, 6) FROM pg_db_role_setting s, unnest(s.setconfig) c "
                                 "  WHERE s.setdatabase = d.oid AND s.setrole = 0 AND c LIKE 'role=%' LIMIT 1), "
                                 "pg_has_role(session_user, d.datdba, 'MEMBER') "
                                 "FROM pg_database d WHERE d.datname = ?"), {like}))
        return false;
    if (!q.next()) {
        m_error = QStringLiteral("no database %1").arg(like);
        return false;
    }
    // OWNER is named only when the session user is a member of that role; otherwise the new
    // database gets the default owner.
    const QString owner = q.value(7).toBool() ? q.value(5).toString() : QString();
    const QString actAs = q.value(6).toString();
    // Locale names are the server's own catalogue values, quoted as literals.
    QSqlField field(QString(), QMetaType(QMetaType::QString));
    // The locale values are formatted by the driver as quoted string literals, not identifiers.
    auto literal = [&](const QVariant &v) {
        field.setValue(v.toString());
        return connection().driver()->formatValue(field);
    };
    // template0 is used so that the encoding and locales may differ from those of the default
    // template.
    QString sql = QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING %2 LC_COLLATE %3 LC_CTYPE %4")
                      .arg(quoted(name), literal(q.value(0)), literal(q.value(2)), literal(q.value(3)));
    // "i" marks a database that uses the ICU locale provider, whose locale must then be given too.
    if (q.value(1).toString() == QLatin1String("i"))
        sql += QStringLiteral(" LOCALE_PROVIDER icu ICU_LOCALE %1").arg(literal(q.value(4)));
    if (!owner.isEmpty())
        sql += QStringLiteral(" OWNER %1").arg(quoted(owner));
    if (!exec(sql))
        return false;
    // When the role cannot be set, the half-made database is dropped; dropDatabase overwrites
    // m_error, so the first error is kept and put back.
    if (!actAs.isEmpty() && !exec(QStringLiteral("ALTER DATABASE %1 SET role = %2").arg(quoted(name), quoted(actAs)))) {
        const QString error = m_error;
        dropDatabase(name);
        m_error = error;
        return false;
    }
    return true;
}

bool TServerOperations::dropDatabase(const QString &name)
{
    // Its scheduled attendance rules go first; a server without the
    // scheduler (or without the function yet) has none to drop.
    if (open()) {
        QSqlQuery q(connection());
        if (q.prepare(QStringLiteral("SELECT station_admin.IO_JOBSMSDrop(?)"))) {
            q.addBindValue(name);
            q.exec();
        }
    }
    // IF EXISTS makes dropping an absent database succeed.
    return exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(name)));
}

bool TServerOperations::renameDatabase(const QString &from, const QString &to)
{
    return exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(from), quoted(to)));
}

bool TServerOperations::setAllowConnections(const QString &name, bool allow)
{
    return exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                    .arg(quoted(name), allow ? QStringLiteral("true") : QStringLiteral("false")));
}

// Returns the integer end_sessions gives back, or -1 when the call or its row fails.
int TServerOperations::endSessions(const QString &name)
{
    QSqlQuery q;
    if (!query(q, QStringLiteral("SELECT station_admin.end_sessions(?)"), {name}))
        return -1;
    if (!q.next()) {
        m_error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

QTime TServerOperations::toUtc(const QTime &localTime, const QDate &onDay)
{
    // Seconds are dropped. The day decides the local offset, so a time on either side of a
    // daylight-saving change converts differently.
    return QDateTime(onDay, QTime(localTime.hour(), localTime.minute())).toUTC().time();
}

bool TServerOperations::scheduleDailyBackup(const QString &name, const QString &folder, const QTime &localTime)
{
    const QTime utc = toUtc(localTime);
    // The job is stored with the hour and minute in UTC, not the station's local time.
    return exec(QStringLiteral("SELECT station_admin.Str_BackAuto(?, ?, ?, ?)"),
                {name, folder, utc.hour(), utc.minute()});
}

bool TServerOperations::dailyBackupJob(const QString &name, QString *schedule, QString *command)
{
    QSqlQuery q;
    // Also false when the function returns no row, and then m_error is left as it was.
    if (!query(q, QStringLiteral("SELECT schedule, command FROM station_admin.daily_backup_job(?)"), {name})
        || !q.next())
        return false;
    if (schedule)
        *schedule = q.value(0).toString();
    if (command)
        *command = q.value(1).toString();
    return true;
}

bool TServerOperations::dailyBackupRuns(const QString &name, DailyBackupRuns *runs)
{
    *runs = DailyBackupRuns();
    QSqlQuery q;
    if (!query(q, QStringLiteral("SELECT kind, ran_at, file, reason, detail FROM station_admin.daily_backup_runs(?)"),
               {name}))
        return false;
    while (q.next()) {
        const QString kind = q.value(0).toString();
        // A kind that is neither "written" nor "failed" counts as scheduled, and a later row of
        // the same kind overwrites an earlier one.
        DailyBackupRun &run = kind == QLatin1String("written") ? runs->written
            : kind == QLatin1String("failed")                  ? runs->failed
                                                               : runs->scheduled;
        run.at = q.value(1).toDateTime();
        run.file = q.value(2).toString();
        run.reason = q.value(3).toString();
        run.detail = q.value(4).toString();
    }
    return true;
}

bool TServerOperations::scheduleSmsControl(const QString &name)
{
    return exec(QStringLiteral("SELECT station_admin.IO_JOBSMSGenerate(?)"), {name});
}

bool TServerOperations::smsControlJob(const QString &name, bool *active)
{
    // Cleared so that a false return with an empty m_error means no job was found, not that the
    // query failed.
    m_error.clear();
    QSqlQuery q;
    if (!query(q, QStringLiteral("SELECT active FROM station_admin.sms_control_job(?)"), {name}) || !q.next())
        return false;
    if (active)
        *active = q.value(0).toBool();
    return true;
}

bool TServerOperations::dropSmsControl(const QString &name)
{
    // The same call dropDatabase makes, but here its result is returned.
    return exec(QStringLiteral("SELECT station_admin.IO_JOBSMSDrop(?)"), {name});
}
